// The event log sequences against a simulated device: the logs of several
// units decoded in the device family's byte order and appended to one CSV
// file, one result per unit, also when the request is aborted part-way.

#include "ProjectFixture.h"

#include <CommandGuids.h>
#include <CommandRequests.h>
#include <DevSeqLog.h>
#include <DocumentAccess.h>
#include <ManagerRequests.h>
#include <RequestCodes.h>

#include <QFile>
#include <QtEndian>

namespace logs {

const QString kLogAmpA = QStringLiteral("{7A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}");
const QString kLogAmpB = QStringLiteral("{8B2C3D4E-5F6A-4B7C-9D8E-0F1A2B3C4D5E}");
const QString kLogAmpCut = QStringLiteral("{9C3D4E5F-6A7B-4C8D-8E9F-1A2B3C4D5E6F}");
const QString kLogAmpUnknown = QStringLiteral("{0D4E5F6A-7B8C-4D9E-8F0A-2B3C4D5E6F7A}");

struct Entry {
    quint32 key = 0;
    quint16 type = 0;
    quint32 alertNo = 0;
    quint16 status = 0;
    quint16 count = 0;
    quint16 year = 2026;
    quint8 month = 12;
    quint8 day = 17;
    quint8 hour = 0;
    quint8 minute = 0;
    quint8 second = 0;
    quint16 kind = 0;
    QByteArray detail; // up to 16 bytes as stored
};

// One record as a device stores it.
QByteArray stored(const Entry& e, bool littleEndian)
{
    QByteArray out(LogWire::kRecordLength, '\0');
    auto* b = reinterpret_cast<uchar*>(out.data());
    const auto put16 = [&](int at, quint16 v) { littleEndian ? qToLittleEndian(v, b + at) : qToBigEndian(v, b + at); };
    const auto put32 = [&](int at, quint32 v) { littleEndian ? qToLittleEndian(v, b + at) : qToBigEndian(v, b + at); };
    put32(0, e.key);
    put16(4, e.type);
    put32(8, e.alertNo);
    put16(12, e.status);
    put16(14, e.count);
    put16(16, e.year);
    b[18] = e.month;
    b[19] = e.day;
    b[21] = e.hour;
    b[22] = e.minute;
    b[23] = e.second;
    put16(24, e.kind);
    out.replace(26, e.detail.size(), e.detail);
    return out;
}

class LogSequenceTest : public ProjectSeqFixture {
protected:
    void SetUp() override
    {
        SeqFixture::SetUp();
        SimDeviceProfile profile = SimDeviceProfile::numbered(0, loopback(10));
        Entry late;
        late.key = 7;
        late.type = 2;
        late.hour = 10;
        Entry early;
        early.key = 3;
        early.type = 4;
        early.status = 1;
        early.hour = 9;
        profile.files.insert(QStringLiteral("LOG:\\AMP00\\ALRT.LST"), stored(late, false) + stored(early, false));
        profile.files.insert(QStringLiteral("LOG:\\AMP01\\ALRT.LST"), stored(early, false));
        // Unit 2 keeps no log; unit 3's file is cut short; unit 4 has no
        // record in the project and unit 5 is no unit of the manager.
        profile.files.insert(QStringLiteral("LOG:\\AMP03\\ALRT.LST"), stored(early, false) + "cut");
        profile.files.insert(QStringLiteral("LOG:\\AMP04\\ALRT.LST"), stored(early, false));
        profile.files.insert(QStringLiteral("LOG:\\AMP05\\ALRT.LST"), stored(early, false));
        startProject(profile);
        DevExistInfo amp;
        amp.deviceId = QStringLiteral("1");
        device->registerUnit(1, kLogAmpA, amp);
        device->registerUnit(2, kLogAmpB, amp);
        device->registerUnit(3, kLogAmpCut, amp);
        device->registerUnit(4, kLogAmpUnknown, amp);
        project.amps.insert(device->guidString() + QLatin1Char('/') + kLogAmpA,
                            {1, QStringLiteral("Amp A"), QStringLiteral("LM-Z4"), 0});
        project.amps.insert(device->guidString() + QLatin1Char('/') + kLogAmpB,
                            {2, QStringLiteral("Amp B"), QStringLiteral("LM-Z4"), 0});
        use<DevSeqGetLog>(RequestCode::GetLog);
        use<DevSeqGetLogRLQ>(RequestCode::GetLogRLQ);
        csv = dir.filePath(QStringLiteral("alerts.csv"));
    }

    template <class Request = DSDGetLog>
    std::unique_ptr<DevSeqData> logRequest(const QList<quint16>& units, const QString& file)
    {
        auto data = std::make_unique<Request>();
        data->amps = units;
        data->path = file;
        return data;
    }

    [[nodiscard]] QString unitPath(const QString& key) const { return device->guidString() + QLatin1Char('/') + key; }

    // Each result as "path result".
    [[nodiscard]] QStringList unitResults() const
    {
        QStringList out;
        for (const FakeDocument::Note& n : results()) {
            EXPECT_EQ(n.guid, CommandGuid::GetLog);
            out.append(n.path + QStringLiteral(" %1").arg(n.result, 0, 16));
        }
        return out;
    }

    [[nodiscard]] QStringList csvLines() const
    {
        QFile file(csv);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    QString csv;
};

// Three units: the device's own two entries in log ID order, the first
// amplifier's entry with its own texts, and a unit without a log (result 1).
// A second read appends to the same file without a second header.
TEST_F(LogSequenceTest, LogsOfThreeUnitsGoIntoOneFile)
{
    request(RequestCode::GetLog, logRequest({0, 1, 2}, csv));
    ASSERT_TRUE(settle());
    EXPECT_EQ(unitResults(),
              QStringList({unitPath(DeviceManager::kMainUnitKey) + QStringLiteral(" 0"),
                           unitPath(kLogAmpA) + QStringLiteral(" 0"), unitPath(kLogAmpB) + QStringLiteral(" 1")}));
    QStringList lines = csvLines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("Log ID,")));
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("\"3\",\"Information\",")));
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral("\"Occurred\",\"Rack 1\",\"RLQ-8\",\"1\",")));
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral("\"09:00:00\"")));
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("\"7\",\"Error\",")));
    EXPECT_TRUE(lines.at(3).contains(QStringLiteral("\"Amp A\",\"LM-Z4\",\"1>0\",")));

    doc.notes.clear();
    request(RequestCode::GetLog, logRequest({1}, csv));
    ASSERT_TRUE(settle());
    lines = csvLines();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.at(4), lines.at(3));
}

// The RLQ series reads the same bytes little-endian.
TEST_F(LogSequenceTest, ByteOrderOfTheFamily)
{
    Entry e;
    e.key = 0x01000000; // stored 01 00 00 00
    e.count = 0x0500;
    e.second = 42;
    const QByteArray bytes = stored(e, false);
    const LogEntryRecord big = LogWire::decodeRecord(bytes.constData(), false);
    const LogEntryRecord little = LogWire::decodeRecord(bytes.constData(), true);
    EXPECT_EQ(big.logId, 16777216u);
    EXPECT_EQ(little.logId, 1u);
    EXPECT_EQ(big.count, 0x0500);
    EXPECT_EQ(little.count, 5);
    EXPECT_EQ(big.second, 42);
    EXPECT_EQ(little.second, 42);

    request(RequestCode::GetLogRLQ, logRequest<DSDGetLogRLQ>({0}, csv));
    ASSERT_TRUE(settle());
    EXPECT_EQ(unitResults(), QStringList(unitPath(DeviceManager::kMainUnitKey) + QStringLiteral(" 0")));
    const QStringList lines = csvLines();
    ASSERT_EQ(lines.size(), 3);
    // The big-endian keys 7 and 3 read little-endian.
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("\"50331648\",")));
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("\"117440512\",")));

    // The other family's request data does not start the sequence.
    doc.notes.clear();
    request(RequestCode::GetLogRLQ, logRequest<DSDGetLog>({0}, csv));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(results().isEmpty());
}

// Only kinds 1 to 7 carry a detail value; the rest of the detail is never
// handed over.
TEST_F(LogSequenceTest, DetailOfKnownKindsOnly)
{
    const struct {
        quint16 kind;
        quint16 value;
    } cases[] = {{1, 0x1234}, {7, 0x1234}, {0, 0}, {8, 0}, {9, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Entry e;
        e.kind = c.kind;
        e.detail = QByteArray::fromHex("1234ffffffffffffffffffffffffffff");
        const LogEntryRecord r = LogWire::decodeRecord(stored(e, false).constData(), false);
        EXPECT_EQ(r.detailKind, c.kind);
        EXPECT_EQ(r.detailValue, c.value);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(r.rest), 14), QByteArray(14, '\0'));
    }
}

// Each unit that fails is reported and the next one is still read.
TEST_F(LogSequenceTest, FailuresAreReportedPerUnit)
{
    request(RequestCode::GetLog, logRequest({3, 4, 5, 1}, csv));
    ASSERT_TRUE(settle());
    const QStringList r = unitResults();
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r.at(0), unitPath(kLogAmpCut) + QStringLiteral(" 80000000"));
    EXPECT_EQ(r.at(1), unitPath(kLogAmpUnknown) + QStringLiteral(" 80000000"));
    EXPECT_EQ(r.at(2), device->guidString() + QStringLiteral(" 80000000"));
    EXPECT_EQ(r.at(3), unitPath(kLogAmpA) + QStringLiteral(" 0"));
    EXPECT_EQ(csvLines().size(), 2);

    const struct {
        const char* name;
        SimBlock reply;
    } refusals[] = {
        {"refusing status", {SimParam::u32(0x80000202), SimParam::text(QStringLiteral("x")), SimParam::blob({})}},
        {"two parameters", {SimParam::u32(0), SimParam::blob({})}},
        {"content as a number", {SimParam::u32(0), SimParam::text(QStringLiteral("x")), SimParam::u32(0)}},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        doc.notes.clear();
        sim.setReplyBlocks(0, 0x02, 0x00, {c.reply});
        request(RequestCode::GetLog, logRequest({1}, csv));
        ASSERT_TRUE(settle());
        EXPECT_EQ(unitResults(), QStringList(unitPath(kLogAmpA) + QStringLiteral(" 80000000")));
    }
    sim.setReplyBlocks(0, 0x02, 0x00, {});

    // Without a file every unit fails before anything is asked.
    doc.notes.clear();
    const int asked = requestsOf(0, 0x02, 0x00);
    request(RequestCode::GetLog, logRequest({0, 1}, QString()));
    ASSERT_TRUE(settle());
    EXPECT_EQ(unitResults(), QStringList({unitPath(DeviceManager::kMainUnitKey) + QStringLiteral(" 80000000"),
                                          unitPath(kLogAmpA) + QStringLiteral(" 80000000")}));
    EXPECT_EQ(requestsOf(0, 0x02, 0x00), asked);
}

// An abort while the second of three units is read reports that unit and
// the third as aborted, each under its own path.
TEST_F(LogSequenceTest, AbortReportsEveryUnitLeft)
{
    sim.setReplyMode(0, 0x02, 0x00, SimReplyMode::Hold);
    const GUID guid = request(RequestCode::GetLog, logRequest({0, 1, 2}, csv));
    ASSERT_TRUE(pumpUntil([&] { return requestsOf(0, 0x02, 0x00) == 1; }));
    sim.releaseHeldReplies(0);
    ASSERT_TRUE(pumpUntil([&] { return requestsOf(0, 0x02, 0x00) == 2 && results().size() == 1; }));
    device->dispatch(0, 0, std::make_unique<DSDAbort>(guidToString(guid)), GUID{});
    device->runSequencer();
    sim.setReplyMode(0, 0x02, 0x00, SimReplyMode::Normal);
    sim.releaseHeldReplies(0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(unitResults(), QStringList({unitPath(DeviceManager::kMainUnitKey) + QStringLiteral(" 0"),
                                          unitPath(kLogAmpA) + QStringLiteral(" 80000001"),
                                          unitPath(kLogAmpB) + QStringLiteral(" 80000001")}));
    EXPECT_EQ(requestsOf(0, 0x02, 0x00), 2);
}

} // namespace logs
