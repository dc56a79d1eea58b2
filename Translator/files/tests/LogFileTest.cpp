#include "FilesTestDoc.h"
#include "FilesTestSupport.h"
#include "TestPaths.h"

#include <AlertDataSet.h>
#include <ComRuntime.h>
#include <DocumentAccess.h>
#include <GuidPath.h>
#include <LogManager.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <FileSizeLimit.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The two GUIDs are joined as "device/unit" to form both the keys in the document's unit table and
// the path passed to addAlertLog, so the spelling must match in both places.
const QString kDevice = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
const QString kAmp = QStringLiteral("{AAAAAAAA-2222-3333-4444-555555555555}");

LogEntryRecord logEntry(quint32 id, quint16 type, quint16 status, quint16 count, QDate date, QTime time)
{
    // Value-initialised, so fields with no parameter here, such as alertNo and detailValue, are
    // zero until a test sets them.
    LogEntryRecord e{};
    e.logId = id;
    e.alertType = type;
    e.status = status;
    e.count = count;
    e.year = quint16(date.year());
    e.month = quint8(date.month());
    e.day = quint8(date.day());
    e.hour = quint8(time.hour());
    e.minute = quint8(time.minute());
    e.second = quint8(time.second());
    return e;
}

// A file that cannot be opened reads as empty, so callers need a check on size or content to tell
// a missing file from a match.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A log manager whose clock the test sets.
class SteppedLogManager : public CLogManager {
public:
    using CLogManager::CLogManager;
    // Invalid until set, so it needs a value before the setup is applied, because the manager
    // takes the day in its file name from it.
    QDateTime now;

protected:
    [[nodiscard]] QDateTime currentDateTime() const override { return now; }
};

class LogFileTest : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, but GoogleTest still runs TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        // A fixed default locale keeps locale-dependent text the same on each machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Keeps the default log folder inside the temporary directory too, for the case where the
        // setup's own folder cannot be made.
        qputenv("TARNEL_DOCUMENTS", dir.filePath(QStringLiteral("documents")).toLocal8Bit());
        doc.devices.insert(kDevice, {QStringLiteral("Rack 1"), QStringLiteral("RLQ-8"), 12});
        doc.units.insert(kDevice + QLatin1Char('/') + kAmp, {QStringLiteral("Amp A"), QStringLiteral("GR-4"), 1});
        ASSERT_TRUE(attachDocument(static_cast<IKXEventList*>(&doc)));
        folder = dir.filePath(QStringLiteral("logs"));
    }
    void TearDown() override
    {
        releaseDocument();
        QLocale::setDefault(QLocale::c());
        // The document is a member of the fixture and keeps its own single reference; a higher
        // count means that something attached during the test was not released.
        EXPECT_EQ(doc.refs(), 1u);
        CoUninitialize();
    }

    // Logging into folder from the given day, a new file every recDay days.
    std::unique_ptr<SteppedLogManager> startLogging(QDate day, quint32 recDay, quint32 delDay = 0)
    {
        // The manager gets a plain pointer to doc. It is owned by the test body, so it is
        // destroyed before TearDown checks the references.
        auto manager = std::make_unique<SteppedLogManager>(nullptr, &doc);
        manager->now = QDateTime(day, QTime(10, 0));
        // A delDay of 0 also clears the flag before it, which leaves deletion by age switched off.
        tagKXLOGSETUP setup{1, recDay, delDay ? 1 : 0, delDay, toWideString(folder), 0xF};
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. The folder string belongs to this function and is freed right after the call, so
        // the manager cannot rely on the pointer later.
        EXPECT_EQ(manager->setLogSetup(int(sizeof setup), &setup), S_OK);
        CoTaskMemFree(setup.folder);
        return manager;
    }

    // Returns the manager's own answer, which is false for a unit the document does not know. The
    // null GUID as unit stands for the device itself. The record's date is fixed at 1 May 2024
    // whatever the clock says, so a test that changes file does so through the clock alone.
    static bool addAlert(CLogManager& manager, quint32 id, const QString& unit = QLatin1String(kxNullGuidText))
    {
        tagKXLOG record{};
        record.logId = id;
        record.alertType = 8;
        record.status = 1;
        record.count = 1;
        record.year = 2024;
        record.month = 5;
        record.day = 1;
        record.text = toWideString(QStringLiteral("Alert %1").arg(id));
        const bool added = manager.addAlertLog(kDevice + QLatin1Char('/') + unit, &record);
        CoTaskMemFree(record.text);
        return added;
    }

    // For 1 May 2024 and the suffix "-1" this gives LOG2024-05-01-1.csv, the name used when the
    // plain one is already taken.
    [[nodiscard]] QString logPath(QDate day, const QString& suffix = QString()) const
    {
        return folder + QStringLiteral("/LOG") + day.toString(Qt::ISODate) + suffix + QStringLiteral(".csv");
    }

    QTemporaryDir dir;
    FilesTestDoc doc;
    // Read by both startLogging and logPath; a test that wants another folder must change it
    // before startLogging.
    QString folder;
};

// The CSV as a reader of the file sees it: the header once, every field
// quoted with inner quotes doubled, events in log ID order, the alert text
// from the data set when the event has none, CR LF and Windows-1252.
TEST_F(LogFileTest, SavesTheGoldenCsv)
{
    const QString alerts = dir.filePath(QStringLiteral("alert.dat"));
    ASSERT_TRUE(testWriteFile(alerts, testAlertFile({{1001, "CH **", 2, {1, 3}, {}}})));
    AlertDataSet set;
    ASSERT_TRUE(set.loadFile(alerts));

    CLogFileSave save(&set, &doc);
    LogEntryRecord seven = logEntry(7, 4, 1, 0, QDate(2024, 5, 1), QTime(0, 0));
    LogEntryRecord three = logEntry(3, 1, 1, 2, QDate(2024, 5, 1), QTime(9, 5, 3));
    // Ties the event to the alert in the data set. Its own text is left empty below, so the file
    // has to get the text from there.
    three.alertNo = 1001;
    three.detailValue = 1;
    const LogEntryRecord five = logEntry(5, 5, 0, 1, QDate(2024, 12, 31), QTime(23, 59, 59));
    // Log IDs are queued as 7, 3, 5 to show the sorting. The texts cover an accented letter for
    // the encoding, inner quotes and a comma.
    save.addEvent(QString(), QStringLiteral("7"), seven, QStringLiteral("\u00e9t\u00e9"), QString(), QString(),
                  QStringLiteral("Info"));
    save.addEvent(QString(), QStringLiteral("12"), three, QStringLiteral("Rack \"A\""), QStringLiteral("RLQ-8"),
                  QString(), QString());
    save.addEvent(QString(), QStringLiteral("3>0"), five, QStringLiteral("Amp, left"), QStringLiteral("GR-4"),
                  QString(), QStringLiteral("Fan stopped"));
    const QString path = dir.filePath(QStringLiteral("events.csv"));
    ASSERT_TRUE(save.save(path));
    EXPECT_EQ(save.eventCount(), 0);
    const QByteArray golden = readAll(QString::fromUtf8(FILES_GOLDEN) + QStringLiteral("/events.csv"));
    // Without this check a missing golden file would show up only as a mismatch, and its size is
    // used as an offset below.
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(readAll(path), golden);

    // A second save appends lines only; the ID preference writes hex IDs.
    doc.hexIds = true;
    save.addEvent(QString(), QStringLiteral("3>0"), five, QString(), QString(), QString(), QStringLiteral("x"));
    save.addEvent(QString(), QStringLiteral("12"), five, QString(), QString(), QString(), QStringLiteral("x"));
    ASSERT_TRUE(save.save(path));
    const QList<QByteArray> lines = readAll(path).mid(golden.size()).split('\n');
    // Two appended lines, each ending in a line feed, split into three pieces, the last one empty.
    // A repeated header would make it four.
    ASSERT_EQ(lines.size(), 3);
    // Equal log IDs: the later event goes first.
    EXPECT_TRUE(lines.at(0).contains(",\"0Ch\","));
    EXPECT_TRUE(lines.at(1).contains(",\"03h>00h\","));

    // A file that cannot be opened keeps the events for the next attempt.
    save.addEvent(QString(), QString(), five, QString(), QString(), QString(), QString());
    EXPECT_FALSE(save.save(dir.filePath(QStringLiteral("missing/events.csv"))));
    EXPECT_EQ(save.eventCount(), 1);
}

// A write that stops short (here at a file-size limit, as at a full disk)
// leaves whole lines only; the next attempt appends each other event once.
TEST_F(LogFileTest, ATornAppendIsCutBackAndTheRestWrittenOnce)
{
    const auto fill = [](CLogFileSave& save) {
        for (quint32 id = 1; id <= 4; ++id)
            save.addEvent(QString(), QString::number(id), logEntry(id, 1, 1, 1, QDate(2024, 5, 1), QTime(9, 0)),
                          QStringLiteral("Rack"), QStringLiteral("RLQ-8"), QString(), QStringLiteral("Alert"));
    };
    CLogFileSave reference(nullptr, &doc);
    fill(reference);
    const QString expectedPath = dir.filePath(QStringLiteral("expected.csv"));
    ASSERT_TRUE(reference.save(expectedPath));
    const QByteArray expected = readAll(expectedPath);
    // If there is no line feed, indexOf gives -1 and the sum is 0, which the ASSERT below catches.
    const qsizetype headerEnd = expected.indexOf('\n') + 1;
    const qsizetype firstLineEnd = expected.indexOf('\n', headerEnd) + 1;
    ASSERT_GT(headerEnd, 0);

    // Limits are file sizes in bytes. The last case stops three bytes early, which cuts off the
    // closing quote, CR and LF of the final line.
    const struct {
        const char* name;
        qsizetype limit;
    } cases[] = {
        {"within the header", headerEnd / 2},          {"at the header's end", headerEnd},
        {"within the first line", headerEnd + 5},      {"at a line's end", firstLineEnd},
        {"within the last line", expected.size() - 3},
    };
    // The fast style forks and runs the block at once in the child, so path and the filled save
    // are available there as they stand.
    GTEST_FLAG_SET(death_test_style, "fast");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("torn.csv"));
        // Saving appends, so the file from the previous case must go first.
        QFile::remove(path);
        CLogFileSave save(nullptr, &doc);
        fill(save);
        // The size limit is applied in a child process, away from the test runner. The results
        // travel through stderr, which the pattern is matched against, and _Exit ends the child
        // without destroying its copies of the test's objects. The number left depends on how many
        // lines were complete, so 1 to 4 is accepted.
        EXPECT_EXIT(
            {
                const bool first = withFileSizeLimit(rlim_t(c.limit), [&] { return save.save(path); });
                const int left = save.eventCount();
                const bool second = save.save(path);
                std::fprintf(stderr, "first %d left %d second %d\n", int(first), left, int(second));
                std::_Exit(0);
            },
            testing::ExitedWithCode(0), "first 0 left [1-4] second 1");
        EXPECT_EQ(readAll(path), expected);
    }
}

// A log folder that cannot be written keeps only the newest alerts; they
// reach the file once it can be written.
TEST_F(LogFileTest, AnUnwritableFolderKeepsOnlyTheNewestAlerts)
{
    // A plain file in the place of a parent directory makes folder creation fail whatever rights
    // the user has. The setup's folder and the default one both lie beneath it, so neither can be
    // used.
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    ASSERT_TRUE(testWriteFile(blocker, "a file where the folders should be"));
    folder = blocker + QStringLiteral("/logs");
    qputenv("TARNEL_DOCUMENTS", (blocker + QStringLiteral("/documents")).toLocal8Bit());
    const QDate day(2024, 5, 1);
    auto manager = startLogging(day, 0);
    // Seven more than are kept: IDs 0 to 6 are dropped, and the first line after the header must
    // be ID 7.
    const quint32 total = quint32(CLogManager::kMaxKeptEvents) + 7;
    for (quint32 id = 0; id < total; ++id)
        ASSERT_TRUE(addAlert(*manager, id));
    EXPECT_EQ(manager->eventCount(), CLogManager::kMaxKeptEvents);

    ASSERT_TRUE(QFile::remove(blocker));
    ASSERT_TRUE(manager->flush());
    // The setup's folder could not be made, so the log went to the default one.
    const QList<QByteArray> lines = readAll(manager->currentPath()).split('\n');
    // The header, the kept events and the empty piece after the last line feed, which is also why
    // the newest event is at size - 2.
    ASSERT_EQ(lines.size(), CLogManager::kMaxKeptEvents + 2);
    EXPECT_TRUE(lines.at(1).startsWith("\"7\","));
    EXPECT_TRUE(lines.at(lines.size() - 2).startsWith(QStringLiteral("\"%1\",").arg(total - 1).toLatin1()));
}

TEST_F(LogFileTest, RecordsAlertsInArrivalOrderWithUnitIds)
{
    const QDate day(2024, 5, 1);
    auto manager = startLogging(day, 1);
    EXPECT_TRUE(addAlert(*manager, 9));
    EXPECT_TRUE(addAlert(*manager, 4, kAmp));
    // This unit is not in the document, so the alert is refused and adds no line: header, two
    // alerts and the empty last piece make four.
    EXPECT_FALSE(addAlert(*manager, 5, QStringLiteral("{BBBBBBBB-2222-3333-4444-555555555555}")));
    ASSERT_TRUE(manager->flush());
    const QList<QByteArray> lines = readAll(logPath(day)).split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines.at(1).startsWith("\"9\",\"Fault\",\"Alert 9\",\"Occurred\",\"Rack 1\",\"RLQ-8\",\"12\""));
    EXPECT_TRUE(lines.at(2).startsWith("\"4\",\"Fault\",\"Alert 4\",\"Occurred\",\"Amp A\",\"GR-4\",\"12>0\""));
}

// With RecDay 2 the first midnight writes nothing; the second writes days 1
// and 2 into the file named after day 2, and the next file is day 3's.
TEST_F(LogFileTest, RollsOverEveryRecDayDays)
{
    const QDate day1(2024, 5, 1);
    auto manager = startLogging(day1, 2);
    EXPECT_EQ(manager->currentPath(), logPath(day1));
    ASSERT_TRUE(addAlert(*manager, 1));
    // The timer slot is called directly after the clock is moved, standing in for the passing of
    // midnight.
    manager->now = QDateTime(day1.addDays(1), QTime(0, 0, 0));
    manager->slotTimeOut();
    EXPECT_FALSE(QFile::exists(logPath(day1)));
    EXPECT_EQ(manager->currentPath(), logPath(day1.addDays(1)));
    ASSERT_TRUE(addAlert(*manager, 2));
    manager->now = QDateTime(day1.addDays(2), QTime(0, 0, 1));
    manager->slotTimeOut();
    // The header plus alerts 1 and 2.
    EXPECT_EQ(readAll(logPath(day1.addDays(1))).count('\n'), 3);
    EXPECT_EQ(manager->currentPath(), logPath(day1.addDays(2)));

    // The clock set back two days: a name for today, nothing written.
    manager->now = QDateTime(day1, QTime(12, 0));
    ASSERT_TRUE(addAlert(*manager, 3));
    manager->slotTimeOut();
    EXPECT_EQ(manager->currentPath(), logPath(day1));
    EXPECT_FALSE(QFile::exists(logPath(day1)));
    EXPECT_EQ(manager->eventCount(), 1);
}

TEST_F(LogFileTest, WritesAFullBufferAtOnceIntoAFreshFile)
{
    const QDate day(2024, 5, 1);
    auto manager = startLogging(day, 0);
    // Created after the manager has chosen its name, so the clash is met only when the buffer is
    // written. The existing file must stay as it is and the log goes to the "-1" name.
    ASSERT_TRUE(testWriteFile(logPath(day), "earlier\r\n"));
    // The loop adds one alert more than the limit, and that last one triggers the write. The file
    // then has the header and kMaxBufferedEvents + 1 alerts, hence the + 2 below.
    for (quint32 id = 0; id <= quint32(CLogManager::kMaxBufferedEvents); ++id)
        ASSERT_TRUE(addAlert(*manager, id));
    EXPECT_EQ(manager->eventCount(), 0);
    EXPECT_EQ(readAll(logPath(day)), QByteArray("earlier\r\n"));
    EXPECT_EQ(readAll(logPath(day, QStringLiteral("-1"))).count('\n'), CLogManager::kMaxBufferedEvents + 2);
}

// Alerts still buffered when the manager goes (shutdown, another project or
// network interface) or the setup changes are written, not dropped.
TEST_F(LogFileTest, WritesBufferedAlertsBeforeItGoes)
{
    const QDate day(2024, 5, 1);
    auto manager = startLogging(day, 7);
    ASSERT_TRUE(addAlert(*manager, 1));
    // An all-zero setup turns logging off, and the pending alert must be written under the old
    // setup first.
    tagKXLOGSETUP off{};
    EXPECT_EQ(manager->setLogSetup(int(sizeof off), &off), S_OK);
    EXPECT_EQ(readAll(logPath(day)).count('\n'), 2);

    manager = startLogging(day, 7);
    ASSERT_TRUE(addAlert(*manager, 2));
    // Destroying the manager does the writing here, with no flush call. The day's plain name
    // exists from the first half, so the alert lands in the "-1" file.
    manager.reset();
    EXPECT_EQ(readAll(logPath(day, QStringLiteral("-1"))).count('\n'), 2);
}

// Old logs go by the date in their name; only names this program gives are
// touched.
TEST_F(LogFileTest, DeletesOnlyItsOwnOldLogs)
{
    // With a limit of 30 days, 1 May is exactly 30 days back and goes, while 2 May is 29 days back
    // and stays. All the files are newly written, so their modification times could not give this
    // result.
    const QDate today(2024, 5, 31);
    // The files are put in place before the manager exists, so the folder has to be made here.
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        QString name;
        bool deleted;
    } cases[] = {
        {QStringLiteral("LOG2024-05-01.csv"), true},        {QStringLiteral("LOG2024-04-01-3.csv"), true},
        {QStringLiteral("LOG2024-05-02.csv"), false},       {QStringLiteral("LOGnotes.csv"), false},
        {QStringLiteral("LOG2024-01-01-notes.csv"), false}, {QStringLiteral("LOG2024-01-01.csv.bak"), false},
        {QStringLiteral("LOG2024-13-01.csv"), false},
    };
    for (const auto& c : cases)
        ASSERT_TRUE(testWriteFile(folder + QLatin1Char('/') + c.name, "x"));
    auto manager = startLogging(today, 1, 30);
    manager->removeOldFiles();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(QFile::exists(folder + QLatin1Char('/') + c.name), !c.deleted);
    }
}
