#pragma once
// What a device makes of the firmware it is sent. Its program lives in the
// folder "g:\PROG\" of its flash drive, where only the update mode lets a
// file be written; at its next restart it runs the program image found
// there. An image starts with the line "TARNEL-FIRMWARE 1", then the lines
// "model=<model>" and "version=<version>", an empty line and the program's
// bytes (data/devices/gendevices.py writes such images into a firmware
// package).

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

class SimFiles;

class SimFirmware {
public:
    // True for a path in the device's program folder.
    [[nodiscard]] static bool isProgramPath(const QString& path);
    // The image's model and version; false for bytes that are no image.
    [[nodiscard]] static bool readImage(const QByteArray& bytes, QString& model, QString& version);

    // A write of path was taken; false when the device refuses it: a program
    // written outside the update mode, recorded as a deviation.
    bool takeWrite(const QString& path, bool updateMode, const QString& request, QStringList& deviations);
    // At a restart: the version of the newest program image written since the
    // last one for model, else running unchanged. An image for another model,
    // or one cut short, the device refuses to run (a deviation) and keeps the
    // program it ran.
    QString restart(const SimFiles& files, const QString& model, const QString& running, QStringList& deviations);

private:
    QStringList m_written; // program files written since the last restart, in order
};
