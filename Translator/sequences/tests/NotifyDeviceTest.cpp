// A simulated device's own reports reach the document: calibration progress
// as device messages, its general texts and identify switch, and its alerts
// into the alert log and to the clients.

#include "SeqFixture.h"

#include <CommandGuids.h>
#include <DevSeqNotifyAlert.h>
#include <DevSeqNotifyCalib.h>
#include <DevSeqNotifyText.h>
#include <EventLogHost.h>
#include <GuidPath.h>

#include <QtEndian>

#include <vector>

namespace notify_device_test {

// Drives four notification sequences by letting the simulated device raise messages and comparing
// what the fake document collects in notes and received. SetUp registers one amplifier as index 4
// and puts both it and the main unit at status 3; tests lower one of the two to check a gate.
// Calibration, text and identify tests go through deliver, which empties both lists, sends the
// messages in order and checks the total. The alert test sends directly, because it also watches a
// log and a callback.
GUID guidOf(const char* text)
{
    GUID guid{};
    stringToGuid(QString::fromLatin1(text), guid);
    return guid;
}

const QString kUnitKey = QStringLiteral("{0B5F5D2E-7C41-4E8A-9D36-1F2A3B4C5D6E}");
const GUID kCalibZero = guidOf("{6D860D68-103E-4632-84A9-01C72CE2DE68}");
const GUID kCalibOther = guidOf("{E20A160A-CA6F-4F5D-A9C0-6C9770E4C185}");
const GUID kFlash = guidOf("{053F372A-E85A-4861-AC33-ABD450523760}");
const GUID kLastFs = guidOf("{75282A26-29F3-4688-831A-5E788A1343E9}");
const GUID kAlert = guidOf("{47F2DF9F-9466-44D3-9B35-63991F36AB0C}");

SimBlock calibReport(quint8 index, quint8 kind, quint32 status)
{
    return {SimParam::u8(index), SimParam::u8(kind), SimParam::u32(status)};
}

// One 68-byte alert entry; text and value fields as a device writes them.
QByteArray alertEntry(quint16 index, const QByteArray& text, quint16 level, quint16 textField = 36,
                      quint16 valueFields = 24)
{
    // Zero filling pads short texts and leaves the bytes not written below at 0. The offsets fit
    // together: the text starts at 4, and 4 + 36 = 40 is where the second length sits; the values
    // start at 44, and 44 + 24 = 68 is the end of the entry.
    QByteArray e(68, '\0');
    auto put16 = [&](int at, quint16 v) { qToBigEndian(v, e.data() + at); };
    auto put32 = [&](int at, quint32 v) { qToBigEndian(v, e.data() + at); };
    put16(0, index);
    put16(2, textField);
    // Replaces as many bytes as the text has, so the entry stays 68 bytes long. A text of 40
    // covers bytes 4 to 43, past its 36-byte field, which is why the length at 40 must be written
    // afterwards.
    e.replace(4, int(text.size()), text);
    put16(40, valueFields);
    put32(44, 0x01020304);
    put16(48, level);
    put32(52, 0x0A0B0C0D);
    put16(56, 0xFFFE);
    put16(58, 7);
    put16(60, 2026);
    e[62] = 12;
    e[63] = 17;
    e[65] = 11;
    e[66] = 30;
    e[67] = 59;
    return e;
}

class RecordingLog final : public EventLogHost {
public:
    HRESULT setLogSetup(int, const tagKXLOGSETUP*) override { return S_OK; }
    bool addAlertLog(const QString& path, const tagKXLOG* record) override
    {
        // The text is converted while the caller's record is still at hand. The struct copy holds
        // only the caller's pointer, so that is nulled next and later checks use the QString.
        entries.append({path, wideToString(record->text), *record});
        entries.last().record.text = nullptr;
        return true;
    }
    void finishLog() override {}
    [[nodiscard]] const AlertDataSet* alertDataSet() const override { return nullptr; }

    struct Entry {
        QString path;
        QString text;
        tagKXLOG record;
    };
    QList<Entry> entries;
};

class NotifyDeviceTest : public SeqFixture {
protected:
    void SetUp() override
    {
        SeqFixture::SetUp();
        startDevice();
        use<DevSeqNotifySystemCalib>(60);
        use<DevSeqNotifySenseIdentify>(61);
        use<DevSeqNotifyAlertAlertNotify>(64);
        use<DevSeqNotifyGeneralStr>(66);
        device->registerUnit(4, kUnitKey, DevExistInfo{});
        setStatus(3);
        // The amplifier's status is kept apart from the main unit's: general texts are gated by
        // the one set above, alert entries for index 4 by this one.
        doc.statuses.insert(amp(), 3);
    }

    [[nodiscard]] QString amp() const { return device->guidString() + QLatin1Char('/') + kUnitKey; }

    // The device sends each message; waits for expected notes and posts in
    // all, or a while when none are expected.
    void deliver(quint16 commandClass, quint16 subClass, const QList<SimBlock>& messages, int expected)
    {
        doc.notes.clear();
        doc.received.clear();
        for (const SimBlock& message : messages)
            sim.sendMessage(0, 0x0000, commandClass, subClass, {message});
        // Notes and posts are counted together, since an event may arrive in either list. With
        // nothing expected there is no condition to wait for, so one that never holds keeps the
        // loop pumping until its limit of 300.
        if (expected > 0)
            EXPECT_TRUE(pumpUntil([&] { return doc.notes.size() + doc.received.size() >= expected; }));
        else
            pumpUntil([] { return false; }, 300);
        EXPECT_TRUE(settle());
        // The wait above ends at the expected number or more; this exact check after settling
        // catches a surplus record that came late.
        EXPECT_EQ(doc.notes.size() + doc.received.size(), expected);
    }
};

TEST_F(NotifyDeviceTest, CalibrationReportsBecomeMessages)
{
    const QString unit = device->guidString() + QLatin1Char('/') + kUnitKey + QLatin1Char('/');
    const struct {
        const char* name;
        quint8 index;
        // Each status becomes a report of its own. Status 2 posts nothing but leaves a cancel mark
        // for the unit, which turns the next 0 from "Completed." into "Canceled.": 1, 2, 0 gives
        // two messages, not three.
        QList<quint32> statuses;
        QList<QPair<quint32, QString>> posted;
        // Indexes still marked when the case ends. After 2, 3 the mark for 4 remains, because
        // status 3 neither posts nor clears; in 2, 2, 0, 0 the first 0 removes both marks, so the
        // second reads "Completed.".
        std::vector<int> cancelsAfter;
    } cases[] = {
        {"cancelled", 4, {1, 2, 0}, {{1, unit + "Calibrating..."}, {0, unit + "Canceled."}}, {}},
        {"completed", 4, {1, 0}, {{1, unit + "Calibrating..."}, {0, unit + "Completed."}}, {}},
        {"error clears the cancel mark",
         4,
         {2, 0x80000000, 0},
         {{0x80000000, unit + "Calibration Error."}, {0, unit + "Completed."}},
         {}},
        {"two cancel marks, both removed", 4, {2, 2, 0, 0}, {{0, unit + "Canceled."}, {0, unit + "Completed."}}, {}},
        {"unknown status", 4, {2, 3}, {}, {4}},
        {"unknown unit", 9, {0}, {{0, device->guidString() + "/Completed."}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A mark left by one case would turn a later 0 for the same unit into a cancellation.
        device->calibrationCancels().clear();
        QList<SimBlock> reports;
        for (quint32 status : c.statuses)
            reports.append(calibReport(c.index, 1, status));
        deliver(0x00, 0x07, reports, int(c.posted.size()));
        const QList<FakeDocument::Note> notes = doc.notesOf(TransGuid::Message);
        ASSERT_EQ(notes.size(), c.posted.size());
        for (int i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(notes[i].result, c.posted[i].first);
            EXPECT_EQ(notes[i].message, c.posted[i].second);
            EXPECT_EQ(notes[i].progress, 1u);
            // The note has no path of its own; the unit is named only inside the message text. For
            // the unregistered index 9 that text falls back to the device's GUID alone.
            EXPECT_TRUE(notes[i].path.isEmpty());
            EXPECT_EQ(notes[i].size, int(kxResultRecordSize));
        }
        const QList<quint8>& cancels = device->calibrationCancels();
        EXPECT_EQ(std::vector<int>(cancels.begin(), cancels.end()), c.cancelsAfter);
    }
    EXPECT_EQ(sim.countRequests(0, 0x00, 0x07, SimTransport::Tcp), 0);
}

// The two accepted reports share index and status, so the kind alone accounts for the different
// GUIDs: 0 gives kCalibZero and 1 gives kCalibOther.
TEST_F(NotifyDeviceTest, CalibrationKindChoosesTheGuidAndBadReportsAreIgnored)
{
    deliver(0x00, 0x07, {calibReport(4, 0, 1), calibReport(4, 1, 1)}, 2);
    const QList<FakeDocument::Note> notes = doc.notesOf(TransGuid::Message);
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0].guid, kCalibZero);
    EXPECT_EQ(notes[1].guid, kCalibOther);

    // A status of the wrong type, or one parameter too many.
    deliver(0x00, 0x07, {{SimParam::u8(4), SimParam::u8(0), SimParam::u16(1)}, calibReport(4, 0, 1) << SimParam::u8(0)},
            0);
}

TEST_F(NotifyDeviceTest, GeneralTexts)
{
    std::vector<LONG> lockStates;
    // The states have to be read here, during the call, because the checks on a note cover just
    // one 32-bit value, which for this event is the number of states.
    doc.onNotify = [&](const GUID& event, const QString&, int, void* data) {
        if (event != CommandGuid::GetWordClock)
            return;
        const auto* states = static_cast<const KXRecordList<LONG>*>(data);
        lockStates.assign(states->items, states->items + states->count);
    };
    const struct {
        const char* name;
        // A literal converts only up to its first null byte, so the text with one inside is built
        // with its length: 8 for WC_LOCK=, 5 for xAyBz, 1 for the null and 4 for junk make 18.
        QByteArray text;
        quint32 status;
        bool posted;
        GUID event;
        quint32 value;
        // The second byte of each pair after the first = sign. xAyB gives A and B, 0x41 and 0x42,
        // and an unpaired last byte is dropped. Bytes are signed, so 0xF0 becomes 240 - 256 = -16.
        std::vector<LONG> states;
    } cases[] = {
        {"flash writing on", "FLASH_WRITING=ON", 3, true, kFlash, 1, {}},
        {"flash writing off", "FLASH_WRITING=OFF", 3, true, kFlash, 0, {}},
        {"lock states", "WC_LOCK=xAyB", 3, true, CommandGuid::GetWordClock, 2, {0x41, 0x42}},
        {"lock states, odd length",
         QByteArray("WC_LOCK=xAyBz\0junk", 18),
         3,
         true,
         CommandGuid::GetWordClock,
         2,
         {0x41, 0x42}},
        {"lock state as a signed byte", "WC_LOCK=x\xF0", 3, true, CommandGuid::GetWordClock, 1, {-16}},
        {"second = stays in the value", "WC_LOCK=a=b=", 3, true, CommandGuid::GetWordClock, 2, {'=', '='}},
        {"last value", "LASTFS=12", 3, true, kLastFs, 12, {}},
        {"last value not a number", "LASTFS=1x", 3, true, kLastFs, 0, {}},
        {"whole text as the key", "LASTFS", 3, true, kLastFs, 0, {}},
        {"device offline", "FLASH_WRITING=ON", 1, false, {}, 0, {}},
        {"device lost", "LASTFS=12", 0, false, {}, 0, {}},
        {"other key", "OTHER=1", 3, false, {}, 0, {}},
        {"empty text", "", 3, false, {}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setStatus(c.status);
        // The callback fills this only for lock states, so values from an earlier case would
        // otherwise fail a later one that expects none.
        lockStates.clear();
        deliver(0xF1, 0x05, {{SimParam::blob(c.text)}}, c.posted ? 1 : 0);
        if (!c.posted)
            continue;
        // The LASTFS event arrives through received and the others through notes, so the event
        // decides which list to inspect.
        const bool received = c.event == kLastFs;
        const QList<FakeDocument::Note>& all = received ? doc.received : doc.notes;
        ASSERT_EQ(all.size(), 1);
        EXPECT_EQ(all[0].event, c.event);
        EXPECT_EQ(all[0].path, device->guidString());
        EXPECT_EQ(all[0].size, 4);
        EXPECT_EQ(all[0].value, c.value);
        EXPECT_EQ(lockStates, c.states);
    }
    // A text in a parameter that is no block is no general text.
    setStatus(3);
    deliver(0xF1, 0x05, {{SimParam::u32(1)}}, 0);
}

TEST_F(NotifyDeviceTest, IdentifySwitchedAtTheDevice)
{
    setStatus(1); // no status gate
    // Four messages, two results: 1 and 0 are taken, 2 is no switch value, and a byte is the wrong
    // type.
    deliver(0xF0, 0x01, {{SimParam::u16(1)}, {SimParam::u16(2)}, {SimParam::u16(0)}, {SimParam::u8(1)}}, 2);
    const QList<FakeDocument::Note> notes = doc.notesOf(CommandGuid::Identify);
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0].value, 1u);
    EXPECT_EQ(notes[1].value, 0u);
    EXPECT_EQ(notes[0].path, device->guidString());
}

TEST_F(NotifyDeviceTest, AlertsReachTheLogAndTheClients)
{
    auto owned = std::make_unique<RecordingLog>();
    RecordingLog* log = owned.get();
    manager->setEventLog(std::move(owned));
    QList<tagKXLOG> records;
    QStringList texts;
    // Checks the size as well as the event before casting. The text is converted during the call,
    // then its pointer is dropped from the kept copy.
    doc.onNotify = [&](const GUID& event, const QString&, int size, void* data) {
        if (event != kAlert || size != int(kxLogRecordSize))
            return;
        records.append(*static_cast<const tagKXLOG*>(data));
        texts.append(wideToString(records.last().text));
        records.last().text = nullptr;
    };
    doc.statuses.insert(amp(), 1);
    const QByteArray longText(40, 'L');
    // Main unit, the offline amplifier (skipped), the main unit again with a
    // full-width text, a damaged entry that ends the report, one after it.
    sim.sendMessage(0, 0x0000, 0xE0, 0x11,
                    {{SimParam::blob(alertEntry(0, "Fan \xE9t\xE9", 1)), SimParam::blob(alertEntry(4, "Skipped", 2)),
                      SimParam::blob(alertEntry(0, longText, 3)), SimParam::blob(alertEntry(0, "Bad", 4, 35)),
                      SimParam::blob(alertEntry(0, "After", 4))}});
    ASSERT_TRUE(pumpUntil([&] { return records.size() >= 2; }));
    EXPECT_TRUE(settle());
    ASSERT_EQ(records.size(), 2);
    ASSERT_EQ(log->entries.size(), 2);
    EXPECT_EQ(texts, QStringList({QStringLiteral("Fan \u00E9t\u00E9"), QString(36, 'L')}));
    const tagKXLOG& r = records[0];
    EXPECT_EQ(r.logId, 0x01020304u);
    // The level is translated, not copied: 1 becomes 8, 3 becomes 2, and the 9 sent further down
    // has no translation and becomes 0.
    EXPECT_EQ(r.alertType, 8u);
    EXPECT_EQ(records[1].alertType, 2u);
    EXPECT_EQ(r.alertNo, 0x0A0B0C0Du);
    EXPECT_EQ(r.status, 0xFFFEu);
    EXPECT_EQ(r.count, 7u);
    EXPECT_EQ(r.year, 2026);
    EXPECT_EQ(r.month, 12);
    EXPECT_EQ(r.day, 17);
    EXPECT_EQ(r.hour, 11);
    EXPECT_EQ(r.minute, 30);
    EXPECT_EQ(r.second, 59);
    EXPECT_EQ(r.reserved, 0);
    const QList<FakeDocument::Note> notes = doc.notesOf(kAlert);
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0].path, unitPath());
    EXPECT_EQ(log->entries[0].path, unitPath());
    EXPECT_EQ(log->entries[0].text, texts[0]);
    EXPECT_EQ(log->entries[0].record.logId, r.logId);

    // The amplifier online: its entry is taken; a level outside the table is 0;
    // a parameter that is no block ends the report.
    records.clear();
    doc.statuses.insert(amp(), 3);
    sim.sendMessage(
        0, 0x0000, 0xE0, 0x11,
        {{SimParam::blob(alertEntry(4, "Amp", 9)), SimParam::u32(0), SimParam::blob(alertEntry(4, "No", 1))}});
    ASSERT_TRUE(pumpUntil([&] { return !records.isEmpty(); }));
    EXPECT_TRUE(settle());
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].alertType, 0u);
    // The notes of the first report are still in the list, so only the newest one is checked.
    EXPECT_EQ(doc.notesOf(kAlert).last().path, amp());
}

} // namespace notify_device_test
