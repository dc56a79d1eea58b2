// The event log window against the document: its form, the rows the logs
// make, the alert popup, labels and IDs, its settings, the order of its rows
// and the ways into the individual event log.

#include "LogsTestSupport.h"

#include "GuidPath.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "TestPaths.h"
#include "UpdateGuard.h"

#include <QDomDocument>
#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QUiLoader>

namespace {

class EventLogDlgTest : public EventLogFixture {
protected:
    [[nodiscard]] QTreeWidgetItem* logRow(const QString& key) const { return eventLog->rowOf(key); }
    [[nodiscard]] bool rowIcon(const QString& key, int picture) const
    {
        return logRow(key) && logRow(key)->icon(EventLogDlg::Alert).cacheKey() == eventLog->icon(picture).cacheKey();
    }
    [[nodiscard]] bool popupShows(int picture) const
    {
        return alert->pixmapLabelIcon->pixmap().toImage() == eventLog->picture(picture).toImage();
    }
};

TEST_F(EventLogDlgTest, TheFormAsBuilt)
{
    ASSERT_TRUE(openEventLog());
    EventLogDlg& w = *eventLog;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Event Log"));
    // Wider by what the time columns need beyond their designed width.
    const int growth =
        w.myListViewLog->columnWidth(EventLogDlg::First) + w.myListViewLog->columnWidth(EventLogDlg::Last) - 2 * 110;
    EXPECT_EQ(w.size(), QSize(827, 259).expandedTo(w.minimumSizeHint()) + QSize(growth, 0));
    EXPECT_TRUE(w.isHidden());
    EXPECT_FALSE(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    const QStringList titles{"Alert", "Status", "Device", "ID", "Model", "First", "Last", "Count"};
    const int widths[] = {260, 70, 60, 65, 60, 110, 110, 55};
    for (int column = 0; column < 8; ++column) {
        EXPECT_EQ(w.myListViewLog->headerItem()->text(column), titles.at(column));
        // The time columns may be wider, for the computer's own date format.
        if (column == EventLogDlg::First || column == EventLogDlg::Last)
            EXPECT_GE(w.myListViewLog->columnWidth(column), widths[column]) << column;
        else
            EXPECT_EQ(w.myListViewLog->columnWidth(column), widths[column]) << column;
    }
    EXPECT_TRUE(w.myListViewLog->isColumnHidden(EventLogDlg::RowKey));
    EXPECT_TRUE(w.myListViewLog->headerMenuEnabled);
    EXPECT_EQ(w.myListViewLog->sortColumn(), int(EventLogDlg::Last));
    EXPECT_EQ(w.myListViewLog->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(w.pushButtonLogSetup->text(), QStringLiteral("&Log Setup..."));
    EXPECT_EQ(w.toolButtonFault->shortcut(), QKeySequence(QStringLiteral("Alt+F, Ctrl+S")));
    EXPECT_EQ(w.toolButtonWarning->toolTip(), QStringLiteral("Warning"));
    EXPECT_EQ(w.toolButtonInformation->size(), QSize(30, 30));
    EXPECT_FALSE(w.toolButtonError->icon().isNull());
    // Without a stored filter every severity shows.
    EXPECT_EQ(w.filterMask(), 0xFu);

    log(deviceKey(1), 4, 0x8, true, QStringLiteral("Over temperature"));
    log(deviceKey(1, ampId(1)), 2, 0x2, false, QStringLiteral("Load open"));
    w.show();
    grab(w, QStringLiteral("EventLogDlg"));
    grab(*alert, QStringLiteral("EventLogAlert"));

    // The forms as stock tools read them.
    for (const char* form : {"EventLogDlg.ui", "EventLogDetail.ui"}) {
        QFile file(QString::fromUtf8(TARNEL_LOGS_FORMS) + QLatin1Char('/') + QLatin1String(form));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << form;
        QUiLoader loader;
        std::unique_ptr<QWidget> loaded(loader.load(&file));
        ASSERT_TRUE(loaded) << loader.errorString().toStdString();
        EXPECT_EQ(loaded->objectName(), QString::fromLatin1(form).section(QLatin1Char('.'), 0, 0));
    }
}

// The next log of a group updates the row's alert, status, "Last" and count
// only; a resolved log shows the resolved picture until the alert occurs
// again; the popup follows every warning.
TEST_F(EventLogDlgTest, LogsOfOneGroupShareARow)
{
    ASSERT_TRUE(openEventLog());
    const QString key = rowKey(1, 7);
    log(deviceKey(1), 7, 0x2, true, QStringLiteral("Fan slow"));
    ASSERT_TRUE(logRow(key));
    EXPECT_EQ(eventLog->rowCount(), 1);
    EXPECT_EQ(logRow(key)->text(EventLogDlg::Count), QStringLiteral("1"));
    EXPECT_EQ(logRow(key)->text(EventLogDlg::First), logRow(key)->text(EventLogDlg::Last));
    EXPECT_EQ(logRow(key)->text(EventLogDlg::Status), QStringLiteral("Occurred"));
    EXPECT_TRUE(rowIcon(key, 1));
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->key(), deviceKey(1));
    EXPECT_EQ(alert->textLabelMsg->text(), QStringLiteral("Fan slow"));
    EXPECT_TRUE(popupShows(1));
    const QString first = logRow(key)->text(EventLogDlg::First);
    // The times are shown whole, within the text margins of the usual styles.
    for (int column : {EventLogDlg::First, EventLogDlg::Last})
        EXPECT_GT(eventLog->myListViewLog->columnWidth(column),
                  eventLog->myListViewLog->fontMetrics().horizontalAdvance(logRow(key)->text(column)) + 4)
            << qPrintable(logRow(key)->text(column));

    // An hour on, so that the times differ in their text.
    now = now.addSecs(3600);
    log(deviceKey(1), 7, 0x4, false, QStringLiteral("Fan stopped"));
    EXPECT_EQ(eventLog->rowCount(), 1);
    EXPECT_EQ(logRow(key)->text(EventLogDlg::Alert), QStringLiteral("Fan stopped"));
    EXPECT_EQ(logRow(key)->text(EventLogDlg::Status), QStringLiteral("Resolved"));
    EXPECT_TRUE(rowIcon(key, 4));
    EXPECT_EQ(logRow(key)->text(EventLogDlg::Count), QStringLiteral("2"));
    EXPECT_EQ(logRow(key)->text(EventLogDlg::First), first);
    EXPECT_NE(logRow(key)->text(EventLogDlg::Last), first);
    EXPECT_EQ(logRow(key)->text(EventLogDlg::Device), QStringLiteral("Front"));
    EXPECT_EQ(logRow(key)->text(EventLogDlg::Id), QStringLiteral("10"));
    EXPECT_EQ(logRow(key)->text(EventLogDlg::Model), TreeModels::plain);
    EXPECT_EQ(alert->textLabelState->text(), QStringLiteral("Resolved"));
    EXPECT_TRUE(popupShows(4));

    log(deviceKey(1), 7, 0x4, true, QStringLiteral("Fan stopped"));
    EXPECT_EQ(logRow(key)->text(EventLogDlg::Status), QStringLiteral("Occurred"));
    EXPECT_TRUE(rowIcon(key, 2));
    EXPECT_EQ(logRow(key)->text(EventLogDlg::Count), QStringLiteral("3"));
}

// What a log's severity, its device's area and its path make of it.
TEST_F(EventLogDlgTest, RowsAndThePopupByTheLogsSeverityAndPlace)
{
    struct Case {
        const char* what;
        QString path;
        DWORD severity;
        bool row;
        bool popup;
        int picture; // of the row and the popup
    };
    const Case cases[] = {
        {"no severity", deviceKey(1), 0x0, false, false, -1},
        {"information and warning", deviceKey(1), 0x3, true, true, 0},
        {"information alone", deviceKey(2), 0x1, true, false, 0},
        {"a fault in another area", deviceKey(3), 0x8, false, true, 3},
        {"a device the project lacks", deviceKey(9), 0x8, false, false, -1},
        {"a path of one part", deviceId(1), 0x8, false, false, -1},
    };
    DWORD logID = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(openEventLog());
        alert->hide();
        alert->clearAlert();
        log(c.path, logID, c.severity, true, QString::fromLatin1(c.what));
        const QString key = appendPath(pathHead(2, c.path), QString::number(logID));
        EXPECT_EQ(logRow(key) != nullptr, c.row);
        EXPECT_EQ(eventLog->rowCount(), c.row ? 1 : 0);
        if (c.row)
            EXPECT_TRUE(rowIcon(key, c.picture));
        EXPECT_EQ(alert->isVisible(), c.popup);
        if (c.popup) {
            EXPECT_EQ(alert->textLabelMsg->text(), QString::fromLatin1(c.what));
            EXPECT_TRUE(popupShows(c.picture));
        }
        ++logID;
    }
}

TEST_F(EventLogDlgTest, AmplifierLabelsAndHexadecimalIds)
{
    ASSERT_TRUE(openEventLog());
    log(deviceKey(1, ampId(1)), 1, 0x2);
    log(deviceKey(2), 1, 0x2);
    EXPECT_EQ(logRow(rowKey(1, 1, ampId(1)))->text(EventLogDlg::Device), QStringLiteral("Front/00:Ch"));
    EXPECT_EQ(logRow(rowKey(1, 1, ampId(1)))->text(EventLogDlg::Id), QStringLiteral("10"));

    // Without a device label the amplifier part stands alone.
    KXDevInfo device;
    KXStrInfo path(deviceId(1));
    ASSERT_TRUE(getDocRecord(list.get(), &DocGuid::Device, path.record(), device.record()));
    device.setLabel(QString());
    ASSERT_EQ(
        eventLog->onDocumentNotify(&DocGuid::DeviceChanged, path.record()->str, int(kxDevRecordSize), device.record()),
        S_OK);
    EXPECT_EQ(logRow(rowKey(1, 1, ampId(1)))->text(EventLogDlg::Device), QStringLiteral("00:Ch"));

    setHexIds(true);
    eventLog->onDocumentNotify(&DocGuid::AppPreferences, nullptr, 0, nullptr);
    EXPECT_TRUE(eventLog->hexDisplay());
    EXPECT_EQ(logRow(rowKey(1, 1, ampId(1)))->text(EventLogDlg::Id), QStringLiteral("0Ah"));
    EXPECT_EQ(logRow(rowKey(2, 1))->text(EventLogDlg::Id), QStringLiteral("12Ch"));
    log(deviceKey(2), 2, 0x2);
    EXPECT_EQ(logRow(rowKey(2, 2))->text(EventLogDlg::Id), QStringLiteral("12Ch"));
    setHexIds(false);
    eventLog->onDocumentNotify(&DocGuid::AppPreferences, nullptr, 0, nullptr);
    EXPECT_EQ(logRow(rowKey(1, 1, ampId(1)))->text(EventLogDlg::Id), QStringLiteral("10"));
    EXPECT_EQ(logRow(rowKey(2, 1))->text(EventLogDlg::Id), QStringLiteral("300"));
}

TEST_F(EventLogDlgTest, NotificationRecordsAreCheckedBeforeUse)
{
    ASSERT_TRUE(openEventLog());
    KXLogInfo record;
    record.record()->alertType = 0x8;
    KXStrInfo path(deviceKey(1));
    const GUID typed[] = {DocGuid::AlertRecord,   DocGuid::CurrentState, DocGuid::AreaInserted,
                          DocGuid::DeviceChanged, DocGuid::AmpChanged,   DocGuid::WindowRequest};
    for (const GUID& event : typed) {
        SCOPED_TRACE(guidToString(event).toStdString());
        EXPECT_EQ(eventLog->onDocumentNotify(&event, path.record()->str, int(kxLogRecordSize), nullptr),
                  HRESULT(0x80004003));
        EXPECT_EQ(eventLog->onDocumentNotify(&event, path.record()->str, 3, record.record()), HRESULT(0x80070057));
    }
    constexpr GUID other = kxGuid("{12345678-0000-4000-8000-000000000000}");
    EXPECT_EQ(eventLog->onDocumentNotify(&other, nullptr, 3, nullptr), S_OK);
    EXPECT_EQ(eventLog->rowCount(), 0);
    EXPECT_FALSE(alert->isVisible());
}

// The list sorts by the time of the last log, not by its text: a short date
// does not order a new year's first minute after the old year's last.
TEST_F(EventLogDlgTest, RowsSortByTheTimeOfTheirLastLog)
{
    ASSERT_TRUE(openEventLog());
    clockStepping = false;
    now = QDateTime(QDate(2026, 12, 31), QTime(23, 59));
    log(deviceKey(1), 1, 0x2);
    now = QDateTime(QDate(2027, 1, 1), QTime(0, 1));
    log(deviceKey(2), 1, 0x2);
    EXPECT_EQ(rowKeys(), QStringList({rowKey(1, 1), rowKey(2, 1)}));
    now = QDateTime(QDate(2027, 1, 1), QTime(0, 2));
    log(deviceKey(1), 1, 0x2);
    EXPECT_EQ(rowKeys(), QStringList({rowKey(2, 1), rowKey(1, 1)}));
    eventLog->myListViewLog->sortByColumn(EventLogDlg::First, Qt::AscendingOrder);
    EXPECT_EQ(rowKeys(), QStringList({rowKey(1, 1), rowKey(2, 1)}));
}

TEST_F(EventLogDlgTest, SettingsKeepTheGeometryAndHiddenColumns)
{
    ASSERT_TRUE(openEventLog());
    eventLog->setGeometry(40, 60, 900, 300);
    eventLog->myListViewLog->setColumnWidth(EventLogDlg::Model, 77);
    eventLog->myListViewLog->hideColumnKeepingWidth(EventLogDlg::Count);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("EventLog"));
    document.appendChild(element);
    eventLog->saveSettings(element);
    const QDomElement page = element.firstChildElement(QStringLiteral("columnWidthMap")).firstChildElement();
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.attribute(QStringLiteral("col4")), QStringLiteral("77"));
    EXPECT_EQ(page.attribute(QStringLiteral("col7")), QStringLiteral("0"));

    RecordingEventLog restored;
    QDomElement empty = document.createElement(QStringLiteral("EventLog"));
    const QRect before = restored.geometry();
    restored.loadSettings(empty);
    EXPECT_EQ(restored.geometry(), before);
    restored.loadSettings(element);
    EXPECT_EQ(restored.geometry(), QRect(40, 60, 900, 300));
    EXPECT_EQ(restored.myListViewLog->columnWidth(EventLogDlg::Model), 77);
    EXPECT_TRUE(restored.myListViewLog->isColumnHidden(EventLogDlg::Count));
    // The column menu shows it again, 100 wide.
    QMetaObject::invokeMethod(restored.myListViewLog, "activated", Q_ARG(int, int(EventLogDlg::Count)));
    EXPECT_FALSE(restored.myListViewLog->isColumnHidden(EventLogDlg::Count));
    EXPECT_EQ(restored.myListViewLog->columnWidth(EventLogDlg::Count), 100);
}

// A double-click opens the row's log ID; the tree's request opens every log
// of the device, from the event loop and not inside the document's call.
TEST_F(EventLogDlgTest, TheIndividualEventLogOpensFromARowOrTheTree)
{
    ASSERT_TRUE(openWindow());
    pump();
    ASSERT_TRUE(openEventLog());
    log(deviceKey(1), 7, 0x2, true, QStringLiteral("Seven"));
    log(deviceKey(1), 8, 0x4, true, QStringLiteral("Eight"));
    QTreeWidgetItem* seven = logRow(rowKey(1, 7));
    ASSERT_TRUE(seven);
    emit eventLog->myListViewLog->itemDoubleClicked(seven, 0);
    ASSERT_EQ(eventLog->shown.size(), 1);
    EXPECT_EQ(eventLog->shown[0].rows, QStringList{"1(0)|Seven|Occurred|7"});
    EXPECT_FALSE(eventLog->shown[0].allLogs);
    EXPECT_TRUE(eventLog->shown[0].allLogsEnabled);
    EXPECT_EQ(eventLog->shown[0].label, QStringLiteral("10:Front"));

    ASSERT_TRUE(tree()->postOpenEventLog(deviceKey(1)));
    EXPECT_EQ(eventLog->shown.size(), 1);
    deliver();
    ASSERT_EQ(eventLog->shown.size(), 2);
    EXPECT_EQ(eventLog->shown[1].rows.size(), 2);
    EXPECT_TRUE(eventLog->shown[1].allLogs);
    EXPECT_FALSE(eventLog->shown[1].allLogsEnabled);

    // A request for a device the window does not hold opens nothing.
    ASSERT_TRUE(tree()->postOpenEventLog(deviceKey(9)));
    deliver();
    EXPECT_EQ(eventLog->shown.size(), 2);
}

// The window may go while its individual event log runs, as when the main
// window makes its windows anew for another project.
TEST_F(EventLogDlgTest, TheWindowMayGoWhileItsIndividualEventLogRuns)
{
    ASSERT_TRUE(openEventLog());
    log(deviceKey(2), 3, 0x2);
    QPointer<EventLogDetail> detail;
    eventLog->whileShown = [&](EventLogDetail& shown) {
        detail = &shown;
        eventLog.reset();
    };
    eventLog->displayoutDetailView(deviceKey(2), 3);
    EXPECT_FALSE(eventLog);
    EXPECT_FALSE(detail);
}

// "&Locate This Device" shows the tree and has it select the device; Escape
// hides the window and says so.
TEST_F(EventLogDlgTest, ThePopupLocatesItsDeviceAndEscapeHides)
{
    ASSERT_TRUE(openWindow());
    pump();
    ASSERT_TRUE(openEventLog());
    QSignalSpy treeShown(eventLog.get(), &EventLogDlg::openTreeView);
    QSignalSpy hidden(eventLog.get(), &EventLogDlg::shownChanged);
    log(deviceKey(2), 1, 0x8);
    alert->pushButtonActiveDevice->click();
    deliver();
    ASSERT_EQ(treeShown.size(), 1);
    EXPECT_TRUE(treeShown.at(0).at(0).toBool());
    ASSERT_NE(row(CTreeDeviceListView::DeviceKind, deviceId(2)), nullptr);
    EXPECT_EQ(selectedTreeRow(), row(CTreeDeviceListView::DeviceKind, deviceId(2)));

    eventLog->show();
    QTest::keyClick(eventLog.get(), Qt::Key_Escape);
    EXPECT_TRUE(eventLog->isHidden());
    ASSERT_EQ(hidden.size(), 1);
    EXPECT_FALSE(hidden.at(0).at(0).toBool());
}

} // namespace
