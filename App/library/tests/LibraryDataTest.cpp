// The library image against golden files written from the image's layout,
// the entry fetches through an editor double, and damaged images read
// without a byte beyond the input.

#include "ChunkFile.h"
#include "ComRuntime.h"
#include "DocPath.h"
#include "LibraryData.h"
#include "LibraryTestSupport.h"
#include "SharedGuids.h"
#include "TestPaths.h"

#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Tests CLibraryData in both directions: makeImage turns a CLibListManager into one block of
// bytes, fetching the entries through the editor, and readImage parses such a block back. The
// LibraryImage fixture joins the parts: EditorHost hands the editor double to connectEditor, which
// must succeed before make() can produce an image, and read() parses bytes from a block of their
// own. Blocks handed out belong to the caller and are freed with CoTaskMemFree. For mismatched and
// damaged input, partsOf cuts a sound image into chunks and fileOf wraps chunks in a new file
// header.
const QString kBase = QStringLiteral("Dev/3/Speaker Processor  1 Way/SpkProc");

// The document as far as the image asks it: the editor server, or none.
class EditorHost final : public IKXClientServices {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return refs.increment(); }
    // Nothing is deleted when the count falls to zero, because the hosts are fixture members or
    // locals; the count exists only for the tests to read.
    ULONG Release() override { return refs.decrement(); }
    HRESULT Get(const GUID* key, tagKXSTR*, int size, void* data) override
    {
        // With no editor set, the call fails and leaves data untouched, which is how a document
        // without an editor server is played.
        if (!editor || !key || *key != DocGuid::EditorInterface || size <= 0 || !data)
            return E_FAIL;
        // As COM requires of a pointer handed out, the reference is added on the receiver's
        // behalf, and the receiver must release it.
        editor->AddRef();
        // The conversion to IUnknown* has to come before the copy, since memcpy moves raw pointer
        // bytes and makes no base class adjustment.
        IUnknown* handed = editor;
        std::memcpy(data, &handed, sizeof handed);
        return S_OK;
    }
    HRESULT Set(const GUID*, tagKXSTR*, int, void*) override { return E_NOTIMPL; }
    HRESULT Notify(const GUID*, tagKXSTR*, int, void*) override { return E_NOTIMPL; }
    HRESULT PostReceived(const GUID*, tagKXSTR*, int, void*) override { return E_NOTIMPL; }

    IKXEditor* editor = nullptr;
    KXRefCount refs;
};

// The bytes of a fixture written as hexadecimal pairs, "#" lines skipped.
QByteArray goldenImage(const char* name)
{
    QFile file(QString::fromUtf8(TARNEL_LIBRARY_FIXTURES) + "/images/" + name);
    // A missing fixture gives an empty array, not an error, so a test that loops over the bytes
    // must first check that there are some.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray hex;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.startsWith('#'))
            hex += line.simplified().replace(' ', "");
    }
    return QByteArray::fromHex(hex);
}

// Keeps the return value of makeImage beside the bytes, so that a refusal can be told from an
// image without content.
struct Image {
    QByteArray bytes;
    bool made = false;
};

class LibraryImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.editor = &editor;
        // connectEditor releases the document reference it is given, so one is added for it to
        // consume; otherwise the count would lose the fixture's own reference.
        host.AddRef();
        ASSERT_TRUE(data.connectEditor(&host));
    }

    // The fixture's cache is passed to each call, so a second make() in the same test reuses
    // entries fetched by the first. Block starts as null and CoTaskMemFree accepts null, so a
    // refused call needs no separate path.
    Image make(const CLibListManager& list, const QString& base = kBase, quint32 code = kLibraryEntryRequest)
    {
        BYTE* block = nullptr;
        DWORD length = 0;
        Image image;
        image.made = data.makeImage(base, code, &list, cache, &block, &length);
        if (block)
            image.bytes = QByteArray(reinterpret_cast<const char*>(block), qsizetype(length));
        CoTaskMemFree(block);
        return image;
    }

    // Reads bytes from a block of exactly their size, so that the sanitizer
    // catches a read past the input.
    static bool read(CLibraryData& reader, const QByteArray& bytes)
    {
        // Empty input still gets one allocated byte, so the reader sees a valid pointer with
        // length 0 and has to refuse because of the length, not because of a null pointer.
        const std::unique_ptr<BYTE[]> exact(new BYTE[size_t(qMax(bytes.size(), qsizetype(1)))]);
        if (!bytes.isEmpty())
            std::memcpy(exact.get(), bytes.constData(), size_t(bytes.size()));
        return reader.readImage(exact.get(), DWORD(bytes.size()));
    }

    // The list of the golden file "two-items.hex".
    void fillTwoItems(CLibListManager& list)
    {
        // The values are chosen for their edges: the emoji has no place in the image's text and
        // reads back as a single "?", and the first file name has 24 letters, one more than the 23
        // bytes kept.
        list.setCategoryList(0, 0, {"none", QStringLiteral("Mk") + QString::fromUcs4(U"\U0001F600")});
        list.setCategoryList(1, 1, {"S1", QStringLiteral("S\u00e9rie")});
        list.append(new CLibListConrol("/lib/ABCDEFGHIJKLMNOPQRSTUVWX.ce2"));
        list.append(new CLibListConrol("/lib/sub/Mid Range.ce2"));
        list.at(0)->way = 2;
        list.at(1)->maker = 1;
        list.at(1)->series = 1;
        list.at(1)->way = kNoCategory;
        editor.entries.insert("/lib/ABCDEFGHIJKLMNOPQRSTUVWX.ce2", QByteArray("\x01\x02\x03\x04\x05", 5));
        editor.entries.insert("/lib/sub/Mid Range.ce2", QByteArray("\x10\x11\x12\x13\x14\x15\x16\x17", 8));
    }

    EntryEditor editor;
    EditorHost host;
    CLibraryData data;
    LibraryEntryCache cache;
};

} // namespace

TEST_F(LibraryImage, ImagesAreTheGoldenFilesByteForByte)
{
    const CLibListManager empty;
    const Image none = make(empty);
    ASSERT_TRUE(none.made);
    EXPECT_EQ(none.bytes.toHex(' '), goldenImage("empty.hex").toHex(' '));
    EXPECT_TRUE(editor.requests.isEmpty());

    CLibListManager list;
    fillTwoItems(list);
    const Image two = make(list, "Dev/3/Speaker Processor  1 Way/SpkProcElementNameLonger");
    ASSERT_TRUE(two.made);
    EXPECT_EQ(two.bytes.toHex(' '), goldenImage("two-items.hex").toHex(' '));
    // A request is the code, a bar, the base and the entry's path. The path's slashes become
    // backslashes, which keeps it a single section among the slashes of the base.
    EXPECT_EQ(editor.requests,
              (QStringList{
                  "10013|Dev/3/Speaker Processor  1 Way/SpkProcElementNameLonger/\\lib\\ABCDEFGHIJKLMNOPQRSTUVWX.ce2",
                  "10013|Dev/3/Speaker Processor  1 Way/SpkProcElementNameLonger/\\lib\\sub\\Mid Range.ce2"}));
}

TEST_F(LibraryImage, AnImageReadsBackItsMakersItemsAndData)
{
    CLibraryData reader;
    ASSERT_TRUE(read(reader, goldenImage("two-items.hex")));
    ASSERT_EQ(reader.itemCount(), 2);
    EXPECT_EQ(reader.itemName(0), "ABCDEFGHIJKLMNOPQRSTUVW") << "cut to 23 bytes";
    EXPECT_EQ(reader.itemName(1), "Mid Range");
    EXPECT_EQ(reader.categoryList(0, 0), (QStringList{"none", "Mk?"}));
    // fillTwoItems sets no series for maker 0, yet the list reads back with "none" in it and is
    // not empty.
    EXPECT_EQ(reader.categoryList(1, 0), QStringList{"none"});
    EXPECT_EQ(reader.categoryList(1, 1), (QStringList{"S1", QStringLiteral("S\u00e9rie")}));
    // The second argument picks the category: 0 is the maker and 2 the way. So the first item
    // gives the way 2 and the second the maker 1 that fillTwoItems set.
    EXPECT_EQ(reader.itemCategoryIndex(0, 2), 2);
    EXPECT_EQ(reader.itemCategoryIndex(1, 0), 1);
    EXPECT_EQ(reader.itemCategoryIndex(1, 2), kNoCategory) << "-1 in the image";

    BYTE* block = nullptr;
    DWORD length = 0;
    ASSERT_TRUE(reader.copyItemData(0, &block, &length));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(block), qsizetype(length)),
              QByteArray("\x01\x02\x03\x04\x05", 5))
        << "the padding is not part of the entry";
    CoTaskMemFree(block);
    // Index 2 is one past the last item. Block still holds the address freed just above, so the
    // failing call must null it or a caller could free it twice.
    EXPECT_FALSE(reader.copyItemData(2, &block, &length));
    EXPECT_EQ(block, nullptr);

    // A reader that has read nothing answers with neutral values, so callers may query it without
    // checking first.
    const CLibraryData unread;
    EXPECT_EQ(unread.itemCount(), 0);
    EXPECT_EQ(unread.itemCategoryIndex(0, 0), kNoCategory);
    EXPECT_TRUE(unread.categoryList(0, 0).isEmpty());
}

TEST_F(LibraryImage, EntriesSharingAFileAreFetchedOnceAndWrittenPerItem)
{
    CLibListManager list;
    for (const char* path : {"/lib/a.ce2", "/lib/b.ce2", "/lib/a.ce2"})
        list.append(new CLibListConrol(path));
    editor.entries.insert("/lib/a.ce2", "AAAA");
    // An entry that exists without bytes must not be taken for one that is missing: it is fetched,
    // cached and written like the others.
    editor.entries.insert("/lib/b.ce2", QByteArray());
    const Image first = make(list);
    ASSERT_TRUE(first.made);
    EXPECT_EQ(editor.requests.size(), 2);
    EXPECT_EQ(cache.keys(), (QStringList{"/lib/a.ce2", "/lib/b.ce2"}));

    const Image again = make(list);
    EXPECT_EQ(again.bytes, first.bytes);
    EXPECT_EQ(editor.requests.size(), 2) << "the cache serves a list written for a second device";

    CLibraryData reader;
    ASSERT_TRUE(read(reader, first.bytes));
    ASSERT_EQ(reader.itemCount(), 3);
    const QByteArray expected[] = {"AAAA", QByteArray(), "AAAA"};
    for (int i = 0; i < 3; ++i) {
        BYTE* block = nullptr;
        DWORD length = 0;
        ASSERT_TRUE(reader.copyItemData(i, &block, &length)) << "an empty entry is a chunk of length 0";
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(block), qsizetype(length)), expected[i]) << i;
        CoTaskMemFree(block);
    }
}

TEST_F(LibraryImage, MissingPreconditionsOrAnEntryThatCannotBeFetchedGiveNoImage)
{
    CLibListManager list;
    list.append(new CLibListConrol("/lib/a.ce2"));
    list.append(new CLibListConrol("/lib/missing.ce2"));
    editor.entries.insert("/lib/a.ce2", "AAAA");
    // The first entry can be fetched and the second cannot; the whole image is refused, so a
    // device is not given a list with a gap.
    EXPECT_FALSE(make(list).made);
    EXPECT_EQ(make(list, QString()).made, false);
    EXPECT_EQ(make(list, kBase, 0).made, false);

    // Block and length start with values no success would leave, which shows that makeImage clears
    // both even when it refuses before doing any work.
    BYTE* block = reinterpret_cast<BYTE*>(1);
    DWORD length = 9;
    EXPECT_FALSE(data.makeImage(kBase, kLibraryEntryRequest, nullptr, cache, &block, &length));
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(length, 0u);
    CLibraryData unconnected;
    EXPECT_FALSE(unconnected.makeImage(kBase, kLibraryEntryRequest, &list, cache, &block, &length));
}

TEST_F(LibraryImage, TheEditorComesFromTheDocumentWhoseReferenceIsReleased)
{
    EXPECT_EQ(host.refs.value(), 1u);
    EXPECT_EQ(editor.refs.value(), 2u) << "held by the connected image";
    EditorHost without;
    without.AddRef();
    CLibraryData other;
    // The editor is missing, so connecting fails, but the document reference is consumed all the
    // same; a caller must not release it again after a failure.
    EXPECT_FALSE(other.connectEditor(&without));
    EXPECT_EQ(without.refs.value(), 1u);
    {
        // The inner scope ends the life of held, whose destructor has to give its editor reference
        // back: the count goes from 2 to 3 and returns to 2.
        CLibraryData held;
        host.AddRef();
        ASSERT_TRUE(held.connectEditor(&host));
        EXPECT_EQ(editor.refs.value(), 3u);
    }
    EXPECT_EQ(editor.refs.value(), 2u);
}

TEST_F(LibraryImage, OneEntryIsFetchedForTheExportUnderTheFourSections)
{
    editor.entries.insert("/lib/a.ce2", "12345");
    // fetchLibraryEntryData consumes one editor reference whether it succeeds or fails, so each
    // call below is preceded by an AddRef.
    editor.AddRef();
    BYTE* block = nullptr;
    DWORD length = 0;
    ASSERT_TRUE(CLibraryData::fetchLibraryEntryData(
        &editor, "/lib/a.ce2", {"Dev", "3", "Speaker Processor  1 Way", "SpkProc"}, &block, &length));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(block), qsizetype(length)), "12345");
    CoTaskMemFree(block);
    EXPECT_EQ(editor.requests, QStringList{"10013|" + kBase + "/\\lib\\a.ce2"});
    EXPECT_EQ(editor.refs.value(), 2u) << "the reference handed in is released";

    editor.AddRef();
    EXPECT_FALSE(CLibraryData::fetchLibraryEntryData(&editor, "/lib/none.ce2", {"Dev"}, &block, &length));
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(editor.refs.value(), 2u);
}

namespace {

// The four chunks inside "_LIB_FILE_" of a well-formed image.
QList<QByteArray> partsOf(const QByteArray& image)
{
    QList<QByteArray> parts;
    qsizetype at = kChunkHeaderSize;
    while (at < image.size()) {
        ChunkHeader header;
        readChunkHeader(image.constData() + at, image.size() - at, header);
        // The item table's length comes from its count at 40 bytes a record, so two items take 80
        // bytes; for the other chunks the size field is the payload length.
        const qsizetype payload = header.tag == "_LIB_ITEM_" ? qsizetype(header.count) * 40 : header.size;
        parts.append(image.mid(at, kChunkHeaderSize + payload));
        at += kChunkHeaderSize + payload;
    }
    return parts;
}

// The new header carries the real total of the parts, so the outer length is right and a test
// reaches the disagreement inside.
QByteArray fileOf(const QByteArray& parts)
{
    return chunkHeader("_LIB_FILE_", 1, quint32(parts.size())) + parts;
}

} // namespace

TEST_F(LibraryImage, ItemsAndDataOfDifferentCountsAreReadButCountNoItem)
{
    CLibListManager one;
    one.append(new CLibListConrol("/lib/a.ce2"));
    editor.entries.insert("/lib/a.ce2", "AAAA");
    const QList<QByteArray> single = partsOf(make(one).bytes);
    const QList<QByteArray> two = partsOf(goldenImage("two-items.hex"));
    ASSERT_EQ(single.size(), 4);
    ASSERT_EQ(two.size(), 4);

    CLibraryData reader;
    // The item table describes two items and the data chunk holds one. The image is accepted and
    // names can still be read, but itemCount gives 0, so a loop over the items never asks for data
    // that is not there.
    ASSERT_TRUE(read(reader, fileOf(two[0] + two[1] + two[2] + single[3])));
    EXPECT_EQ(reader.itemName(1), "Mid Range");
    EXPECT_EQ(reader.itemCount(), 0);
}

TEST_F(LibraryImage, DamagedImagesFailWithinTheirBytes)
{
    const QByteArray golden = goldenImage("two-items.hex");
    ASSERT_FALSE(golden.isEmpty());
    // Tries every proper prefix, from no bytes to one byte short, so a cut inside any header,
    // record or entry is covered.
    for (qsizetype length = 0; length < golden.size(); ++length) {
        CLibraryData reader;
        EXPECT_FALSE(read(reader, golden.left(length))) << "cut to " << length;
    }

    const QList<QByteArray> parts = partsOf(golden);
    ASSERT_EQ(parts.size(), 4);
    // The bytes are taken by value, so each case damages its own copy and the golden image stays
    // whole for the next.
    const auto patched = [](QByteArray bytes, qsizetype at, quint32 value) {
        putBigEndian32(bytes.data() + at, value);
        return bytes;
    };
    const auto retagged = [](QByteArray bytes, qsizetype at, const char* tag) {
        // The tag is padded with zeros to the full field, so no tail of a longer old tag remains
        // behind it.
        std::memcpy(bytes.data() + at, QByteArray(tag).leftJustified(kChunkTagSize, '\0').constData(), kChunkTagSize);
        return bytes;
    };
    // These are offsets from the start of the file to the headers of the item table, the data
    // chunk and its first entry. Within a header the cases patch the count at 32 and the length at
    // 36.
    const qsizetype items = parts[0].size() + parts[1].size() + kChunkHeaderSize;
    const qsizetype entries = items + parts[2].size();
    const qsizetype firstEntry = entries + kChunkHeaderSize;
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // The first length equals the whole file and so overshoots by just the file's own header. The
    // second wraps in 32 bits: 0xFFFFFFF0 plus 16 is already 0. The item count 0x08000000 times 40
    // is 5,368,709,120, also beyond 32 bits, so sums and products on these fields need a wider
    // type before they are compared with the input.
    const Case cases[] = {
        {"the file longer than the input", patched(golden, 36, quint32(golden.size()))},
        {"the file's length beyond 4 GB", patched(golden, 36, 0xFFFFFFF0u)},
        {"more items than the table holds", patched(golden, items + 32, 0x08000000u)},
        {"an entry longer than the data", patched(golden, firstEntry + 36, 0x7FFFFFF0u)},
        {"the categories under another tag", retagged(golden, kChunkHeaderSize + 64, "_LIB_CAX_")},
        {"the entries out of order", retagged(golden, firstEntry, "_LIB_DAT0001_")},
        {"an unknown chunk among the entries", retagged(golden, firstEntry, "_LIB_XYZ_")},
        {"a maker's name longer than its record", patched(golden, kChunkHeaderSize + 64 + 40 + 44 + 40 + 40 + 4, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLibraryData reader;
        EXPECT_FALSE(read(reader, c.bytes));
    }
    CLibraryData reader;
    EXPECT_FALSE(reader.readImage(nullptr, 100));
}
