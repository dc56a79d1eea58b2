// The preference store: its three sets, list and single writes, and the
// user's settings file.

#include "ClockGuids.h"
#include "GuidPath.h"
#include "KXData.h"
#include "Preference.h"
#include "PreferenceData.h"
#include "PreferenceGuids.h"
#include "PrmValue.h"
#include "SafeXml.h"
#include "TestPaths.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <utility>

namespace {

// Kinds from the three sets. Their upper-case texts are the keys, so in the editor's set
// sliderMode ("{3183...") comes before knobMode ("{68C8...").
const GUID autoSaveMinutes = kxGuid("{5E539E81-313C-4B78-9ECF-C6C05E8BF04F}");
const GUID startupChoice = kxGuid("{76D6DA72-15C6-42EF-8586-0975390D21AA}");
const GUID libraryFolder = kxGuid("{8CC679DE-E4DA-40B7-95E6-32751C2375D4}");
const GUID recentProject1 = kxGuid("{326267D2-C0B6-44FB-A608-30BC5A2D54B0}");
const GUID knobMode = kxGuid("{68C802D4-63C7-4107-BC55-E9BD74801826}");
const GUID sliderMode = kxGuid("{318356E9-79FE-4C14-828D-E65DF7C856D5}");
const GUID meterRequestTime = kxGuid("{3AC53ED3-D4C4-4C64-B961-A0E0CFB282EF}");

QString fixture(const char* name)
{
    return QString::fromUtf8(TARNEL_DOC_SETTINGS_FIXTURES) + QLatin1Char('/') + QLatin1String(name);
}

// A file that is missing or cannot be opened reads as empty, so a match with non-empty bytes also
// proves that the file is there.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Stores the value through the 32-bit member whatever the type is. The narrower types share its
// low bytes on a little-endian machine: 40000 is 0x9C40 and fits the low two. Not for text, whose
// pointer would stay unset.
tagKXPREFERENCE numberRecord(const GUID& kind, DWORD type, DWORD value)
{
    tagKXPREFERENCE r{};
    r.kind = kind;
    r.value.type = type;
    r.value.value.u32 = value;
    return r;
}

class PreferenceStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The closing slash is needed, because the file name is simply appended. The folder does
        // not exist yet, so a test that saves also shows that the store creates it.
        folder = dir.filePath("SORVEK/Tarnel") + "/";
        settings = folder + "Setting.xml";
    }

    // A second store on the same folder acts as the next start of the program: the tests find
    // saved values in it without calling loadSettings.
    std::unique_ptr<PreferenceData> makeStore() { return std::make_unique<PreferenceData>(folder); }

    void putSettings(const char* fixtureName)
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        // QFile::copy refuses to overwrite, so a file from an earlier round has to go first.
        QFile::remove(settings);
        ASSERT_TRUE(QFile::copy(fixture(fixtureName), settings));
    }

    // The preference's record; the holder frees its text.
    static KXPrefInfo get(PreferenceData& store, const GUID& single, const GUID& kind)
    {
        KXPrefInfo info;
        EXPECT_EQ(store.Get(&single, guidToString(kind), info.record()), S_OK) << qPrintable(guidToString(kind));
        return KXPrefInfo(*info.record());
    }
    static DWORD number(PreferenceData& store, const GUID& single, const GUID& kind)
    {
        // Reads all 32 bits whatever the type is, so for a narrower value it also checks that the
        // upper bytes are zero.
        return get(store, single, kind).record()->value.value.u32;
    }
    static QString text(PreferenceData& store, const GUID& kind)
    {
        // The temporary record lives until the end of the full expression, long enough for
        // wideToString to copy the text before its holder frees it. Looks only in the
        // application's set.
        return wideToString(get(store, DocGuid::AppPreference, kind).record()->value.value.str);
    }

    QTemporaryDir dir;
    QString folder;
    QString settings;
};

TEST_F(PreferenceStore, DefaultsHoldWithoutASettingsFile)
{
    auto store = makeStore();
    KXPrefInfo minutes = get(*store, DocGuid::AppPreference, autoSaveMinutes);
    EXPECT_EQ(minutes.record()->value.type, KXPrmType::UInt32);
    EXPECT_EQ(minutes.record()->value.value.u32, 30u);
    KXPrefInfo library = get(*store, DocGuid::AppPreference, libraryFolder);
    EXPECT_EQ(library.record()->value.type, KXPrmType::Text);
    // The folder is passed in with a closing slash, and the default library path is the same
    // folder without it.
    EXPECT_EQ(wideToString(library.record()->value.value.str), QDir::cleanPath(folder));
    EXPECT_FALSE(wideToString(library.record()->value.value.str).endsWith('/'));
    EXPECT_EQ(number(*store, DocGuid::EditorPreference, sliderMode), 0u);
    EXPECT_EQ(number(*store, DocGuid::MeterPreference, meterRequestTime), 150u);

    struct Set {
        GUID listType;
        ULONG count;
        const char* firstKey;
    };
    // Adding a preference to a set changes its count here and in SavedFileListsTheSetsInKeyOrder,
    // and its first key as well if the new GUID text sorts lowest.
    const Set sets[] = {{DocGuid::AppPreferences, 26, "{07C21E45-146E-4E15-A997-F76734B5E209}"},
                        {DocGuid::EditorPreferences, 2, "{318356E9-79FE-4C14-828D-E65DF7C856D5}"},
                        {DocGuid::MeterPreferences, 9, "{00437D02-F85F-4DC1-85A0-B43C74239141}"}};
    for (const Set& s : sets) {
        SCOPED_TRACE(s.firstKey);
        KXPrefData list;
        ASSERT_EQ(store->GetList(&s.listType, QString(), list.list()), S_OK);
        ASSERT_EQ(list.count(), s.count);
        EXPECT_EQ(guidToString(list.items()[0].kind), s.firstKey);
        for (ULONG i = 1; i < list.count(); ++i)
            EXPECT_LT(guidToString(list.items()[i - 1].kind), guidToString(list.items()[i].kind));
    }
    // Reading never writes.
    EXPECT_EQ(store->saveCount(), 0);
    EXPECT_FALSE(QFile::exists(settings));
}

TEST_F(PreferenceStore, SingleWritesSaveEachTimeAndListsOnce)
{
    // The path names the preference and the record repeats its kind. The two must agree, or the
    // write is refused.
    auto store = makeStore();
    tagKXPREFERENCE record = numberRecord(autoSaveMinutes, KXPrmType::UInt32, 10);
    GUID change = GUID_NULL;
    ASSERT_EQ(store->Set(&DocGuid::AppPreference, guidToString(autoSaveMinutes), &record, &change), S_OK);
    EXPECT_EQ(change, DocGuid::AppPreference);
    EXPECT_EQ(store->saveCount(), 1);
    // Set again without a place for the change: a null pointer is accepted, and the write is saved
    // and counted just the same.
    record.value.value.u32 = 11;
    ASSERT_EQ(store->Set(&DocGuid::AppPreference, guidToString(autoSaveMinutes), &record, nullptr), S_OK);
    EXPECT_EQ(store->saveCount(), 2);

    // Ten records, written once.
    const char* const kinds[] = {"{7AF1B0E0-B498-4775-A84F-273DDEBA2E98}", "{5E539E81-313C-4B78-9ECF-C6C05E8BF04F}",
                                 "{76D6DA72-15C6-42EF-8586-0975390D21AA}", "{7624C1F8-2F06-4783-994C-9C84D99CC70A}",
                                 "{30F439C8-B27B-4A45-8E4F-6F92E92B6DD2}", "{CD0B2D26-2072-4361-BC60-B44F6929767E}",
                                 "{A5946B23-317D-4A42-8DFC-1BFE68F89626}", "{07C21E45-146E-4E15-A997-F76734B5E209}",
                                 "{497FFD37-0113-4CD8-8A37-37EF31813DCD}", "{579D8FEB-70AF-4948-B329-B9A74869DAA9}"};
    // Each record's value is its index, which gives the numbers checked after rereading:
    // autoSaveMinutes is at index 1 and startupChoice at index 2.
    tagKXPREFERENCE items[10]{};
    for (int i = 0; i < 10; ++i) {
        GUID kind{};
        ASSERT_TRUE(stringToGuid(kinds[i], kind));
        items[i] = numberRecord(kind, KXPrmType::UInt32, DWORD(i));
    }
    // The list only points at the array on the stack, so the store has to take the values out
    // during the call.
    tagKXPREFERENCES list{10, items};
    change = GUID_NULL;
    ASSERT_EQ(store->setList(&DocGuid::AppPreferences, &list, &change), S_OK);
    EXPECT_EQ(change, DocGuid::AppPreferences);
    EXPECT_EQ(store->saveCount(), 3);

    // The file holds what the store holds.
    auto reread = makeStore();
    EXPECT_EQ(number(*reread, DocGuid::AppPreference, autoSaveMinutes), 1u);
    EXPECT_EQ(number(*reread, DocGuid::AppPreference, startupChoice), 2u);
    // Loading a file is not counted as a save.
    EXPECT_EQ(reread->saveCount(), 0);
}

TEST_F(PreferenceStore, ABadRecordInAListKeepsTheOnesBeforeItAndDoesNotSave)
{
    auto store = makeStore();
    const GUID stranger = kxGuid("{0D15EA5E-0000-4000-8000-000000000001}");
    // The unknown kind stands third, so two records are applied before the stop, and knobMode,
    // which belongs to the editor's set, is not reached.
    tagKXPREFERENCE items[] = {
        numberRecord(autoSaveMinutes, KXPrmType::UInt32, 1), numberRecord(startupChoice, KXPrmType::UInt32, 0),
        numberRecord(stranger, KXPrmType::UInt32, 2), numberRecord(knobMode, KXPrmType::UInt32, 3)};
    tagKXPREFERENCES list{4, items};
    GUID change = GUID_NULL;
    EXPECT_EQ(store->setList(&DocGuid::AppPreferences, &list, &change), E_FAIL);
    // The change and the save both depend on the whole list succeeding. The first two values are
    // therefore in memory but not on disk, and a caller that goes by the change is told nothing
    // about them.
    EXPECT_EQ(change, GUID_NULL);
    EXPECT_EQ(store->saveCount(), 0);
    EXPECT_FALSE(QFile::exists(settings));
    EXPECT_EQ(number(*store, DocGuid::AppPreference, autoSaveMinutes), 1u);
    EXPECT_EQ(number(*store, DocGuid::AppPreference, startupChoice), 0u);

    // Other refusals: a record of another kind than the path names, a type
    // that is not the store's, a single type given to setList.
    tagKXPREFERENCE other = numberRecord(startupChoice, KXPrmType::UInt32, 9);
    EXPECT_EQ(store->Set(&DocGuid::AppPreference, guidToString(autoSaveMinutes), &other, nullptr), E_FAIL);
    EXPECT_EQ(store->Set(&DocGuid::Clock, guidToString(startupChoice), &other, nullptr), E_FAIL);
    EXPECT_EQ(store->setList(&DocGuid::AppPreference, &list, nullptr), E_FAIL);
    EXPECT_EQ(number(*store, DocGuid::AppPreference, startupChoice), 0u);
    EXPECT_EQ(store->saveCount(), 0);

    // With a count of 0 the null array is not an error, and the change is still reported.
    tagKXPREFERENCES empty{0, nullptr};
    EXPECT_EQ(store->setList(&DocGuid::MeterPreferences, &empty, &change), S_OK);
    EXPECT_EQ(change, DocGuid::MeterPreferences);
}

// Each value is written with its type's signedness and read back the same way,
// so values past the signed range of their width survive.
TEST_F(PreferenceStore, ValuesAtTheirLimitsRoundTripThroughTheirText)
{
    // The number is a signed LONG, so unsigned values past its range are given by their bit
    // pattern: -1 stands for 4294967295 and INT_MIN for 2147483648.
    struct Case {
        DWORD type;
        LONG number;
        const char* text;
    };
    const Case cases[] = {
        {KXPrmType::Int8, -128, "-128"},
        {KXPrmType::Int8, 127, "127"},
        {KXPrmType::Int16, -32768, "-32768"},
        {KXPrmType::Int16, 32767, "32767"},
        {KXPrmType::Int32, INT_MIN, "-2147483648"},
        {KXPrmType::Int32, INT_MAX, "2147483647"},
        {KXPrmType::UInt8, 128, "128"},
        {KXPrmType::UInt8, 255, "255"},
        {KXPrmType::UInt16, 32768, "32768"},
        {KXPrmType::UInt16, 65535, "65535"},
        {KXPrmType::UInt32, INT_MIN, "2147483648"},
        {KXPrmType::UInt32, -1, "4294967295"},
        {KXPrmType::Bits8, 255, "255"},
        {KXPrmType::Bits16, 65535, "65535"},
        {KXPrmType::Bits32, -1, "4294967295"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The type has to be in the value before setPrmValue runs, which is given only a number
        // and a text.
        KXPRM_VAL written{c.type, 0, {}};
        setPrmValue(&written, c.number, QString());
        const QString text = Preference::valueText(written);
        EXPECT_EQ(text, c.text);
        KXPRM_VAL read{c.type, 0, {}};
        // The text does not tell its own width or sign, so the type is passed along: "4294967295"
        // must come back as the same 32 bits as -1.
        setPrmValue(&read, Preference::numberFromText(c.type, text), QString());
        EXPECT_EQ(comparePrmVal(&written, &read), 0);
    }
}

TEST_F(PreferenceStore, UnsignedValuesSurviveTheSettingsFile)
{
    struct Case {
        GUID kind;
        GUID single;
        DWORD type;
        DWORD value;
    };
    // Each value lies past the signed range of its type, so reading it as signed would change it:
    // 200 in 8 bits would become -56, and 40000 in 16 bits -25536.
    const Case cases[] = {
        {autoSaveMinutes, DocGuid::AppPreference, KXPrmType::UInt32, 0xFFFFFFFFu},
        {knobMode, DocGuid::EditorPreference, KXPrmType::UInt32, 0x80000000u},
        {sliderMode, DocGuid::EditorPreference, KXPrmType::UInt16, 40000},
        {meterRequestTime, DocGuid::MeterPreference, KXPrmType::UInt8, 200},
    };
    {
        // This store is gone before the next one is made, so the values checked below can only
        // come from the file.
        auto store = makeStore();
        for (const Case& c : cases) {
            tagKXPREFERENCE r = numberRecord(c.kind, c.type, c.value);
            ASSERT_EQ(store->Set(&c.single, guidToString(c.kind), &r, nullptr), S_OK);
        }
    }
    auto reread = makeStore();
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(guidToString(c.kind)));
        EXPECT_EQ(number(*reread, c.single, c.kind), c.value);
    }
}

TEST_F(PreferenceStore, SavedFileListsTheSetsInKeyOrder)
{
    auto store = makeStore();
    // Saves without any change made first, so the file holds the plain defaults.
    ASSERT_EQ(store->saveSettings(), S_OK);
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(contents(settings)));
    EXPECT_EQ(doc.doctype().name(), "Tarnel");
    const QDomElement root = doc.documentElement();
    EXPECT_EQ(root.tagName(), "Settings");
    // Collects the name and preference count of each set, so one comparison covers their order,
    // their names and their sizes.
    QStringList groups;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        groups << QString("%1:%2").arg(e.tagName()).arg(e.elementsByTagName("Preference").count());
    EXPECT_EQ(groups, QStringList({"App:26", "Editor:2", "Meter:9"}));
    const QDomElement first = root.firstChildElement("App").firstChildElement("Preference");
    // The same key that GetList gives first for this set: file and list share one order.
    EXPECT_EQ(first.attribute("ID"), "{07C21E45-146E-4E15-A997-F76734B5E209}");
    EXPECT_EQ(first.attribute("Type"), "6");
    EXPECT_EQ(first.attribute("Value"), "0");
}

TEST_F(PreferenceStore, AFileWithOnlyTheEditorSetChangesOnlyTheEditor)
{
    putSettings("settings-editor-only.xml");
    auto store = makeStore();
    // Called for its result. A set that the file leaves out is no error, and the application and
    // meter values below stay at their defaults of 30 and 150.
    EXPECT_EQ(store->loadSettings(), S_OK);
    EXPECT_EQ(number(*store, DocGuid::EditorPreference, knobMode), 2u);
    EXPECT_EQ(number(*store, DocGuid::EditorPreference, sliderMode), 1u);
    EXPECT_EQ(number(*store, DocGuid::AppPreference, autoSaveMinutes), 30u);
    EXPECT_EQ(number(*store, DocGuid::MeterPreference, meterRequestTime), 150u);
}

TEST_F(PreferenceStore, ReadingKeepsEachPreferencesTypeAndStopsAtAnUnknownOne)
{
    putSettings("settings-mixed.xml");
    auto store = makeStore();
    // The failure does not undo what was read before the unknown ID, so a store may hold part of a
    // file after E_FAIL.
    EXPECT_EQ(store->loadSettings(), E_FAIL);
    // A text given to a number preference gives 0; a number given to a text
    // preference empties it; both keep their own types.
    KXPrefInfo minutes = get(*store, DocGuid::AppPreference, autoSaveMinutes);
    EXPECT_EQ(minutes.record()->value.type, KXPrmType::UInt32);
    EXPECT_EQ(minutes.record()->value.value.u32, 0u);
    EXPECT_EQ(text(*store, libraryFolder), QString());
    EXPECT_EQ(number(*store, DocGuid::AppPreference, startupChoice), 0u);
    // After the unknown ID nothing more is read.
    EXPECT_EQ(number(*store, DocGuid::AppPreference, DocGuid::AutoSaveOn), 0u);
    EXPECT_EQ(number(*store, DocGuid::MeterPreference, meterRequestTime), 150u);
}

TEST_F(PreferenceStore, AnUnreadFileIsPutAsideBeforeItIsReplaced)
{
    // The second file is well-formed XML that fails only at an unknown ID, as the test above
    // shows. It is put aside like the damaged one, because saving over it would lose the entries
    // that were not read.
    for (const char* name : {"settings-damaged.xml", "settings-mixed.xml"}) {
        SCOPED_TRACE(name);
        // The copy from the round before would block the save, as the end of this test shows.
        QFile::remove(settings + ".damaged");
        putSettings(name);
        const QByteArray original = contents(settings);
        auto store = makeStore();
        EXPECT_EQ(store->loadSettings(), E_FAIL);
        // Loading leaves the file as it is; only the first save after a failed load moves it.
        EXPECT_EQ(contents(settings), original);

        tagKXPREFERENCE r = numberRecord(knobMode, KXPrmType::UInt32, 4);
        ASSERT_EQ(store->Set(&DocGuid::EditorPreference, guidToString(knobMode), &r, nullptr), S_OK);
        EXPECT_EQ(contents(store->setAsidePath()), original);
        EXPECT_NE(contents(settings), original);
        // The replacement is a complete file that the next store reads without failure.
        EXPECT_EQ(makeStore()->loadSettings(), S_OK);
    }

    // A copy put aside earlier is not replaced: the save waits instead.
    putSettings("settings-damaged.xml");
    const QByteArray damaged = contents(settings);
    // The copy left by the last round of the loop, which is the mixed file and so differs from the
    // damaged one just put in place.
    const QByteArray earlier = contents(settings + ".damaged");
    auto store = makeStore();
    tagKXPREFERENCE r = numberRecord(knobMode, KXPrmType::UInt32, 5);
    // Succeeds although nothing reaches the disk: the new value is kept in memory, and only
    // saveCount shows that the save did not happen.
    EXPECT_EQ(store->Set(&DocGuid::EditorPreference, guidToString(knobMode), &r, nullptr), S_OK);
    EXPECT_EQ(store->saveCount(), 0);
    EXPECT_EQ(contents(settings), damaged);
    EXPECT_EQ(contents(settings + ".damaged"), earlier);
    EXPECT_EQ(number(*store, DocGuid::EditorPreference, knobMode), 5u);
}

TEST_F(PreferenceStore, AFileNestedTooDeepOrHoldingTooMuchIsReadAsDamaged)
{
    // All three variants grow out of a file that loads without failure, so each one fails only for
    // the limit it breaks.
    const QByteArray readable = contents(fixture("settings-editor-only.xml"));
    QByteArray deep = readable;
    // Goes in just before the root's closing tag. The root is one level itself, so the innermost
    // element lies one level deeper than maxXmlDepth.
    deep.insert(readable.lastIndexOf("</Settings>"),
                QByteArray("<e>").repeated(maxXmlDepth) + QByteArray("</e>").repeated(maxXmlDepth));
    // White space after the root element is still well-formed XML, so only the size is wrong.
    const QByteArray large = readable + QByteArray(maxXmlSize, ' ');
    // Small in bytes, but its DOM would take hundreds of times that.
    QByteArray many = readable;
    // As many elements as the node limit allows; those already in the file push the total over it.
    many.insert(readable.lastIndexOf("</Settings>"), QByteArray("<e/>").repeated(smallXmlLimits.nodes));
    for (const auto& [name, bytes] : {std::pair{"nested too deep", deep}, std::pair{"too large", large},
                                      std::pair{"more elements than any settings", many}}) {
        SCOPED_TRACE(name);
        QFile::remove(settings + ".damaged");
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
        // Closing flushes the bytes, so the store made next sees the complete file.
        file.close();
        auto store = makeStore();
        EXPECT_EQ(store->loadSettings(), E_FAIL);
        // The file this one is built from sets sliderMode to 1, so a 0 shows that nothing was
        // taken from it before the refusal.
        EXPECT_EQ(number(*store, DocGuid::EditorPreference, sliderMode), 0u);
        // Kept whole beside the settings the next change writes.
        tagKXPREFERENCE r = numberRecord(knobMode, KXPrmType::UInt32, 4);
        ASSERT_EQ(store->Set(&DocGuid::EditorPreference, guidToString(knobMode), &r, nullptr), S_OK);
        // Compared inside EXPECT_TRUE, which does not print the operands, so a failure does not
        // dump the whole file into the log.
        EXPECT_TRUE(contents(store->setAsidePath()) == bytes);
    }
}

TEST_F(PreferenceStore, WithoutADocumentsFolderChangesStayInMemory)
{
    // The braces matter: with round brackets this line would declare a function instead of an
    // object.
    PreferenceData store{QString()};
    EXPECT_TRUE(store.settingsPath().isEmpty());
    tagKXPREFERENCE r = numberRecord(knobMode, KXPrmType::UInt32, 1);
    // A change succeeds without a file to write, while an explicit saveSettings reports E_FAIL.
    // Code that has to know whether the values are on disk must ask for the save itself.
    EXPECT_EQ(store.Set(&DocGuid::EditorPreference, guidToString(knobMode), &r, nullptr), S_OK);
    EXPECT_EQ(store.saveCount(), 0);
    EXPECT_EQ(store.saveSettings(), E_FAIL);
    EXPECT_EQ(number(store, DocGuid::EditorPreference, knobMode), 1u);
    // The library's default is derived from the documents folder, so without one it is empty.
    EXPECT_EQ(text(store, libraryFolder), QString());
}

TEST_F(PreferenceStore, TextPreferencesAreCopiedNotShared)
{
    auto store = makeStore();
    tagKXPREFERENCE r{};
    r.kind = recentProject1;
    r.value.type = KXPrmType::Text;
    r.value.value.str = toWideString("/projects/b");
    ASSERT_EQ(store->Set(&DocGuid::AppPreference, guidToString(recentProject1), &r, nullptr), S_OK);
    // The caller's text is released before the store is read, so the first check passes only with
    // the store's own copy. The second check reads the text back from the file through a new
    // store.
    freePrefRecord(&r);
    EXPECT_EQ(text(*store, recentProject1), "/projects/b");
    EXPECT_EQ(text(*makeStore(), recentProject1), "/projects/b");
}

} // namespace
