#pragma once
// The reader of the scene list file "SCN_LST.DAT" as a device holds it: the
// list chunk, the table chunk and the item chunk of 180-byte scene records,
// every integer big-endian, and its writer for what plays a device. No
// document access, so it can be fuzzed alone.

#include <QByteArray>
#include <QList>
#include <QString>

struct SceneListRecord {
    quint16 slot = 0;
    bool stored = false;
    QString name;  // null when the field starts with a zero byte
    QString file3; // the kind 3 file name ("name.PST"), empty when none
    QByteArray digest3;
    QString file1; // the kind 1 file name ("{GUID}.PST"), empty when none
    QByteArray digest1;
    quint16 flag164 = 0;
    quint16 flag166 = 0;
    quint16 flag168 = 0;
};

// False when the bytes are shorter than their headers announce, carry
// another tag, version or format, or counts that do not fit their length.
bool readSceneList(const char* data, qsizetype size, QList<SceneListRecord>& records);

// The file holding records in the order given, the table naming model.
// Texts are cut to their fields; a digest other than 16 bytes is written
// as zeros.
[[nodiscard]] QByteArray writeSceneList(const QString& model, const QList<SceneListRecord>& records);
