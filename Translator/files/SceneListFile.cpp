#include "SceneListFile.h"

#include "ChunkFile.h"

namespace {

constexpr int kRecord = 180;
constexpr int kDigestLength = 16;

} // namespace

bool readSceneList(const char *data, qsizetype size, QList<SceneListRecord> &records)
{
    if (!data || size < 0)
        return false;
    ChunkHeader list;
    if (!readChunkHeader(data, size, list) || !isChunk(list, "_SCN_LST_")
        || qint64(list.size) != qint64(size) - kChunkHeaderSize)
        return false;
    qint64 at = kChunkHeaderSize;
    ChunkHeader table;
    if (!readChunkHeader(data + at, size - at, table) || !isChunk(table, "_SCN_TBL_") || table.size < 40
        || qint64(table.size) > size - at - kChunkHeaderSize)
        return false;
    at += kChunkHeaderSize + table.size;
    ChunkHeader item;
    if (!readChunkHeader(data + at, size - at, item) || !isChunk(item, "_SCN_ITEM_") || item.size != quint32(kRecord)
        || qint64(item.count) * kRecord > size - at - kChunkHeaderSize)
        return false;
    at += kChunkHeaderSize;

    QList<SceneListRecord> read;
    read.reserve(qsizetype(item.count));
    for (quint32 r = 0; r < item.count; ++r) {
        const char *record = data + at + qint64(r) * kRecord;
        SceneListRecord out;
        out.slot = readBigEndian16(record);
        out.stored = readBigEndian16(record + 2) != 0;
        // All 40 bytes count when the name fills its field.
        if (record[4] != '\0')
            out.name = readFixedText(record + 4, 40);
        out.file3 = readFixedText(record + 44, 44);
        out.digest3 = QByteArray(record + 88, kDigestLength);
        out.file1 = readFixedText(record + 104, 44);
        out.digest1 = QByteArray(record + 148, kDigestLength);
        out.flag164 = readBigEndian16(record + 164);
        out.flag166 = readBigEndian16(record + 166);
        out.flag168 = readBigEndian16(record + 168);
        read.append(out);
    }
    records = read;
    return true;
}
