#pragma once
// The alert texts that come with the system as alert data set files ("alert*"
// in the device-description folder): a map from alert number to its texts,
// and the filling of a text's placeholders with the value a device reports.

#include "AlertDataSetFile.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

class AlertTextEntry {
public:
    virtual ~AlertTextEntry() = default;
    // Per placeholder: present in the first text, its position there, present
    // in the second text, its position there.
    quint16 placeholders[2][4] = {};
    quint16 kind = 0;
    QString text1;
    QString text2;
};

class AlertDataSet {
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
    bool loadFile(const QString& path);
    // The alert's first or second text with its placeholders filled with the
    // value; the null text for an unknown number.
    [[nodiscard]] QString alertText(quint32 alertNo, quint32 value, bool first) const;
    [[nodiscard]] static QString indexText(int kind, quint32 value);

    [[nodiscard]] int count() const { return int(m_entries.size()); }

private:
    QMap<quint32, AlertTextEntry> m_entries;
};
