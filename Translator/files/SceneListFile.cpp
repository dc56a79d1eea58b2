#include "SceneListFile.h"

#include "ChunkFile.h"

#include <cstring>

namespace {

constexpr int kSceneListRecord = 180;
constexpr int kDigestLength = 16;
constexpr int kSceneListTableLength = 84;

void putDigest(char* at, const QByteArray& digest)
{
    if (digest.size() == kDigestLength)
        std::memcpy(at, digest.constData(), kDigestLength);
}

} // namespace

bool readSceneList(const char* data, qsizetype size, QList<SceneListRecord>& records)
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
    if (!readChunkHeader(data + at, size - at, item) || !isChunk(item, "_SCN_ITEM_") || item.size != quint32(kSceneListRecord)
        || qint64(item.count) * kSceneListRecord > size - at - kChunkHeaderSize)
        return false;
    at += kChunkHeaderSize;

    QList<SceneListRecord> read;
    read.reserve(qsizetype(item.count));
    for (quint32 r = 0; r < item.count; ++r) {
        const char* record = data + at + qint64(r) * kSceneListRecord;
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

QByteArray writeSceneList(const QString& model, const QList<SceneListRecord>& records)
{
    QByteArray items(records.size() * kSceneListRecord, '\0');
    for (qsizetype r = 0; r < records.size(); ++r) {
        const SceneListRecord& in = records.at(r);
        char* record = items.data() + r * kSceneListRecord;
        putBigEndian16(record, in.slot);
        putBigEndian16(record + 2, in.stored ? 1 : 0);
        std::memcpy(record + 4, fixedText(in.name, 40).constData(), 40);
        std::memcpy(record + 44, fixedText(in.file3, 44).constData(), 44);
        putDigest(record + 88, in.digest3);
        std::memcpy(record + 104, fixedText(in.file1, 44).constData(), 44);
        putDigest(record + 148, in.digest1);
        putBigEndian16(record + 164, in.flag164);
        putBigEndian16(record + 166, in.flag166);
        putBigEndian16(record + 168, in.flag168);
    }
    const QByteArray inner = chunkHeader("_SCN_TBL_", 1, kSceneListTableLength) + fixedText(model, kSceneListTableLength)
                             + chunkHeader("_SCN_ITEM_", quint32(records.size()), kSceneListRecord) + items;
    return chunkHeader("_SCN_LST_", 1, quint32(inner.size())) + inner;
}
