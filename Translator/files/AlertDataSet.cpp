/*
 * Builds a map of alert texts from the files in the device folder and turns an alert number plus a
 * reported value into display text. Loading goes through the files in name order and keeps the
 * first record seen for a number, so the sort order decides which file wins. A lookup then picks
 * one of two texts and puts the value, worded according to the entry's kind, over its runs of
 * asterisks.
 */
#include "AlertDataSet.h"

#include "ChunkFile.h"
#include "FilesLog.h"

#include <FolderFunctions.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstring>

AlertDataSet::~AlertDataSet()
{
    m_entries.clear();
}

QString AlertDataSet::devicesFolder()
{
    return devicesDirPath();
}

QStringList AlertDataSet::alertFiles()
{
    QDir folder(devicesFolder());
    QStringList names = folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString& name) { return !name.startsWith(QLatin1String("alert")); }),
                names.end());
    return names;
}

bool AlertDataSet::loadAll()
{
    const QString folder = devicesFolder();
    for (const QString& name : alertFiles()) {
        if (!loadFile(folder + QLatin1Char('/') + name))
            qCWarning(lcFiles) << "alert data set" << name << "is not readable and was skipped";
    }
    return true;
}

bool AlertDataSet::loadFile(const QString& path)
{
    AlertDataSetRecords records;
    if (!readAlertDataSetFile(path, records))
        return false;
    for (const auto& record : std::as_const(records)) {
        if (m_entries.contains(record->alertNo))
            continue;
        AlertTextEntry entry;
        std::memcpy(entry.placeholders, record->placeholders, sizeof entry.placeholders);
        entry.kind = record->kind;
        entry.text1 = readFixedText(record->text1, int(sizeof record->text1));
        entry.text2 = readFixedText(record->text2, int(sizeof record->text2));
        m_entries.insert(record->alertNo, entry);
    }
    return true;
}

QString AlertDataSet::alertText(quint32 alertNo, quint32 value, bool first) const
{
    const auto found = m_entries.constFind(alertNo);
    if (found == m_entries.cend())
        return QString();
    const QString original = first ? found->text1 : found->text2;
    const QString insert = indexText(found->kind, value);
    QString text = original;
    for (const auto& placeholder : found->placeholders) {
        const quint16 present = first ? placeholder[0] : placeholder[2];
        const int position = first ? placeholder[1] : placeholder[3];
        if (present == 0 || position > text.size())
            continue;
        // The asterisks at the position set how much is replaced: in "CH ** ERR" with position 3
        // and insert "12", two characters go and the result is "CH 12 ERR". With no asterisk there
        // the run is 0 and the value is inserted without removing anything.
        int run = 0;
        while (position + run < original.size() && original.at(position + run) == QLatin1Char('*'))
            ++run;
        text.replace(position, run, insert);
    }
    return text;
}

QString AlertDataSet::indexText(int kind, quint32 value)
{
    // Only the low 16 bits count, so 65537 is worded like 1. Values outside a kind's range give
    // the null string.
    const quint16 v = quint16(value);
    switch (kind) {
    case 2:
        return v < 26 ? QString(QChar(u'A' + v)) : QString();
    case 3:
    case 4:
    case 7:
        return QString::number(v);
    case 5: {
        static const char* const levels[] = {"LOW", "MID", "HIGH", "VHIGH"};
        return v >= 1 && v <= 4 ? QString::fromLatin1(levels[v - 1]) : QString();
    }
    case 6: {
        static const char* const gains[] = {"0dB", "-1dB", "-2dB", "Mute"};
        return v <= 3 ? QString::fromLatin1(gains[v]) : QString();
    }
    default:
        // The sum is formed as int, so 65535 gives "65536" instead of wrapping to 0.
        return QString::number(int(v) + 1);
    }
}
