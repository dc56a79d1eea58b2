/*
 * Turns the bytes of an alert data set file into records in host order. The file reader limits the
 * size and passes the content to parseAlertDataSet, which checks both chunk headers against the
 * bytes present before readRecord takes the records one by one. The caller's list is replaced only
 * after all of them are read.
 */
#include "AlertDataSetFile.h"

#include "ChunkFile.h"

#include <QFile>
#include <cstring>

namespace {

constexpr int kRecordLength = int(sizeof(T_ALRT_DS_INFO));
// No alert data set comes near this; a larger file is no alert data set.
constexpr qint64 kMaxFileLength = 16 * 1024 * 1024;

void readRecord(const char* r, T_ALRT_DS_INFO& out)
{
    // Fields not read below, such as text2, stay zero, as does everything after value92 when that
    // is 0.
    std::memset(&out, 0, sizeof out);
    out.alertNo = readBigEndian32(r);
    out.value8 = readBigEndian16(r + 8);
    out.value10 = readBigEndian16(r + 10);
    out.value12 = readBigEndian16(r + 12);
    std::memcpy(out.text1, r + 16, sizeof out.text1);
    out.kind = readBigEndian16(r + 72);
    out.value74 = readBigEndian16(r + 74);
    for (int p = 0; p < 2; ++p) {
        // Second group, third word: 76 + 8 + 4 = offset 88.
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

bool readAlertDataSetFile(const QString& path, AlertDataSetRecords& records)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileLength)
        return false;
    return parseAlertDataSet(file.readAll(), records);
}

bool parseAlertDataSet(const QByteArray& bytes, AlertDataSetRecords& records)
{
    ChunkHeader outer;
    ChunkHeader inner;
    // With one record the file has 40 + 40 + 148 = 228 bytes and the outer size must be 188.
    if (!readChunkHeader(bytes.constData(), bytes.size(), outer) || !isChunk(outer, "_ALRT_DS_") || outer.count != 1
        || qint64(outer.size) != bytes.size() - kChunkHeaderSize)
        return false;
    const char* innerAt = bytes.constData() + kChunkHeaderSize;
    const qsizetype innerAvailable = bytes.size() - kChunkHeaderSize;
    // The product is taken in 64 bits so that a huge count cannot wrap and pass. Bytes after the
    // last record are accepted.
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
