#pragma once
#include "SimWire.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// The file system of a simulated device: files under the drives "g:\" and "j:\", the
// current-state folders "CURRENT:\%04X\" and the log drive "LOG:\", read,
// written, deleted and digested by the file commands (class 0x02). A missing
// file answers 0x80000201; a path on no drive of the device is refused.
class SimFiles {
public:
    SimFiles() = default;
    explicit SimFiles(const QMap<QString, QByteArray>& files) : m_files(files) {}

    static constexpr quint32 kNoSuchFile = 0x80000201;

    // The command code and parameter types a device expects for a file
    // sub-class; false for a sub-class that is no file command.
    static bool expected(quint16 subClass, quint16& command, QByteArray& types);
    // The answer block of one request block (already checked against the
    // expected types; a null block stands for a malformed one).
    SimBlock answer(quint16 subClass, const SimBlock* block);

    [[nodiscard]] static bool onDrive(const QString& path);
    [[nodiscard]] QByteArray file(const QString& path) const { return m_files.value(path); }
    [[nodiscard]] bool contains(const QString& path) const { return m_files.contains(path); }
    // A file the device writes itself.
    void put(const QString& path, const QByteArray& bytes) { m_files.insert(path, bytes); }
    // A file the device removes itself.
    void erase(const QString& path) { m_files.remove(path); }
    [[nodiscard]] QList<QString> paths() const { return m_files.keys(); }

private:
    SimBlock read(const QString& path) const;
    SimBlock write(const QString& path, const QByteArray& bytes);
    SimBlock remove(const QString& path);
    SimBlock digest(const QString& path) const;

    QMap<QString, QByteArray> m_files;
};
