/*
 * Turns a library list into a chunked image and an image back into a list. For writing,
 * connectEditor has to come first; makeImage then joins info, categories, item table and entry
 * data in that order, fetching from the editor server those entry blocks that the cache lacks.
 * readImage walks the same order, checks each chunk against the end of its container and fills a
 * list and a table of data blocks of its own. The two directions share the chunk layout but no
 * data: the item getters answer from what was read, not from the list being written.
 */
#include "LibraryData.h"

#include "ChunkBuilder.h"
#include "ComRuntime.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "Windows1252.h"

#include <cstring>

namespace {

constexpr int kNameField = 24;
// The index takes bytes 0 and 1, the name 2 to 25, two zero bytes follow, and maker, series and
// way are 32-bit numbers at 28, 32 and 36.
constexpr int kItemRecordSize = 40;
// The name field is a multiple of 4, so this leaf has no padding and its size can serve as a fixed
// offset in readImage.
constexpr int kInfoChunkSize = kChunkHeaderSize + kNameField;
// A count table: the header and one 32-bit number.
constexpr int kCountChunkSize = kChunkHeaderSize + 4;

// An entry stores its way as a position in this table, so a changed order would give existing
// entries another way. kWayCount has to match the number of names.
const char* const kWayNames[] = {"Full", "High", "Mid", "Low", "Sub", "Others"};
constexpr int kWayCount = 6;

qint64 padded(qint64 length)
{
    // Rounds up to a multiple of 4: 5 gives 8, while 0 and 8 stay as they are.
    return (length + 3) & ~qint64(3);
}

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    putBigEndian32(bytes.data(), value);
    return bytes;
}

// A leaf: the header counts the payload without the zero bytes that pad it
// to a multiple of 4.
QByteArray leafChunk(const char* tag, const QByteArray& payload)
{
    // A payload of 5 bytes is stored as 8, but the header still says 5, so a reader gets back the
    // exact length.
    QByteArray chunk = chunkHeader(tag, 1, quint32(payload.size())) + payload;
    chunk.append(int(padded(payload.size()) - payload.size()), '\0');
    return chunk;
}

QByteArray containerChunk(const char* tag, const QByteArray& payload)
{
    ChunkBuilder builder;
    builder.startContainer(tag, payload);
    builder.finishChunk();
    return builder.data();
}

// Index, then the name's length with its terminator, then the name. The
// length is that of the encoded name, so that a name whose bytes outnumber
// its characters is neither cut nor lets the field overflow.
QByteArray stringChunk(const char* tag, quint32 index, const QString& name)
{
    // "Full" has 4 bytes, so the length field says 5 and the payload is 4 + 4 + 5 = 13 bytes,
    // which leafChunk pads to 16.
    const QByteArray text = encodeWindows1252(name);
    QByteArray payload = bigEndian32(index) + bigEndian32(quint32(text.size() + 1)) + text;
    payload.append('\0');
    return leafChunk(tag, payload);
}

QByteArray nameField(const QString& name)
{
    QByteArray field(kNameField, '\0');
    toFileText(name.isNull() ? QString(QLatin1String("")) : name, kNameField, field.data());
    return field;
}

QByteArray dataTag(int index)
{
    // At least four digits: entry 7 gets "_LIB_DAT0007_", and entry 12345 gets "_LIB_DAT12345_".
    return QStringLiteral("_LIB_DAT%1_").arg(index, 4, 10, QLatin1Char('0')).toLatin1();
}

// The caller owns the copy and frees it with CoTaskMemFree. When the allocation fails, both
// results are already null and 0.
bool taskMemoryCopy(const QByteArray& block, BYTE** data, DWORD* length)
{
    if (!data || !length)
        return false;
    *data = nullptr;
    *length = 0;
    // One byte at least, so that an empty block is still a block to free.
    auto* copy = static_cast<BYTE*>(CoTaskMemAlloc(SIZE_T(qMax(block.size(), qsizetype(1)))));
    if (!copy)
        return false;
    if (!block.isEmpty())
        std::memcpy(copy, block.constData(), size_t(block.size()));
    *data = copy;
    *length = DWORD(block.size());
    return true;
}

// One chunk of an image being read: where its payload starts, how long the
// header says it is, and where the next chunk starts.
struct Span {
    ChunkHeader header;
    // This and next are offsets from the same start as the position given to chunkAt.
    qint64 payload = 0;
    // Without the padding, so it is the length of the real data.
    qint64 size = 0;
    qint64 next = 0;
};

// The chunk at `at` of bytes[0, end) whose tag begins with tag. Its header
// and its payload, for a leaf with the padding, must lie before end.
bool chunkAt(const char* bytes, qint64 at, qint64 end, const char* tag, bool leaf, Span& span)
{
    // The position is checked before it is added to the pointer, and the header reader is told how
    // many bytes are left.
    if (at < 0 || at > end || !readChunkHeader(bytes + at, end - at, span.header))
        return false;
    // A null tag accepts any chunk, which lets readData look at the tag itself.
    if (tag && !span.header.tag.startsWith(tag))
        return false;
    span.payload = at + kChunkHeaderSize;
    span.size = span.header.size;
    // 64-bit arithmetic keeps a header size close to the 32-bit limit from wrapping when it is
    // rounded up.
    const qint64 stored = leaf ? padded(span.size) : span.size;
    if (stored > end - span.payload)
        return false;
    span.next = span.payload + stored;
    return true;
}

// The number of a count table, which takes 44 bytes whatever its header says.
bool countAt(const char* bytes, qint64 at, qint64 end, const char* tag, quint32& count, qint64& next)
{
    Span span;
    // The header may claim fewer than 4 payload bytes, so the fixed size is checked as well before
    // the number is read.
    if (!chunkAt(bytes, at, end, tag, false, span) || kCountChunkSize > end - at)
        return false;
    count = readBigEndian32(bytes + span.payload);
    next = at + kCountChunkSize;
    return true;
}

// The name of a string record; the field's last byte is taken as zero.
bool stringAt(const char* bytes, qint64 at, qint64 end, const char* tag, QString& name, qint64& next)
{
    Span span;
    // Eight bytes hold the index and the length field. The index itself is not compared with the
    // record's position.
    if (!chunkAt(bytes, at, end, tag, true, span) || span.size < 8)
        return false;
    const quint32 field = readBigEndian32(bytes + span.payload + 4);
    // The field length comes from the data, so it must fit in what the chunk has left after those
    // eight bytes.
    if (field > quint64(span.size - 8))
        return false;
    const char* text = bytes + span.payload + 8;
    // A field of 5 leaves 4 usable bytes, and a field of 0 gives an empty name. A zero byte found
    // earlier ends the name there.
    const qint64 usable = field > 0 ? qint64(field) - 1 : 0;
    const void* zero = std::memchr(text, '\0', size_t(usable));
    const qint64 length = zero ? static_cast<const char*>(zero) - text : usable;
    name = decodeWindows1252(reinterpret_cast<const quint8*>(text), length);
    next = span.next;
    return true;
}

} // namespace

CLibraryData::CLibraryData() = default;

CLibraryData::~CLibraryData()
{
    if (editor)
        editor->Release();
}

bool CLibraryData::connectEditor(IKXClientServices* services)
{
    if (!services)
        return false;
    IUnknown* server = nullptr;
    const HRESULT got = services->Get(&DocGuid::EditorInterface, nullptr, int(sizeof server), &server);
    // The caller's reference is consumed whether or not Get succeeded. With services null there is
    // nothing to release.
    services->Release();
    if (FAILED(got) || !server)
        return false;
    KXComPtr<IKXEditor> handed = KXComPtr<IUnknown>::adopt(server).query<IKXEditor>();
    if (!handed)
        return false;
    // The old editor is given up only when the new one is in hand, so a failed attempt leaves the
    // earlier connection in place.
    if (editor)
        editor->Release();
    editor = handed.detach();
    return true;
}

// ---- writing ------------------------------------------------------------------------------------

bool CLibraryData::fetchEntry(IKXEditor* server, const QString& base, quint32 code, const QString& file,
                              QByteArray& block)
{
    // The file's path is one section of the request: its "/" become "\".
    QString section = file;
    section.replace(QLatin1Char('/'), QLatin1Char('\\'));
    KXStrInfo path(appendPath(base, section));
    KXCptPresetInfo preset;
    preset.record()->number = code;
    if (FAILED(
            server->Execute(&DocGuid::LoadLibraryPreset, path.record(), LONG(kxCptPresetRecordSize), preset.record())))
        return false;
    const tagKXPRESET& data = preset.record()->preset;
    // Copied, because the preset record ends with this call. An entry without data is a success
    // with an empty block, unlike a command that failed.
    block = data.data && data.size > 0 ? QByteArray(reinterpret_cast<const char*>(data.data), qsizetype(data.size))
                                       : QByteArray();
    return true;
}

QByteArray CLibraryData::categoryChunk() const
{
    const QStringList makers = sourceList->categoryList(CLibListManager::Makers, 0);
    // The count comes first because the reader uses it to know how many maker items follow.
    QByteArray payload = containerChunk("_LIB_CAT_TBL_MAKER_", bigEndian32(quint32(makers.size())));
    for (int i = 0; i < makers.size(); ++i) {
        const QStringList series = sourceList->categoryList(CLibListManager::Series, i);
        // A maker's item holds its name, the number of its series and then their names. The
        // position i is the number that entries store as their maker.
        QByteArray maker = stringChunk("_LIB_CAT_DAT_MAKER_", quint32(i), makers.at(i));
        maker += containerChunk("_LIB_CAT_TBL_SERIES_", bigEndian32(quint32(series.size())));
        for (int j = 0; j < series.size(); ++j)
            maker += stringChunk("_LIB_CAT_DAT_SERIES_", quint32(j), series.at(j));
        payload += containerChunk("_LIB_CAT_ITEM_MAKER_", maker);
    }
    payload += containerChunk("_LIB_CAT_TBL_WAY_", bigEndian32(kWayCount));
    for (int way = 0; way < kWayCount; ++way)
        payload += stringChunk("_LIB_CAT_ITEM_WAY_", quint32(way), QLatin1String(kWayNames[way]));
    return containerChunk("_LIB_CAT_", payload);
}

QByteArray CLibraryData::itemChunk() const
{
    ChunkBuilder table;
    table.startTable("_LIB_ITEM_", kItemRecordSize);
    for (int i = 0; i < sourceList->size(); ++i) {
        QByteArray record(kItemRecordSize, '\0');
        putBigEndian16(record.data(), quint16(i));
        // The temporary name field lives until the end of this statement, so its bytes can be
        // copied directly.
        std::memcpy(record.data() + 2, nameField(sourceList->itemName(i)).constData(), kNameField);
        // Each value sign-extended: an unassigned 0xFFFF is stored as -1.
        for (int which = 0; which < 3; ++which)
            putBigEndian32(record.data() + 28 + 4 * which,
                           quint32(qint32(qint16(sourceList->itemCategoryIndex(i, which)))));
        table.appendRecord(record);
    }
    table.finishChunk();
    return table.data();
}

bool CLibraryData::dataChunk(LibraryEntryCache& cache, QByteArray& chunk) const
{
    QByteArray payload;
    for (int i = 0; i < sourceList->size(); ++i) {
        const QString file = sourceList->itemPath(i);
        // The key is the path alone, without base or request code. A block fetched for one image
        // is therefore used again for the next one built with the same cache, and for a second
        // entry with the same file.
        auto found = cache.constFind(file);
        if (found == cache.constEnd()) {
            QByteArray block;
            // One failed entry gives up the image. Blocks fetched before it stay in the cache, so
            // another attempt does not ask for them again.
            if (!fetchEntry(editor, basePath, requestCode, file, block))
                return false;
            found = cache.insert(file, block);
        }
        payload += leafChunk(dataTag(i).constData(), found.value());
    }
    // A bare header with no payload closes the entries, also when the list is empty.
    payload += chunkHeader("END TAG", 1, 0);
    chunk = containerChunk("_LIB_DAT_", payload);
    return true;
}

bool CLibraryData::makeImage(const QString& base, quint32 code, const CLibListManager* list, LibraryEntryCache& cache,
                             BYTE** data, DWORD* length)
{
    // Cleared before any check, so that the caller can free the result on each way out.
    if (data)
        *data = nullptr;
    if (length)
        *length = 0;
    if (!editor || code == 0 || !list || base.isEmpty() || !data || !length)
        return false;
    // The chunk methods read these members, so they are set before the first of them runs. The
    // list is borrowed and must not change or go away during the call.
    basePath = base;
    requestCode = code;
    sourceList = list;

    QByteArray image = leafChunk("_LIB_INFO_", nameField(pathPart(basePath, 3)));
    image += categoryChunk();
    image += itemChunk();
    // A failure here leaves the results at null and 0, since nothing is copied out until the image
    // is complete.
    QByteArray entries;
    if (!dataChunk(cache, entries))
        return false;
    image += entries;
    return taskMemoryCopy(containerChunk("_LIB_FILE_", image), data, length);
}

bool CLibraryData::fetchLibraryEntryData(IKXEditor* server, const QString& file, const QStringList& sections,
                                         BYTE** data, DWORD* length)
{
    if (data)
        *data = nullptr;
    if (length)
        *length = 0;
    if (!server)
        return false;
    // Takes over the caller's reference, which is released on return whether or not the fetch
    // succeeds.
    const KXComPtr<IKXEditor> held = KXComPtr<IKXEditor>::adopt(server);
    QString base;
    for (const QString& section : sections)
        base = appendPath(base, section);
    QByteArray block;
    return fetchEntry(held.get(), base, kLibraryEntryRequest, file, block) && taskMemoryCopy(block, data, length);
}

// ---- reading ------------------------------------------------------------------------------------

bool CLibraryData::readImage(const BYTE* data, DWORD length)
{
    // A new list and an empty table, so that nothing of an earlier image survives. After a failure
    // the parts read so far remain.
    readList = std::make_unique<CLibListManager>();
    itemData.clear();
    if (!data)
        return false;
    const char* bytes = reinterpret_cast<const char*>(data);
    ChunkHeader outer;
    // The header has to be read first: with a length below the header size, the unsigned
    // subtraction would wrap to a huge number.
    if (!readChunkHeader(bytes, qint64(length), outer) || outer.size > quint64(length) - kChunkHeaderSize)
        return false;
    // Taken from the outer header, so bytes after the outer chunk are ignored.
    const qint64 end = kChunkHeaderSize + qint64(outer.size);
    // The library's element name is not read back.
    const qint64 categories = kChunkHeaderSize + kInfoChunkSize;
    Span span;
    if (!chunkAt(bytes, categories, end, "_LIB_CAT_", false, span) || !readCategories(bytes + span.payload, span.size))
        return false;
    Span items;
    if (!chunkAt(bytes, span.next, end, "_LIB_ITEM_", false, items))
        return false;
    // The table's records are 40 bytes whatever its header says.
    const quint64 records = quint64(items.header.count) * kItemRecordSize;
    // For 3 records the table takes 120 bytes. The entry data is looked for right after them, not
    // where the table's header size would put it. The product is 64-bit, so a huge count fails
    // this check instead of wrapping.
    if (records > quint64(end - items.payload) || !readItems(bytes + items.payload, qint64(records)))
        return false;
    Span entries;
    return chunkAt(bytes, items.payload + qint64(records), end, "_LIB_DAT_", false, entries)
           && readData(bytes + entries.payload, entries.size);
}

bool CLibraryData::readCategories(const char* bytes, qint64 end)
{
    quint32 makers = 0;
    qint64 at = 0;
    if (!countAt(bytes, at, end, "_LIB_CAT_TBL_MAKER_", makers, at))
        return false;
    QStringList names;
    QList<QStringList> seriesLists;
    // A flag instead of an early return, so that the makers already complete can be stored after
    // the loop. A false count does not run on for long, as the first chunk that does not fit ends
    // it.
    bool read = true;
    for (quint32 i = 0; read && i < makers; ++i) {
        Span maker;
        QString name;
        quint32 count = 0;
        qint64 inner = 0;
        read = chunkAt(bytes, at, end, "_LIB_CAT_ITEM_MAKER_", false, maker);
        // Offsets inside a maker's item count from its own payload. This pointer is used only
        // while read is still true.
        const char* own = bytes + maker.payload;
        // inner moves on from 0 to behind the name and then behind the series count, so the order
        // of the calls matters.
        read = read && stringAt(own, 0, maker.size, "_LIB_CAT_DAT_MAKER_", name, inner)
               && countAt(own, inner, maker.size, "_LIB_CAT_TBL_SERIES_", count, inner);
        QStringList series;
        for (quint32 j = 0; read && j < count; ++j) {
            QString text;
            read = stringAt(own, inner, maker.size, "_LIB_CAT_DAT_SERIES_", text, inner);
            if (read)
                series.append(text);
        }
        // A maker is added only once its whole item was read, which keeps names and seriesLists
        // the same length.
        if (read) {
            names.append(name);
            seriesLists.append(series);
            at = maker.next;
        }
    }
    // The makers read so far are kept, also when a later part is damaged.
    readList->setCategoryList(CLibListManager::Makers, 0, names);
    // The makers have to be set before this, as a series list for a maker that does not exist is
    // ignored. If no maker was read, the new list keeps its "none".
    for (int i = 0; i < seriesLists.size(); ++i)
        readList->setCategoryList(CLibListManager::Series, i, seriesLists.at(i));
    if (!read)
        return false;
    // The way table is fixed: its names are read past, not kept.
    quint32 ways = 0;
    if (!countAt(bytes, at, end, "_LIB_CAT_TBL_WAY_", ways, at))
        return false;
    for (quint32 way = 0; way < ways; ++way) {
        QString ignored;
        if (!stringAt(bytes, at, end, "_LIB_CAT_ITEM_WAY_", ignored, at))
            return false;
    }
    return true;
}

bool CLibraryData::readItems(const char* bytes, qint64 end)
{
    for (qint64 at = 0; at + kItemRecordSize <= end; at += kItemRecordSize) {
        // One entry is added per record, blank and without a path, so the list has as many entries
        // as the table has records.
        readList->append(new CLibListConrol(QString()));
        const char* record = bytes + at;
        const quint16 index = readBigEndian16(record);
        // The record's index, not its position, picks the entry to fill. If the indexes run 1, 0,
        // the first record is passed over because the list has one entry yet; the second fills
        // entry 0, and entry 1 stays blank.
        if (index >= readList->size())
            continue;
        CLibListConrol* item = readList->at(index);
        item->name = fromFileText(record + 2, kNameField);
        // Keeps the low 16 bits, so a stored -1 comes back as 0xFFFF, the unassigned value.
        item->maker = quint16(readBigEndian32(record + 28));
        item->series = quint16(readBigEndian32(record + 32));
        item->way = quint16(readBigEndian32(record + 36));
    }
    return true;
}

bool CLibraryData::readData(const char* bytes, qint64 end)
{
    qint64 at = 0;
    for (int expected = 0; at < end; ++expected) {
        Span span;
        // Entries are leaves, so the step to the next chunk includes the padding.
        if (!chunkAt(bytes, at, end, nullptr, true, span))
            return false;
        // The end tag is not required: the loop also ends with success when the bytes run out
        // after an entry.
        if (span.header.tag.startsWith("END TAG")) {
            at += kChunkHeaderSize;
        } else if (span.header.tag.startsWith(dataTag(expected))) {
            // Stored under its position, as a copy without the padding. The tags have to count up
            // from 0 without a gap, otherwise the read fails.
            itemData.insert(quint32(expected), QByteArray(bytes + span.payload, span.size));
            at = span.next;
        } else {
            return false;
        }
    }
    return true;
}

// ---- what was read ------------------------------------------------------------------------------

int CLibraryData::itemCount() const
{
    // Gives 0 when names and data blocks differ in number, for example when reading stopped within
    // the entry data.
    return readList && readList->size() == itemData.size() ? int(readList->size()) : 0;
}

QString CLibraryData::itemName(int index) const
{
    return readList ? readList->itemName(index) : QString();
}

quint16 CLibraryData::itemCategoryIndex(int index, int which) const
{
    return readList ? readList->itemCategoryIndex(index, which) : kNoCategory;
}

QStringList CLibraryData::categoryList(int kind, int index) const
{
    return readList ? readList->categoryList(kind, index) : QStringList();
}

bool CLibraryData::copyItemData(int index, BYTE** data, DWORD* length) const
{
    // A negative index is sorted out before the conversion to the unsigned key, where it would
    // become a large number.
    const auto found = index >= 0 ? itemData.constFind(quint32(index)) : itemData.constEnd();
    if (found == itemData.constEnd()) {
        // The results are cleared for an unknown entry too, and either pointer may be null here.
        if (data)
            *data = nullptr;
        if (length)
            *length = 0;
        return false;
    }
    return taskMemoryCopy(found.value(), data, length);
}
