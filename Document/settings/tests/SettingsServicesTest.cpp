// The preferences, the clock and the log setup as clients reach them: through
// the document's keyed reads and writes and its event list.

#include "DocTestSupport.h"

#include "ClockGuids.h"
#include "ClockSetup.h"
#include "GuidPath.h"
#include "KXData.h"
#include "LogGuids.h"
#include "PreferenceGuids.h"
#include "RecordRoutines.h"

#include <QFile>

#include <cstring>

namespace {

// Each test starts from a new ordinary document with no servers registered. It reads a record
// through the services interface, alters it, writes it back and checks what the sinks noted. Notes
// pile up in a sink, so a test clears them before it looks at the next write. Calls on services
// state the record size, while the event list's Get takes none and fills a KXRecordArea.
class SettingsServices : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        registerServers(Servers::None);
        createDocument(Core::Ordinary);
    }
};

TEST_F(SettingsServices, PreferencesAreReadAndWrittenByKey)
{
    const int size = int(kxPrefRecordSize);
    tagKXPREFERENCE pref{};
    // The record is input as well as output: its kind picks the preference that Get fills in.
    pref.kind = DocGuid::AutoSaveMinutes;
    ASSERT_EQ(services->Get(&DocGuid::AppPreference, nullptr, size, &pref), S_OK);
    EXPECT_EQ(pref.value.value.u32, 30u);

    pref.value.value.u32 = 12;
    ASSERT_EQ(services->Set(&DocGuid::AppPreference, DocPath("p").record(), size, &pref), S_OK);
    // The event carries the key the write was made under, not the kind of the preference inside
    // the record.
    ASSERT_EQ(sink1.events(), QStringList{text(DocGuid::AppPreference)});
    EXPECT_EQ(sink1.notes[0].path, "p");
    EXPECT_EQ(sink1.notes[0].size, size);
    EXPECT_EQ(sink1.notes[0].data, QByteArray(reinterpret_cast<const char*>(&pref), size));
    EXPECT_EQ(sink2.notes.size(), 1);
    // The settings file is expected on disk as soon as Set returns, with no save call in between.
    EXPECT_TRUE(QFile::exists(documents + "/SORVEK/Tarnel/Setting.xml"));

    KXPrefData list;
    // Even the list read is given the size of one preference.
    ASSERT_EQ(services->Get(&DocGuid::AppPreferences, nullptr, size, list.list()), S_OK);
    EXPECT_EQ(list.count(), 26u);

    // A list write is announced once, with the record size of one preference.
    tagKXPREFERENCE items[] = {pref};
    // The copied item still has AutoSaveMinutes as its kind, so this write moves the same
    // preference from 12 to 13.
    items[0].value.value.u32 = 13;
    tagKXPREFERENCES write{1, items};
    sink1.notes.clear();
    ASSERT_EQ(services->Set(&DocGuid::AppPreferences, DocPath("l").record(), size, &write), S_OK);
    ASSERT_EQ(sink1.events(), QStringList{text(DocGuid::AppPreferences)});
    EXPECT_EQ(sink1.notes[0].size, size);
    // Reading by the single key shows that both keys reach the same stored value.
    ASSERT_EQ(services->Get(&DocGuid::AppPreference, nullptr, size, &pref), S_OK);
    EXPECT_EQ(pref.value.value.u32, 13u);

    // A failed write announces nothing.
    sink1.notes.clear();
    // The key and the size are right here; the kind alone, which names no preference, makes the
    // write fail.
    pref.kind = DocGuid::Clock;
    EXPECT_EQ(services->Set(&DocGuid::AppPreference, nullptr, size, &pref), E_FAIL);
    EXPECT_EQ(services->Get(&DocGuid::MeterPreference, nullptr, size, &pref), E_FAIL);
    EXPECT_TRUE(sink1.notes.isEmpty());
}

TEST_F(SettingsServices, TheClockIsReadAndWrittenByKeyOnly)
{
    const int size = int(kxClockRecordSize);
    tagKXCLOCK clock{};
    ASSERT_EQ(services->Get(&DocGuid::Clock, nullptr, size, &clock), S_OK);
    tagKXCLOCK expected{};
    // The untouched document must answer with the same bytes as a clock setup built on its own.
    CClockSetup(nullptr).getClock(&expected);
    EXPECT_EQ(std::memcmp(&clock, &expected, sizeof clock), 0);

    clock.flags = 2;
    clock.hour = 7;
    ASSERT_EQ(services->Set(&DocGuid::Clock, DocPath("c").record(), size, &clock), S_OK);
    // Announced again when nothing changes.
    ASSERT_EQ(services->Set(&DocGuid::Clock, DocPath("c").record(), size, &clock), S_OK);
    ASSERT_EQ(sink1.notes.size(), 2);
    EXPECT_EQ(sink1.notes[1].event, text(DocGuid::Clock));
    EXPECT_EQ(sink1.notes[1].path, "c");
    EXPECT_EQ(sink1.notes[1].data, QByteArray(reinterpret_cast<const char*>(&clock), size));
    tagKXCLOCK back{};
    ASSERT_EQ(services->Get(&DocGuid::Clock, nullptr, size, &back), S_OK);
    EXPECT_EQ(back.hour, 7);

    sink1.notes.clear();
    EXPECT_EQ(services->Set(&DocGuid::Clock, nullptr, size, nullptr), E_FAIL);
    // The size must match exactly: one byte less is refused.
    EXPECT_EQ(services->Get(&DocGuid::Clock, nullptr, size - 1, &back), E_FAIL);
    EXPECT_TRUE(sink1.notes.isEmpty());
    KXRecordArea area{};
    EXPECT_EQ(list->Get(&DocGuid::Clock, nullptr, area.bytes), E_FAIL);
}

TEST_F(SettingsServices, TheLogSetupIsAnsweredByTheRoot)
{
    const int size = int(kxLogSetupRecordSize);
    tagKXLOGSETUP setup{};
    ASSERT_EQ(services->Get(&DocGuid::LogSetup, nullptr, size, &setup), S_OK);
    EXPECT_EQ(setup.delDay, 3u);
    EXPECT_EQ(setup.filter, 15u);
    EXPECT_EQ(wideToString(setup.folder), documents);

    // The folder string from Get belongs to the caller, so it is freed before the pointer is
    // replaced. The new string goes with freeLogSetupRecord below.
    CoTaskMemFree(setup.folder);
    setup.folder = toWideString("/logs");
    setup.enable = 1;
    ASSERT_EQ(services->Set(&DocGuid::LogSetup, DocPath("s").record(), size, &setup), S_OK);
    ASSERT_EQ(sink1.events(), QStringList{text(DocGuid::LogSetup)});
    EXPECT_EQ(sink1.notes[0].size, size);
    freeLogSetupRecord(&setup);

    // The event list reaches the same record, whatever the path.
    KXRecordArea area{};
    ASSERT_EQ(list->BeginUpdate(0), S_OK);
    ASSERT_EQ(list->Get(&DocGuid::LogSetup, DocPath("any/path").record(), area.bytes), S_OK);
    ASSERT_EQ(list->EndUpdate(), S_OK);
    auto* got = reinterpret_cast<tagKXLOGSETUP*>(area.bytes);
    EXPECT_EQ(got->enable, 1);
    EXPECT_EQ(wideToString(got->folder), "/logs");
    // This read returned a folder string of its own, apart from the one freed above.
    freeLogSetupRecord(got);

    // A size above the record's is refused as well.
    EXPECT_EQ(services->Get(&DocGuid::LogSetup, nullptr, size + 4, area.bytes), E_FAIL);
}

} // namespace
