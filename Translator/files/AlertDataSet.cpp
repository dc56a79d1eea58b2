#include "AlertDataSet.h"

#include "ChunkFile.h"
#include "FilesLog.h"

#include <FolderFunctions.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstring>

namespace {

constexpr int kRecordLength = int(sizeof(T_ALRT_DS_INFO));
// No alert data set comes near this; a larger file is no alert data set.
constexpr qint64 kMaxFileLength = 16 * 1024 * 1024;

void readRecord(const char *r, T_ALRT_DS_INFO &out)
{
    std::memset(&out, 0, sizeof out);
    out.alertNo = readBigEndian32(r);
    out.value8 = readBigEndian16(r + 8);
    out.value10 = readBigEndian16(r + 10);
    out.value12 = readBigEndian16(r + 12);
    std::memcpy(out.text1, r + 16, sizeof out.text1);
    out.value72 = readBigEndian16(r + 72);
    out.kind = readBigEndian16(r + 74);
    for (int p = 0; p < 2; ++p) {
        for (int w = 0; w < 4; ++w)
            out.placeholders[p][w] = readBigEndian16(r + 76 + 8 * p + 2 * w);
    }
    out.value92 = readBigEndian16(r + 92);
    if (out.value92 == 0)
        return;
    out.value94 = quint8(r[94]);
    out.value96 = readBigEndian32(r + 96);
    std::memcpy(out.text100, r + 100, sizeof out.text100);
    std::memcpy(out.text124, r + 124, sizeof out.text124);
}

} // namespace

bool readAlertDataSetFile(const QString &path, AlertDataSetRecords &records)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileLength)
        return false;
    const QByteArray bytes = file.readAll();
    ChunkHeader outer;
    ChunkHeader inner;
    if (!readChunkHeader(bytes.constData(), bytes.size(), outer) || !isChunk(outer, "_ALRT_DS_")
        || outer.count != 1 || qint64(outer.size) != bytes.size() - kChunkHeaderSize)
        return false;
    const char *innerAt = bytes.constData() + kChunkHeaderSize;
    const qsizetype innerAvailable = bytes.size() - kChunkHeaderSize;
    if (!readChunkHeader(innerAt, innerAvailable, inner)
        || qint64(inner.count) * kRecordLength > innerAvailable - kChunkHeaderSize)
        return false;
    AlertDataSetRecords read;
    for (quint32 i = 0; i < inner.count; ++i) {
        auto record = std::make_shared<T_ALRT_DS_INFO>();
        readRecord(innerAt + kChunkHeaderSize + qsizetype(i) * kRecordLength, *record);
        read.append(record);
    }
    records = read;
    return true;
}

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
                               [](const QString &name) { return !name.startsWith(QLatin1String("alert")); }),
                names.end());
    return names;
}

bool AlertDataSet::loadAll()
{
    const QString folder = devicesFolder();
    for (const QString &name : alertFiles()) {
        if (!loadFile(folder + QLatin1Char('/') + name))
            qCWarning(lcFiles) << "alert data set" << name << "is not readable and was skipped";
    }
    return true;
}

bool AlertDataSet::loadFile(const QString &path)
{
    AlertDataSetRecords records;
    if (!readAlertDataSetFile(path, records))
        return false;
    for (const auto &record : std::as_const(records)) {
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
    for (const auto &placeholder : found->placeholders) {
        const quint16 present = first ? placeholder[0] : placeholder[2];
        const int position = first ? placeholder[1] : placeholder[3];
        if (present == 0 || position > text.size())
            continue;
        int run = 0;
        while (position + run < original.size() && original.at(position + run) == QLatin1Char('*'))
            ++run;
        text.replace(position, run, insert);
    }
    return text;
}

QString AlertDataSet::indexText(int kind, quint32 value)
{
    const quint16 v = quint16(value);
    switch (kind) {
    case 2:
        return v < 26 ? QString(QChar(u'A' + v)) : QString();
    case 3:
    case 4:
    case 7:
        return QString::number(v);
    case 5: {
        static const char *const levels[] = {"LOW", "MID", "HIGH", "VHIGH"};
        return v >= 1 && v <= 4 ? QString::fromLatin1(levels[v - 1]) : QString();
    }
    case 6: {
        static const char *const gains[] = {"0dB", "-1dB", "-2dB", "Mute"};
        return v <= 3 ? QString::fromLatin1(gains[v]) : QString();
    }
    default:
        return QString::number(int(v) + 1);
    }
}
