#pragma once
// The registry's tree and its file. Internal to the platform library: the
// Reg* calls in Registry.cpp are the public face.

#include "Registry.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

struct KXRegValue {
    QString name; // as created; "" is the default value
    DWORD type = REG_NONE;
    QByteArray data; // REG_SZ: UTF-16 without terminator; REG_DWORD: 4 bytes, little-endian
};

struct KXRegNode {
    QString name;                      // as created
    QMap<QString, KXRegNode> children; // keyed by lower-case name
    QMap<QString, KXRegValue> values;  // keyed by lower-case name
};

enum class KXRegHive { ClassesRoot, CurrentUser, LocalMachine };

// A key handle: which hive, and the path below it (names as given).
struct KXRegKey {
    KXRegHive hive;
    QStringList path;
};

class KXRegistryStore {
public:
    static KXRegistryStore& instance();

    // Read access: runs fn on the current tree (reloaded when the file
    // changed). Returns ERROR_BADDB when the file is damaged.
    LSTATUS read(const std::function<LSTATUS(const KXRegNode& hive)>& fn, KXRegHive hive);

    // Write access: under the inter-process lock, on a freshly read tree; when
    // fn succeeds and reports a change, the file is replaced atomically.
    LSTATUS write(const std::function<LSTATUS(KXRegNode& hive, bool& changed)>& fn, KXRegHive hive);

    // See kxRegistryGeneration.
    std::uint64_t generation();

private:
    KXRegistryStore() = default;
    LSTATUS ensureCurrent(const QString& file);
    // ensureCurrent, or the tree as the read scope found it; under the lock.
    LSTATUS currentForRead(const QString& file);
    LSTATUS loadFile(const QString& file);
    LSTATUS saveFile(const QString& file);

    QString m_file;                 // file of the cached tree
    QByteArray m_stamp;             // identity of the file version cached
    quint64 m_loads = 0;            // counts the reloads of the tree, for read scopes
    std::uint64_t m_generation = 0; // counts the reloads and this process's changes
    bool m_damaged = false;
    KXRegNode m_hives[3];
};

// Walks a path of names (case-insensitively); null when a key is missing.
const KXRegNode* kxRegFind(const KXRegNode& root, const QStringList& path);
KXRegNode* kxRegFind(KXRegNode& root, const QStringList& path);
