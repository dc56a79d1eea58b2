#pragma once
// The alert texts that come with the system as alert data set files ("alert*"
// in the device-description folder): a map from alert number to its texts,
// and the filling of a text's placeholders with the value a device reports.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

// One record of an alert data set file as the reader hands it out: integers
// in native order, texts as the file's Windows-1252 bytes, zero-padded (a
// text that fills its field has no terminator, so that no character is
// lost). 148 bytes.
struct T_ALRT_DS_INFO
{
    quint32 alertNo;
    quint8 reserved4[4];
    quint16 value8;
    quint16 value10;
    quint16 value12;
    quint8 reserved14[2];
    char text1[36];
    char text2[20];
    quint16 value72;
    quint16 kind;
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
bool readAlertDataSetFile(const QString &path, AlertDataSetRecords &records);

class AlertTextEntry
{
public:
    virtual ~AlertTextEntry() = default;
    // Per placeholder: present in the first text, its position there, present
    // in the second text, its position there.
    quint16 placeholders[2][4] = {};
    quint16 kind = 0;
    QString text1;
    QString text2;
};

class AlertDataSet
{
public:
    AlertDataSet() = default;
    virtual ~AlertDataSet();

    // Loads every alert data set file of devicesFolder; always true.
    bool loadAll();
    [[nodiscard]] static QString devicesFolder();
    // Plain files whose name begins with "alert" (lower case), in
    // case-insensitive name order.
    [[nodiscard]] static QStringList alertFiles();
    // Adds the records of one file; the first definition of a number wins.
    bool loadFile(const QString &path);
    // The alert's first or second text with its placeholders filled with the
    // value; the null text for an unknown number.
    [[nodiscard]] QString alertText(quint32 alertNo, quint32 value, bool first) const;
    [[nodiscard]] static QString indexText(int kind, quint32 value);

    [[nodiscard]] int count() const { return int(m_entries.size()); }

private:
    QMap<quint32, AlertTextEntry> m_entries;
};
