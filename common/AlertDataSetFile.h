#pragma once
// The alert data set files of the device-description folder, as bytes: no
// folder or application access, so the reader can be fuzzed alone.

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

// One record of an alert data set file as the reader hands it out: integers
// in native order, texts as the file's Windows-1252 bytes, zero-padded (a
// text that fills its field has no terminator, so that no character is
// lost). 148 bytes.
struct T_ALRT_DS_INFO {
    quint32 alertNo;
    quint8 reserved4[4];
    quint16 value8;
    quint16 value10;
    quint16 value12;
    quint8 reserved14[2];
    char text1[36];
    char text2[20];
    // The item kind: both the window's list and the Translator's texts go
    // by it, as the shipped lists carry it.
    quint16 kind;
    quint16 value74;
    quint16 placeholders[2][4];
    quint16 value92;
    quint8 value94;
    quint8 reserved95;
    quint32 value96;
    char text100[24];
    char text124[24];
};
static_assert(sizeof(T_ALRT_DS_INFO) == 148, "an alert data set record is 148 bytes");

using AlertDataSetRecords = QList<std::shared_ptr<T_ALRT_DS_INFO>>;

// Reads an alert data set file: an outer chunk "_ALRT_DS_" (version 1, format
// 100, count 1, size = file length - 40), an inner chunk header whose count
// gives the number of 148-byte big-endian records. False when the file
// cannot be read, its outer header does not match or its records do not fit.
bool readAlertDataSetFile(const QString& path, AlertDataSetRecords& records);
// The same for the file's bytes.
bool parseAlertDataSet(const QByteArray& bytes, AlertDataSetRecords& records);
