/*
 * Checks CCreateSceneTable against a simulated document and hand-built device files. The fixture
 * attaches a document with three scenes and writes two scrambled presets into a temporary folder.
 * Typically a test has createTable build the image from these, passes a device file to readTable,
 * then looks at the differences or merges them with updateScenes. sceneRecord and sceneFile spell
 * the device files out field by field, so the expected layout does not come from the class under
 * test; the golden file does the same for the built image.
 */
#include "FilesTestDoc.h"
#include "FilesTestSupport.h"
#include "TestPaths.h"

#include <ComRuntime.h>
#include <CreateSceneTable.h>
#include <DocumentAccess.h>
#include <GuidPath.h>
#include <SceneListFile.h>
#include <ScopedBuffer.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kSceneDevice = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
const QString kSceneUnit = QStringLiteral("{AAAAAAAA-2222-3333-4444-555555555555}");
// Each GUID text is both a scene's id and the name of its kind 1 preset: it appears after "1/" in
// local paths and before ".PST" in device records.
const QString kGuid0 = QStringLiteral("{00000000-1111-2222-3333-000000000000}");
const QString kGuid1 = QStringLiteral("{00000000-1111-2222-3333-000000000001}");
const QString kGuid2 = QStringLiteral("{00000000-1111-2222-3333-000000000002}");
const QByteArray kLongName("A scene name that is forty-one bytes long"); // 41 bytes
// Slots run from 0 to 3, so a scene numbered kSlots is the first one outside the table.
constexpr quint32 kSlots = 4;

GUID guidOf(const QString& text)
{
    GUID g{};
    stringToGuid(text, g);
    return g;
}

// Local presets lie scrambled on disk, while the digests in the device records below are taken
// over the plain content. The && chain keeps the order: the folder must exist and the bytes must
// be filled in before the file is written.
bool writeScrambled(const QString& path, const QByteArray& content)
{
    ScopedBuffer buffer;
    BYTE* bytes = nullptr;
    DWORD length = 0;
    return QDir().mkpath(QFileInfo(path).path())
           && buffer.scramble(content.constData(), DWORD(content.size()), &bytes, &length)
           && testWriteFile(path, QByteArray(reinterpret_cast<const char*>(bytes), int(length)));
}

QByteArray md5(const QByteArray& content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Md5);
}

// One scene record spelled out from the file layout.
QByteArray sceneRecord(quint16 slot, bool stored, const QByteArray& name = {}, const QByteArray& file3 = {},
                       const QByteArray& digest3 = {}, const QByteArray& file1 = {}, const QByteArray& digest1 = {},
                       quint16 f164 = 0, quint16 f166 = 0, quint16 f168 = 0)
{
    // The fields add up to the 180 bytes given in the item header: 2 + 2 + 40 + 44 + 16 + 44 + 16
    // = 164, then three words and 10 zero bytes. f164, f166 and f168 are named after their offsets
    // in the record.
    return testBe16(slot) + testBe16(stored ? 1 : 0) + testPadded(name, 40) + testPadded(file3, 44)
           + testPadded(digest3, 16) + testPadded(file1, 44) + testPadded(digest1, 16) + testBe16(f164) + testBe16(f166)
           + testBe16(f168) + QByteArray(10, '\0');
}

QByteArray sceneFile(const QByteArray& model, const QList<QByteArray>& records)
{
    QByteArray items;
    for (const QByteArray& r : records)
        items += r;
    // Ahead of the records stand 40 + 84 + 40 = 164 bytes. The list header's size counts
    // everything after itself, so two records give 164 + 2 * 180 = 524.
    const QByteArray inner = testChunk("_SCN_TBL_", 1, 84) + testPadded(model, 84)
                             + testChunk("_SCN_ITEM_", quint32(records.size()), 180) + items;
    return testChunk("_SCN_LST_", 1, quint32(inner.size())) + inner;
}

} // namespace

class SceneTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        ASSERT_TRUE(attachDocument(static_cast<IKXEventList*>(&doc)));
        QList<FilesTestDoc::Scene>& scenes = doc.scenesOf(kSceneDevice + QLatin1Char('/') + kSceneUnit);
        // Kinds 1 and 3 have a file field in the record; the kind 2 item is there to show that it
        // is left out.
        scenes.append({guidOf(kGuid0), 0, QStringLiteral("Opening"), 0x10000, {{1, kGuid0}, {3, "presetA"}, {2, "x"}}});
        // Slot 2 leaves a gap at slot 1, the name is one byte longer than its field, and no local
        // file is written for its preset.
        scenes.append({guidOf(kGuid1), 2, QString::fromLatin1(kLongName), 0x1, {{1, kGuid1}}});
        scenes.append({guidOf(kGuid2), kSlots, QStringLiteral("Beyond"), 0, {{1, kGuid2}}});
        ASSERT_TRUE(writeScrambled(dir.filePath(QStringLiteral("1/") + kGuid0), "ctrl0"));
        ASSERT_TRUE(writeScrambled(dir.filePath(QStringLiteral("3/presetA")), "sgpr"));
    }
    void TearDown() override
    {
        // The document must let go before COM is shut down. The count of 1 shows that each
        // reference taken on doc during the test was given back; tables are locals of the test
        // body and are gone by now.
        releaseDocument();
        EXPECT_EQ(doc.refs(), 1u);
        CoUninitialize();
    }

    // The image the document above must give, as the golden file holds it.
    static QByteArray expectedImage()
    {
        // A golden file that cannot be opened gives an empty array, which then fails the
        // comparison with the built image.
        QFile golden(QString::fromUtf8(FILES_GOLDEN) + QStringLiteral("/SCN_LST.DAT"));
        return golden.open(QIODevice::ReadOnly) ? golden.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    FilesTestDoc doc;
};

// The image built from the document and the local presets, byte for byte,
// and what reading it back gives: flags widened, a 40-byte name kept whole,
// the missing preset file changed against the device's zero digest.
TEST_F(SceneTableTest, BuildsTheSceneListAndReadsItBack)
{
    CCreateSceneTable table(QStringLiteral("RLQ-8"), kSceneDevice, kSceneUnit, kSlots);
    QString digest;
    // Asking for the digest before any image is built succeeds and gives an empty text.
    EXPECT_TRUE(table.getTableMd5(digest));
    EXPECT_TRUE(digest.isEmpty());
    ASSERT_TRUE(table.createTable(dir.path()));
    // With four slots this is 204 + 4 * 180 = 924 bytes; empty slots take up a full record too.
    EXPECT_EQ(table.image().size(), CCreateSceneTable::kFixedLength + CCreateSceneTable::kRecordLength * int(kSlots));
    EXPECT_EQ(table.image().toHex(), expectedImage().toHex());
    ASSERT_TRUE(table.getTableMd5(digest));
    EXPECT_EQ(digest, QString::fromLatin1(md5(expectedImage()).toHex().toUpper()));

    ASSERT_TRUE(table.readTable(table.image().constData(), int(table.image().size())));
    // Slots 1 and 3 are empty and the third scene lies beyond the table, so the list is shorter
    // than the slot count. The second entry therefore has number 2, not 1.
    ASSERT_EQ(table.devScenes().size(), 2);
    const tagKXSCN* first = table.devScenes().at(0)->record();
    const tagKXSCN* second = table.devScenes().at(1)->record();
    EXPECT_EQ(guidToString(first->id), kGuid0);
    EXPECT_EQ(first->flags, 0x30003u);
    EXPECT_EQ(wideToString(first->label), QStringLiteral("Opening"));
    EXPECT_EQ(second->no, 2u);
    EXPECT_EQ(second->flags, 0x1u);
    EXPECT_EQ(wideToString(second->label), QString::fromLatin1(kLongName.left(40)));

    QStringList changed, added, removed;
    table.getChangedFiles(changed);
    table.getNewFiles(added);
    table.getRemovedFiles(removed);
    // The kind 2 item "x" has no local file either, yet it is not listed, since the image has no
    // place for it.
    EXPECT_EQ(changed, QStringList({QStringLiteral("1/") + kGuid1}));
    EXPECT_TRUE(added.isEmpty());
    EXPECT_TRUE(removed.isEmpty());
}

// What a simulated device writes is what the suite builds: the golden
// image read and written again is the same bytes.
TEST_F(SceneTableTest, WrittenListMatchesTheBuiltImage)
{
    const QByteArray golden = expectedImage();
    QList<SceneListRecord> records;
    ASSERT_TRUE(readSceneList(golden.constData(), golden.size(), records));
    // Unlike devScenes, this reader returns the empty slots as well, which the writer needs to put
    // each record back in its place.
    ASSERT_EQ(records.size(), qsizetype(kSlots));
    EXPECT_EQ(writeSceneList(QStringLiteral("RLQ-8"), records).toHex(), golden.toHex());
}

TEST_F(SceneTableTest, FlagsReadBackWidened)
{
    const struct {
        quint16 f164, f166, f168;
        quint32 flags;
    } cases[] = {{1, 1, 1, 0x30003}, {0, 0, 1, 0x1}, {0, 1, 0, 0x20002}, {0, 0, 0, 0}};
    // f168 alone gives 0x1 and f166 alone 0x20002. All three give 0x30003, so f164 adds 0x10000 to
    // the other two.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        const QByteArray file =
            sceneFile("M", {sceneRecord(0, true, "n", {}, {}, kGuid0.toLatin1() + ".PST", {}, c.f164, c.f166, c.f168)});
        CCreateSceneTable table(QStringLiteral("M"), kSceneDevice, kSceneUnit, 1);
        ASSERT_TRUE(table.readTable(file.constData(), int(file.size())));
        ASSERT_EQ(table.devScenes().size(), 1);
        EXPECT_EQ(table.devScenes().at(0)->record()->flags, c.flags);
    }
}

TEST_F(SceneTableTest, RejectsMalformedDeviceFiles)
{
    const QByteArray good = sceneFile("M", {sceneRecord(0, true, "n", {}, {}, kGuid0.toLatin1() + ".PST"),
                                            sceneRecord(1, true, "no kind 1 file", "x.PST")});
    // Copies the good file and replaces one byte, so each case differs from a readable file in a
    // single place.
    auto changed = [&](int at, char value) {
        QByteArray bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // Headers start at 0 (list), 40 (table) and 164 (items). Their numbers are big-endian, so
    // offsets 27, 31, 35 and 39 are the low bytes of version, format, count and size. Offset 36 is
    // the top byte of the size: 0x7F there turns 84 into 0x7F000054, far past the end of the file.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"list size off by one", changed(39, char(good.at(39) + 1))},
        {"one byte more", good + QByteArray(1, '\0')},
        {"cut short", good.left(good.size() - 1)},
        {"list tag", changed(1, 'X')},
        {"list version", changed(27, 2)},
        {"table format", changed(40 + 31, 101)},
        {"table size beyond the file", changed(40 + 36, 0x7F)},
        {"item tag", changed(164, 'X')},
        {"item record size", changed(164 + 39, char(181))},
        {"item count beyond the data", changed(164 + 35, 3)},
        {"header only", good.left(40)},
        {"nothing", QByteArray()},
    };
    CCreateSceneTable table(QStringLiteral("M"), kSceneDevice, kSceneUnit, 2);
    ASSERT_TRUE(table.readTable(good.constData(), int(good.size())));
    EXPECT_EQ(table.devScenes().size(), 1); // the record without a kind 1 file is dropped
    // The dropped record still counts here: two digests stand against one scene.
    EXPECT_EQ(table.devDigests().size(), 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(table.readTable(c.bytes.constData(), int(c.bytes.size())));
        // A refused file leaves the scene count of the last good read in place.
        EXPECT_EQ(table.devScenes().size(), 1);
    }
}

// The device is the source: a scene with the same files is updated from the
// device, a scene only the document has goes, a scene only the device has
// comes with its items, and the files that differ are listed for reading.
TEST_F(SceneTableTest, MergesTheDeviceScenesIntoTheDocument)
{
    const QString unitPath = kSceneDevice + QLatin1Char('/') + kSceneUnit;
    CCreateSceneTable table(QStringLiteral("RLQ-8"), kSceneDevice, kSceneUnit, kSlots);
    ASSERT_TRUE(table.createTable(dir.path()));
    const QString guid3 = QStringLiteral("{00000000-1111-2222-3333-000000000003}");
    const QByteArray device = sceneFile(
        "RLQ-8",
        {
            sceneRecord(0, true, "Renamed", "presetA.PST", md5("changed"), kGuid0.toLatin1() + ".PST", md5("ctrl0")),
            sceneRecord(1, false),
            sceneRecord(2, false),
            sceneRecord(3, true, "New", {}, {}, guid3.toLatin1() + ".PST", md5("new")),
        });
    ASSERT_TRUE(table.readTable(device.constData(), int(device.size())));
    EXPECT_TRUE(table.updateScenes());
    // The kind 1 file of slot 0 is missing from the list because its digest matches the local
    // "ctrl0". presetA holds "sgpr" locally, and the new scene has no local file at all.
    EXPECT_EQ(table.filesToRead(), QStringList({QStringLiteral("3/presetA"), QStringLiteral("1/") + guid3}));

    const QList<FilesTestDoc::Scene>& scenes = doc.scenesOf(unitPath);
    ASSERT_EQ(scenes.size(), 3);
    EXPECT_EQ(scenes.at(0).name, QStringLiteral("Renamed"));
    // The record's three flag words are zero, so the document's 0x10000 is overwritten.
    EXPECT_EQ(scenes.at(0).flags, 0u);
    EXPECT_EQ(guidToString(scenes.at(1).id), kGuid2); // beyond the slots: untouched
    EXPECT_EQ(guidToString(scenes.at(2).id), guid3);
    EXPECT_EQ(scenes.at(2).no, 3u);
    // The item's text is the file name without ".PST"; the empty kind 3 field adds no item.
    EXPECT_EQ(scenes.at(2).items, (QList<QPair<quint32, QString>>{{1, guid3}}));
}

// After the merge, the project's scenes come back as the table found them:
// the renamed one renamed back, the dropped one with its presets, the new
// one gone.
TEST_F(SceneTableTest, RestoresTheProjectsScenesAfterAMerge)
{
    const QString unitPath = kSceneDevice + QLatin1Char('/') + kSceneUnit;
    // Sorts both items and scenes, so the comparison does not depend on the order in which a
    // restore puts them back. The text covers id, slot, name and items, not the flags.
    const auto describe = [this, &unitPath] {
        QStringList out;
        for (const FilesTestDoc::Scene& scene : doc.scenesOf(unitPath)) {
            QStringList items;
            for (const auto& item : scene.items)
                items.append(QString::number(item.first) + QLatin1Char(':') + item.second);
            items.sort();
            out.append(guidToString(scene.id) + QLatin1Char(' ') + QString::number(scene.no) + QLatin1Char(' ')
                       + scene.name + QLatin1Char(' ') + items.join(QLatin1Char(',')));
        }
        out.sort();
        return out;
    };
    const QStringList before = describe();
    CCreateSceneTable table(QStringLiteral("RLQ-8"), kSceneDevice, kSceneUnit, kSlots);
    ASSERT_TRUE(table.createTable(dir.path()));
    // Slots 1 and 2 have no record here at all, where the test above marks them as not stored.
    const QByteArray device = sceneFile(
        "RLQ-8",
        {
            sceneRecord(0, true, "Renamed", "presetA.PST", md5("changed"), kGuid0.toLatin1() + ".PST", md5("ctrl0")),
            sceneRecord(3, true, "New", {}, {}, QByteArray("{00000000-1111-2222-3333-000000000003}.PST"), md5("new")),
        });
    ASSERT_TRUE(table.readTable(device.constData(), int(device.size())));
    ASSERT_TRUE(table.updateScenes());
    // Without a visible change by the merge, the comparison after the restore would prove nothing.
    ASSERT_NE(describe(), before);

    EXPECT_TRUE(table.restoreScenes());
    EXPECT_EQ(describe(), before);
}

TEST_F(SceneTableTest, NoSlotsGiveTheBareImage)
{
    CCreateSceneTable table(QStringLiteral("RLQ-8"), kSceneDevice, kSceneUnit, 0);
    ASSERT_TRUE(table.createTable(dir.path()));
    // The item header keeps the record size of 180 even with a count of 0, and the list size is
    // the bare 40 + 84 + 40 = 164.
    EXPECT_EQ(table.image(), testChunk("_SCN_LST_", 1, 164) + testChunk("_SCN_TBL_", 1, 84) + testPadded("RLQ-8", 84)
                                 + testChunk("_SCN_ITEM_", 0, 180));
    ASSERT_TRUE(table.readTable(table.image().constData(), int(table.image().size())));
    EXPECT_TRUE(table.devScenes().isEmpty());
}

TEST_F(SceneTableTest, KeepsThePreviousImageWhenTheDocumentFails)
{
    CCreateSceneTable table(QStringLiteral("RLQ-8"), kSceneDevice, kSceneUnit, kSlots);
    ASSERT_TRUE(table.createTable(dir.path()));
    // The first build succeeded, so a failing scene list must leave that image complete, not empty
    // or half built.
    doc.failSceneLists = true;
    EXPECT_FALSE(table.createTable(dir.path()));
    EXPECT_EQ(table.image(), expectedImage());
}
