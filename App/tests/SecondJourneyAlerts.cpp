// 6. Device > Alert Setup..., then the alert the device raises by that rule in
// View > Event Log, its popup and the individual event log, and the event
// log's Log Setup with the logs fetched into a CSV file.
#include "SecondJourney.h"

#include "AlertDlg.h"
#include "EventLogDetail.h"
#include "EventLogDlg.h"
#include "LogSetupAccess.h"
#include "LogSetupDlg.h"
#include "MyAlertCheckItem.h"
#include "MyProgressDialog.h"
#include "NewAlertSetup.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QTabBar>
#include <QTabWidget>

// Named: the walk's step files are compiled together.
namespace alertsStep {

// The shipped alert group's "Line voltage": a warning unless a rule says
// otherwise; the rule makes it an error.
constexpr quint32 kLineVoltage = 5;
const QString kRuleType = QStringLiteral("Error");
const QString kDeviceText = QStringLiteral("Line voltage low");
// The severity index of an error in the event log's pictures.
constexpr int kErrorPicture = 2;

QTreeWidgetItem* alertItem(QTreeWidget* page, quint32 alertId)
{
    for (QTreeWidgetItemIterator it(page); *it; ++it) {
        if ((*it)->childCount() == 0 && (*it)->text(AlertColumn::AlertId) == QString::number(alertId))
            return *it;
    }
    return nullptr;
}

void clickRow(QTreeWidget* list, QTreeWidgetItem* row, int column = 0)
{
    list->scrollToItem(row);
    const QRect cell = list->visualItemRect(row);
    const int x = list->header()->sectionViewportPosition(column) + 10;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(x, cell.center().y()));
}

// Answers the modal windows a transfer opens: an empty current password
// (the device was never given one), and the progress, which closes itself.
ModalScript::Step transferWindow()
{
    return [](QWidget* w) {
        if (qobject_cast<MyProgressDialog*>(w))
            return;
        if (auto* input = qobject_cast<QInputDialog*>(w)) {
            input->setTextValue(QString());
            input->accept();
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            // The log fetch reports the units that keep no log.
            box->buttons().first()->click();
            return;
        }
        ADD_FAILURE() << "a " << w->metaObject()->className() << " \"" << qPrintable(w->windowTitle()) << "\" opened";
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
    };
}

QStringList withoutProgress(const QStringList& seen)
{
    QStringList kept;
    for (const QString& said : seen) {
        if (!said.startsWith(QLatin1String("dialog:")) || said == QLatin1String("dialog:Enter Alert Setup Password"))
            kept << said;
    }
    return kept;
}

} // namespace alertsStep

QString SecondJourney::ampKeyOf(const QString& device, int number) const
{
    KXStrInfo path(device);
    KXAmpData amps;
    if (!getDocRecords(window->eventList.get(), &DocGuid::Amplifier, path.record(), amps.list()))
        return {};
    for (ULONG i = 0; i < amps.count(); ++i) {
        if (int(amps.items()[i].no) == number)
            return device + QLatin1Char('/') + guidToString(amps.items()[i].id);
    }
    return {};
}

void SecondJourney::alerts()
{
    // The GRx model is one alert unit, the device itself.
    alertAmp = ampKeyOf(devices.first(), 0);
    ASSERT_FALSE(alertAmp.isEmpty());

    // The RLQ device in the other area is one alert unit too.
    const QString rlqUnit = ampKeyOf(devices.at(2), 0);
    ASSERT_FALSE(rlqUnit.isEmpty());

    // Device > Alert Setup...: Line voltage switched on as an error and sent
    // to the first device and, in the same press, to the RLQ device.
    {
        ModalScript script({expectDialog<NewAlertSetup>([&](NewAlertSetup* setup) {
            ASSERT_EQ(setup->currentGroup(), QStringLiteral("1"));
            QTreeWidget* page = setup->currentAlertList();
            ASSERT_TRUE(page && page->isEnabled());
            QTreeWidgetItem* amp = setup->rowOfKey(alertAmp);
            ASSERT_TRUE(amp);
            alertsStep::clickRow(setup->listViewDevice, amp);
            QTreeWidgetItem* rlq = setup->rowOfKey(rlqUnit);
            ASSERT_TRUE(rlq);
            clickRow(setup->listViewDevice, rlq, Qt::ControlModifier);
            ASSERT_TRUE(amp->isSelected() && rlq->isSelected());
            QTreeWidgetItem* alert = alertsStep::alertItem(page, alertsStep::kLineVoltage);
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->checkState(AlertColumn::Name), Qt::Unchecked);
            // The group holds both series; the page is that of the GRx
            // device listed first, whose fan alert is one per channel.
            const QList<QTreeWidgetItem*> fans =
                page->findItems(QStringLiteral("Fan failure"), Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(fans.size(), 1);
            EXPECT_GT(fans.first()->childCount(), 1);
            alertsStep::clickRow(page, alert);
            QTest::keyClick(page, Qt::Key_Space);
            EXPECT_EQ(alert->checkState(AlertColumn::Name), Qt::Checked);
            alertsStep::clickRow(page, alert, AlertColumn::Type);
            QComboBox* types = nullptr;
            for (QComboBox* editor : page->viewport()->findChildren<QComboBox*>()) {
                if (editor->isVisible())
                    types = editor;
            }
            ASSERT_TRUE(types);
            const int error = types->findText(alertsStep::kRuleType);
            ASSERT_GE(error, 0);
            types->view()->setCurrentIndex(types->model()->index(error, 0));
            QTest::keyClick(types->view(), Qt::Key_Return);
            EXPECT_EQ(alert->text(AlertColumn::Type), alertsStep::kRuleType);
            grab(setup, "SecondJourneyAlertSetup.png");

            ModalScript answers({alertsStep::transferWindow(), alertsStep::transferWindow(),
                                 alertsStep::transferWindow(), alertsStep::transferWindow()});
            answers.leaveAlone(setup);
            QTest::mouseClick(setup->pushButtonUploadList, Qt::LeftButton);
            const QStringList sent{QStringLiteral("dialog:Enter Alert Setup Password"),
                                   QStringLiteral("1:Alert Setup data has been sent to device.")};
            // The send ends with its result once the amplifier took it.
            EXPECT_TRUE(pump([&] {
                return setup->pendingRequests().isEmpty()
                       && !(setup->progressDialog() && setup->progressDialog()->isVisible())
                       && alertsStep::withoutProgress(answers.seen) == sent;
            })) << qPrintable(answers.seen.join('|'));
            EXPECT_FALSE(AlertSetupCore::hasModified(page)) << "the page is what the amplifier holds";
            QTest::mouseClick(setup->pushButtonClose, Qt::LeftButton);
        })});
        window->actionAlertSetup->trigger();
        EXPECT_EQ(script.seen, QStringList{QStringLiteral("dialog:Alert Setup")});
    }
    checkDevices("the Alert Setup");

    // View > Event Log; the amplifier raises the alert: a row at the rule's
    // severity and the alert popup.
    window->actionEventLog->trigger();
    auto* eventLog = qobject_cast<EventLogDlg*>(window->subWindow(SubWindowId::EventLogDlg));
    ASSERT_TRUE(eventLog && eventLog->isVisible());
    ASSERT_TRUE(simulator.raiseAlert(0, 0, alertsStep::kLineVoltage, true, alertsStep::kDeviceText));
    const QString rowKey = alertAmp + QLatin1Char('/') + QString::number(alertsStep::kLineVoltage);
    ASSERT_TRUE(pump([&] { return eventLog->rowOf(rowKey) != nullptr; })) << qPrintable(simulator.errors());
    QTreeWidgetItem* logRow = eventLog->rowOf(rowKey);
    EXPECT_EQ(logRow->text(EventLogDlg::Alert), alertsStep::kDeviceText);
    EXPECT_EQ(logRow->text(EventLogDlg::Status), QStringLiteral("Occurred"));
    EXPECT_EQ(logRow->text(EventLogDlg::Model), kJourneyModel);
    EXPECT_EQ(logRow->text(EventLogDlg::Count), QStringLiteral("1"));
    auto* popup = window->findChild<AlertDlg*>();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(pump([&] { return popup->isVisible(); }));
    EXPECT_EQ(popup->key(), alertAmp);
    EXPECT_EQ(popup->textLabelMsg->text(), alertsStep::kDeviceText);
    EXPECT_EQ(popup->textLabelState->text(), QStringLiteral("Occurred"));
    EXPECT_EQ(popup->pixmapLabelIcon->pixmap().toImage(), eventLog->picture(alertsStep::kErrorPicture).toImage())
        << "the popup shows the rule's severity";
    grab(popup, "SecondJourneyAlertPopup.png");
    // Locate This Device selects the device in the project tree.
    QTreeWidgetItem* otherRow = row(Kind::DeviceKind, devices.at(1));
    ASSERT_TRUE(otherRow);
    alertsStep::clickRow(tree(), otherRow);
    QTreeWidgetItem* deviceRow = row(Kind::DeviceKind, devices.first());
    ASSERT_TRUE(deviceRow);
    EXPECT_FALSE(deviceRow->isSelected());
    QTest::mouseClick(popup->pushButtonActiveDevice, Qt::LeftButton);
    EXPECT_TRUE(pump([&] { return deviceRow->isSelected(); }));
    QTest::mouseClick(popup->pushButtonClose, Qt::LeftButton);
    EXPECT_FALSE(popup->isVisible());

    // The unit clears the alert: the same row, resolved, and the popup again.
    ASSERT_TRUE(simulator.raiseAlert(0, 0, alertsStep::kLineVoltage, false, alertsStep::kDeviceText));
    EXPECT_TRUE(pump([&] { return logRow->text(EventLogDlg::Count) == QStringLiteral("2"); }));
    EXPECT_EQ(logRow->text(EventLogDlg::Status), QStringLiteral("Resolved"));
    EXPECT_EQ(eventLog->rowCount(), 1);
    EXPECT_TRUE(pump([&] { return popup->isVisible(); }));
    EXPECT_EQ(popup->textLabelState->text(), QStringLiteral("Resolved"));
    QTest::mouseClick(popup->pushButtonClose, Qt::LeftButton);
    grab(eventLog, "SecondJourneyAlerts.png");

    // The RLQ device, offline in its own area, took the rule as well: its
    // unit raises the alert (the simulator skips one that a unit's setup
    // leaves off, and says so), which an offline device reports to nobody.
    ASSERT_TRUE(simulator.raiseAlert(2, 0, alertsStep::kLineVoltage, true, alertsStep::kDeviceText));
    EXPECT_EQ(simulator.deviations(), QStringList());
    EXPECT_FALSE(simulator.errors().contains(QStringLiteral("alert line skipped"))) << "the RLQ unit has the rule";

    // A double-click on the row: the individual event log of the amplifier.
    {
        ModalScript script({expectDialog<EventLogDetail>([&](EventLogDetail* detail) {
            // The device's two logs of the row's log ID, one by one.
            QTreeWidget* logs = detail->listViewLog;
            ASSERT_EQ(logs->topLevelItemCount(), 2);
            for (int n = 0; n < 2; ++n) {
                SCOPED_TRACE(n);
                const QTreeWidgetItem* log = logs->topLevelItem(n);
                EXPECT_EQ(log->text(EventLogDetail::LogId), QStringLiteral("%1(0)").arg(n + 1));
                EXPECT_EQ(log->text(EventLogDetail::Marker), QString::number(alertsStep::kLineVoltage));
                EXPECT_EQ(log->text(EventLogDetail::AlertText), alertsStep::kDeviceText);
                EXPECT_EQ(log->text(EventLogDetail::Status),
                          n == 0 ? QStringLiteral("Occurred") : QStringLiteral("Resolved"));
            }
            EXPECT_FALSE(detail->textLabelDeviceLabel->text().isEmpty());
            grab(detail, "SecondJourneyAlertLog.png");
            QTest::mouseClick(detail->pushButtonCancel, Qt::LeftButton);
        })});
        QTreeWidget* rows = eventLog->myListViewLog;
        rows->scrollToItem(logRow);
        const QPoint at = rows->visualItemRect(logRow).center();
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(script.seen.size(), 1) << qPrintable(script.seen.join('|'));
    }

    // Log Setup...: logging switched on into a folder of the test's; the
    // first device's logs fetched into a CSV file, which holds the alert.
    const QString logFolder = dir.filePath(QStringLiteral("eventlogs"));
    const QString csv = dir.filePath(QStringLiteral("AlertLogs.csv"));
    {
        ModalScript script({expectDialog<LogSetupDlg>([&](LogSetupDlg* setup) {
            if (!setup->groupBoxEnable->isChecked())
                QTest::mouseClick(setup->checkBoxEnable, Qt::LeftButton);
            EXPECT_TRUE(setup->groupBoxEnable->isChecked());
            setup->lineEditFolder->clear();
            QTest::keyClicks(setup->lineEditFolder, QDir::toNativeSeparators(logFolder));
            QTabBar* tabs = setup->tabWidget3->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            ASSERT_EQ(setup->tabWidget3->currentIndex(), 1);
            setup->lineEditOutputFileName->clear();
            QTest::keyClicks(setup->lineEditOutputFileName, QDir::toNativeSeparators(csv));
            // Every present unit of the area is asked for its logs.
            ASSERT_EQ(setup->listViewDevice->topLevelItemCount(), 2);
            grab(setup, "SecondJourneyLogSetup.png");
            ModalScript answers({alertsStep::transferWindow(), alertsStep::transferWindow()});
            answers.leaveAlone(setup);
            QTest::mouseClick(setup->pushButtonGetLog, Qt::LeftButton);
            EXPECT_TRUE(pump([&] { return setup->pendingTargets().isEmpty() && !setup->progressDialog(); }));
            // The second device keeps no log: an information names it.
            const QStringList reports = alertsStep::withoutProgress(answers.seen);
            ASSERT_EQ(reports.size(), 1) << qPrintable(answers.seen.join('|'));
            EXPECT_TRUE(reports.first().startsWith(
                QStringLiteral("%1:There is no event log message.\n").arg(int(QMessageBox::Information))))
                << qPrintable(reports.first());
            EXPECT_TRUE(reports.first().contains(QStringLiteral("Rack 2"))) << qPrintable(reports.first());
            EXPECT_FALSE(reports.first().contains(QStringLiteral("Rack 1"))) << qPrintable(reports.first());
            QTest::mouseClick(setup->pushButtonOK, Qt::LeftButton);
            EXPECT_FALSE(setup->isVisible());
        })});
        QTest::mouseClick(eventLog->pushButtonLogSetup, Qt::LeftButton);
        EXPECT_EQ(script.seen.size(), 1) << qPrintable(script.seen.join('|'));
    }
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(csv);
    const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2) << qPrintable(lines.join('\n'));
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("Log ID,Alert Type,Alert,Status,"))) << qPrintable(lines.at(0));
    ASSERT_EQ(lines.size(), 3) << "the two logs the unit that raised the alert kept: " << qPrintable(lines.join('\n'));
    for (int n = 1; n <= 2; ++n) {
        const QStringList fields = lines.at(n).split(QLatin1Char(','));
        ASSERT_GE(fields.size(), 10) << qPrintable(lines.at(n));
        EXPECT_EQ(fields.at(0), QStringLiteral("\"%1\"").arg(n));
        EXPECT_EQ(fields.at(1), QLatin1Char('"') + alertsStep::kRuleType + QLatin1Char('"'));
        EXPECT_EQ(fields.at(3), n == 1 ? QStringLiteral("\"Occurred\"") : QStringLiteral("\"Resolved\""));
        EXPECT_EQ(fields.at(4), QStringLiteral("\"Rack 1\""));
        // The device's log names the alert by number: its text is the
        // installation's; the count is the device's, one occurrence.
        EXPECT_EQ(fields.at(2), QStringLiteral("\"Line voltage\""));
        EXPECT_EQ(fields.at(9), QStringLiteral("\"1\""));
    }
    KXLogSetup logSetup;
    ASSERT_TRUE(readLogSetup(window->clientServices.get(), logSetup));
    EXPECT_NE(logSetup.record()->enable, 0);
    EXPECT_EQ(QDir::cleanPath(wideToString(logSetup.record()->folder)), QDir::cleanPath(logFolder));

    // The event log put away again from the View menu.
    window->actionEventLog->trigger();
    EXPECT_FALSE(eventLog->isVisible());
    checkDevices("the alert and the event log");
}

// The rule, received back from the amplifier into Alert Setup; the log
// setup kept in the project.
void SecondJourney::alertsBack()
{
    ModalScript script({expectDialog<NewAlertSetup>([&](NewAlertSetup* setup) {
        QTreeWidget* page = setup->currentAlertList();
        ASSERT_TRUE(page);
        QTreeWidgetItem* amp = setup->rowOfKey(alertAmp);
        ASSERT_TRUE(amp);
        alertsStep::clickRow(setup->listViewDevice, amp);
        ModalScript answers({alertsStep::transferWindow(), alertsStep::transferWindow()});
        answers.leaveAlone(setup);
        QTest::mouseClick(setup->pushButtonDownloadList, Qt::LeftButton);
        // The receive ends with its result, as the send does.
        const QStringList received{QStringLiteral("1:Alert Setup data has been received from device.")};
        EXPECT_TRUE(pump([&] {
            return setup->pendingRequests().isEmpty() && alertsStep::withoutProgress(answers.seen) == received;
        })) << qPrintable(answers.seen.join('|'));
        QTreeWidgetItem* alert = alertsStep::alertItem(page, alertsStep::kLineVoltage);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->checkState(AlertColumn::Name), Qt::Checked);
        EXPECT_EQ(alert->text(AlertColumn::Type), alertsStep::kRuleType);
        EXPECT_EQ(amp->text(3), QStringLiteral("*")) << "the page shows what that amplifier holds";
        QTest::mouseClick(setup->pushButtonClose, Qt::LeftButton);
    })});
    window->actionAlertSetup->trigger();
    EXPECT_EQ(script.seen, QStringList{QStringLiteral("dialog:Alert Setup")});
    KXLogSetup logSetup;
    ASSERT_TRUE(readLogSetup(window->clientServices.get(), logSetup));
    EXPECT_NE(logSetup.record()->enable, 0);
    EXPECT_EQ(QDir::cleanPath(wideToString(logSetup.record()->folder)),
              QDir::cleanPath(dir.filePath(QStringLiteral("eventlogs"))));
}
