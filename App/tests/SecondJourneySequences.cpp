// 7. The power-on sequence, the event scheduler and GPI, each from its menu.
#include "SecondJourney.h"

#include "AddEventDlg.h"
#include "EventSchedulerDlg.h"
#include "GpiDlg.h"
#include "PowerSequenceSetupDlg.h"
#include "SpinBoxDlg.h"

#include <QFile>
#include <QSpinBox>
#include <QTableWidget>

// Named, since the step files are compiled together.
namespace sequencesStep {

const QString kEventName = QStringLiteral("Doors Open");
// Where the first GRx device keeps its amplifier's schedule.
const QString kDeviceSchedule = QStringLiteral("g:\\AMP00\\SCHEDULER\\SCD_SETUP.DAT");

// Every row of a list, its cells joined by "|", for a failure's message.
QString listed(QTreeWidget* list)
{
    QStringList rows;
    for (QTreeWidgetItemIterator it(list); *it; ++it) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << (*it)->text(c);
        rows << cells.join(QLatin1Char('|')) + ((*it)->isDisabled() ? QStringLiteral(" (disabled)") : QString());
    }
    return rows.join(QLatin1Char('\n'));
}

// The device's own entry of the power-on sequence lists.
QString entryOf(const QString& device)
{
    return device + QLatin1Char('/') + QLatin1String(kxNullGuidText);
}

} // namespace sequencesStep

void SecondJourney::sequences()
{
    // Device > Power On Sequence Setup... lists the current area's devices:
    // both GRx devices go into line 1, the second after a delay, and are sent.
    QMap<QString, QString> before[2];
    ASSERT_NO_FATAL_FAILURE(powerSequence([&](PowerSequenceSetupDlg* dialog) {
        QTreeWidget* devices = dialog->listViewDevice;
        QTreeWidgetItem* first = dialog->findItem(devices, sequencesStep::entryOf(grx.at(0)));
        QTreeWidgetItem* second = dialog->findItem(devices, sequencesStep::entryOf(grx.at(1)));
        ASSERT_TRUE(first && second) << qPrintable(sequencesStep::listed(devices));
        ASSERT_FALSE(dialog->findItem(devices, sequencesStep::entryOf(this->devices.at(2))))
            << "the other area's device";
        ASSERT_FALSE(first->isDisabled()) << qPrintable(sequencesStep::listed(devices));
        EXPECT_EQ(dialog->comboBoxLine->currentText(), QStringLiteral("Line 001"));
        clickRow(devices, first);
        clickRow(devices, second, Qt::ControlModifier);
        QTest::mouseClick(dialog->pushButtonAdd, Qt::LeftButton);
        QTreeWidget* line = dialog->listViewSeq;
        ASSERT_EQ(line->topLevelItemCount(), 2) << qPrintable(sequencesStep::listed(line));
        EXPECT_EQ(first->text(PowerSequenceSetupDlg::DevEdit), QStringLiteral("E"));
        // The second device's delay from the line's context menu.
        QTreeWidgetItem* later = dialog->findItem(line, sequencesStep::entryOf(grx.at(1)));
        ASSERT_TRUE(later);
        clickRow(line, later);
        {
            ModalScript script({expectDialog<SpinBoxDlg>([](SpinBoxDlg* delay) {
                delay->findChild<QSpinBox*>(QStringLiteral("spinBoxVal"))->setValue(kPowerDelay);
                QTest::mouseClick(delay->findChild<QPushButton*>(QStringLiteral("pushButtonOK")), Qt::LeftButton);
            })});
            script.leaveAlone(dialog);
            MenuPick pick({QStringLiteral("&Set Power On Delay...")});
            const QPoint at = line->visualItemRect(later).center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, line->viewport()->mapToGlobal(at));
            QApplication::sendEvent(line->viewport(), &event);
            EXPECT_TRUE(pick.picked);
            EXPECT_EQ(script.seen, QStringList{QStringLiteral("dialog:Power On Delay")});
        }
        later = dialog->findItem(line, sequencesStep::entryOf(grx.at(1)));
        ASSERT_TRUE(later);
        EXPECT_EQ(later->text(PowerSequenceSetupDlg::SeqDelay).toInt(), kPowerDelay)
            << qPrintable(sequencesStep::listed(line));
        for (int n = 0; n < 2; ++n)
            before[n] = simulator.values(n);
        powerTransfer(dialog, dialog->pushButtonAppToDev);
        EXPECT_EQ(first->text(PowerSequenceSetupDlg::DevEdit), QString()) << "sent";
        grab(dialog, "SecondJourneySequences.png");
    }));
    // The devices hold their line and delays, as 16-bit values, and took
    // nothing else; the first device's delay 0 is what it held already.
    for (int n = 0; n < 2; ++n) {
        const QMap<QString, QString> held = simulator.values(n);
        QStringList changed;
        for (auto it = held.cbegin(); it != held.cend(); ++it) {
            if (before[n].value(it.key()) != it.value())
                changed << it.value();
        }
        changed.sort();
        QStringList sent{QStringLiteral("0102 0001")};
        if (n == 1)
            sent << QStringLiteral("0102 %1").arg(kPowerDelay, 4, 16, QLatin1Char('0'));
        sent.sort();
        EXPECT_EQ(changed, sent) << "device " << n;
    }
    // Opened again, the dialog reads the line back from the devices.
    ASSERT_NO_FATAL_FAILURE(readPowerSequenceBack());
    checkDevices("the power-on sequence");

    // Device > Event Scheduler...: an event for the first device, written to it.
    ASSERT_NO_FATAL_FAILURE(eventScheduler([&](EventSchedulerDlg* scheduler) {
        ASSERT_TRUE(scheduler->pushButtonAdd->isEnabled());
        ModalScript script({expectDialog<AddEventDlg>([](AddEventDlg* event) {
            event->lineEditEventName->setText(sequencesStep::kEventName);
            QTest::mouseClick(event->pushButtonOK, Qt::LeftButton);
        })});
        script.leaveAlone(scheduler);
        QTest::mouseClick(scheduler->pushButtonAdd, Qt::LeftButton);
        EXPECT_EQ(script.seen.size(), 1) << qPrintable(script.seen.join('|'));
        ASSERT_EQ(scheduler->listViewEvent->topLevelItemCount(), 1);
        EXPECT_EQ(scheduler->listViewEvent->topLevelItem(0)->text(EventSchedulerDlg::ColName),
                  sequencesStep::kEventName);
        const CAmpInfo* target = scheduler->store().target(scheduler->selectedTarget());
        ASSERT_TRUE(target);
        scheduleTarget = target->pathKey();
        grab(scheduler, "SecondJourneyScheduler.png");
        QTest::mouseClick(scheduler->pushButtonOK, Qt::LeftButton);
    }));
    const QByteArray schedule = setupFile(QStringLiteral("Devs/") + scheduleTarget + QStringLiteral("/SCHEDULER"),
                                          QStringLiteral("SCD_SETUP.DAT"));
    ASSERT_FALSE(schedule.isEmpty()) << qPrintable(scheduleTarget);
    EXPECT_TRUE(pump([&] { return simulator.file(sequencesStep::kDeviceSchedule) == schedule; }))
        << simulator.file(sequencesStep::kDeviceSchedule).size() << " bytes against " << schedule.size();
    // Opened again, the window shows the event it wrote.
    ASSERT_NO_FATAL_FAILURE(eventScheduler([&](EventSchedulerDlg* scheduler) {
        ASSERT_EQ(scheduler->listViewEvent->topLevelItemCount(), 1);
        EXPECT_EQ(scheduler->listViewEvent->topLevelItem(0)->text(EventSchedulerDlg::ColName),
                  sequencesStep::kEventName);
    }));
    checkDevices("the event scheduler");

    // Device > GPI..., offline, where its settings may be changed: the first
    // input of the first device mutes its amplifier.
    goOffline(grx);
    {
        ModalScript script({expectDialog<GpiDlg>([&](GpiDlg* gpi) {
            EXPECT_EQ(gpi->currentDevice(), grx.at(0));
            QTableWidget* inputs = gpi->tableGpiIn;
            ASSERT_TRUE(inputs->isEnabled());
            const QRect cell = inputs->visualRect(inputs->model()->index(0, GpiDlg::ColFunction));
            QTest::mouseClick(inputs->viewport(), Qt::LeftButton, {}, cell.center());
            QComboBox* functions = gpi->cmbInFunc;
            ASSERT_TRUE(functions->isVisible());
            const int mute = functions->findText(QStringLiteral("Mute"));
            ASSERT_GE(mute, 0);
            functions->view()->setCurrentIndex(functions->model()->index(mute, 0));
            QTest::keyClick(functions->view(), Qt::Key_Return);
            ASSERT_TRUE(inputs->item(0, GpiDlg::ColFunction));
            EXPECT_EQ(inputs->item(0, GpiDlg::ColFunction)->text(), QStringLiteral("Mute"));
            grab(gpi, "SecondJourneyGpi.png");
            QTest::mouseClick(gpi->pushButtonOK, Qt::LeftButton);
        })});
        window->actionGPI->trigger();
        EXPECT_EQ(script.seen, QStringList{QStringLiteral("dialog:GPI")});
    }
    const QByteArray gpiIn = setupFile(QStringLiteral("Devs/") + grx.at(0), QStringLiteral("GPI-IN.PLT"));
    ASSERT_FALSE(gpiIn.isEmpty());

    // The RLQ device's area: the dialog lists it alone, and disabled: the
    // series stands by through a switch of its own and keeps no power line,
    // so its power-on is not sequenced with the GRx devices'.
    ASSERT_NO_FATAL_FAILURE(makeCurrentBy(devices.at(2)));
    goOnline({devices.at(2)}, true);
    ASSERT_NO_FATAL_FAILURE(powerSequence([&](PowerSequenceSetupDlg* dialog) {
        QTreeWidgetItem* rlq = dialog->findItem(dialog->listViewDevice, sequencesStep::entryOf(devices.at(2)));
        ASSERT_TRUE(rlq) << qPrintable(sequencesStep::listed(dialog->listViewDevice));
        EXPECT_TRUE(rlq->isDisabled());
        EXPECT_EQ(rlq->text(PowerSequenceSetupDlg::DevLine), QString());
        EXPECT_FALSE(dialog->findItem(dialog->listViewDevice, sequencesStep::entryOf(grx.at(0))));
    }));
    goOffline({devices.at(2)});
    ASSERT_NO_FATAL_FAILURE(makeCurrentBy(devices.at(0)));
    // Online again, the project's GPI settings reach the device.
    goOnline(grx, true);
    EXPECT_TRUE(pump([&] { return simulator.file(QStringLiteral("g:\\GPI-IN.PLT")) == gpiIn; }))
        << simulator.file(QStringLiteral("g:\\GPI-IN.PLT")).size() << " bytes against " << gpiIn.size();
    checkDevices("GPI");
    // Opened again after the send (online, where it only shows), the dialog
    // shows what it sent.
    ASSERT_NO_FATAL_FAILURE(firstGpiInput(QStringLiteral("Mute")));
}

void SecondJourney::firstGpiInput(const QString& function)
{
    ModalScript script({expectDialog<GpiDlg>([&](GpiDlg* gpi) {
        ASSERT_TRUE(gpi->tableGpiIn->item(0, GpiDlg::ColFunction));
        EXPECT_EQ(gpi->tableGpiIn->item(0, GpiDlg::ColFunction)->text(), function);
        QTest::mouseClick(gpi->pushButtonCancel, Qt::LeftButton);
    })});
    window->actionGPI->trigger();
    EXPECT_EQ(script.seen, QStringList{QStringLiteral("dialog:GPI")});
}

// The schedule in the reopened project, and the power-on sequence read back
// from the devices.
void SecondJourney::sequencesBack()
{
    ASSERT_NO_FATAL_FAILURE(firstGpiInput(QStringLiteral("Mute")));
    ASSERT_NO_FATAL_FAILURE(eventScheduler([&](EventSchedulerDlg* scheduler) {
        ASSERT_EQ(scheduler->listViewEvent->topLevelItemCount(), 1);
        EXPECT_EQ(scheduler->listViewEvent->topLevelItem(0)->text(EventSchedulerDlg::ColName),
                  sequencesStep::kEventName);
    }));
    goOnline(grx, true);
    ASSERT_NO_FATAL_FAILURE(readPowerSequenceBack());
    EXPECT_EQ(simulator.file(sequencesStep::kDeviceSchedule),
              setupFile(QStringLiteral("Devs/") + scheduleTarget + QStringLiteral("/SCHEDULER"),
                        QStringLiteral("SCD_SETUP.DAT")));
    goOffline(grx);
}

QByteArray SecondJourney::setupFile(const QString& documentPath, const QString& name) const
{
    KXStrInfo folder;
    if (FAILED(
            window->clientServices->Get(&DocGuid::WorkingSetupFolder, nullptr, int(kxStrRecordSize), folder.record())))
        return {};
    QString numbered;
    {
        const UpdateGuard guard(window->eventList.get(), UpdateMode::Read);
        numbered = toNumberPath(window->eventList.get(), documentPath);
    }
    QFile file(wideToString(folder.record()->str) + numbered + QLatin1Char('/') + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void SecondJourney::powerSequence(const std::function<void(PowerSequenceSetupDlg*)>& inside)
{
    ModalScript script({expectDialog<PowerSequenceSetupDlg>([&](PowerSequenceSetupDlg* dialog) {
        inside(dialog);
        QTest::mouseClick(dialog->pushButtonClose, Qt::LeftButton);
    })});
    window->actionPowerSequenceSetup->trigger();
    EXPECT_EQ(script.seen, QStringList{QStringLiteral("dialog:Power Sequence Setup")});
}

void SecondJourney::powerTransfer(PowerSequenceSetupDlg* dialog, QPushButton* button)
{
    const bool reading = button == dialog->pushButtonDevToApp;
    ModalScript boxes({ModalScript::press(MyButton::Ok)});
    boxes.leaveAlone(dialog);
    QTest::mouseClick(button, Qt::LeftButton);
    // The progress window shows while the devices answer, and goes by itself.
    if (MyProgressDialog* progress = dialog->transferProgress())
        boxes.leaveAlone(progress);
    EXPECT_TRUE(pump([&] { return !dialog->transferRunning() && !boxes.seen.isEmpty(); }));
    // Every device took part: the transfer ends saying so.
    EXPECT_EQ(boxes.seen, QStringList{reading ? QStringLiteral("1:Power Sequence data has been received from device.")
                                              : QStringLiteral("1:Power Sequence data has been sent to device.")});
}

void SecondJourney::readPowerSequenceBack()
{
    ASSERT_NO_FATAL_FAILURE(powerSequence([&](PowerSequenceSetupDlg* dialog) {
        powerTransfer(dialog, dialog->pushButtonDevToApp);
        EXPECT_EQ(dialog->comboBoxLine->currentText(), QStringLiteral("Line 001"));
        QTreeWidget* line = dialog->listViewSeq;
        ASSERT_EQ(line->topLevelItemCount(), 2) << qPrintable(sequencesStep::listed(line));
        for (int n = 0; n < 2; ++n) {
            QTreeWidgetItem* entry = dialog->findItem(line, sequencesStep::entryOf(grx.at(n)));
            ASSERT_TRUE(entry) << qPrintable(sequencesStep::listed(line));
            EXPECT_EQ(entry->text(PowerSequenceSetupDlg::SeqDelay).toInt(), n == 0 ? 0 : kPowerDelay)
                << qPrintable(sequencesStep::listed(line));
            EXPECT_EQ(dialog->findItem(dialog->listViewDevice, sequencesStep::entryOf(grx.at(n)))
                          ->text(PowerSequenceSetupDlg::DevLine),
                      QStringLiteral("Line 001"));
        }
    }));
}

void SecondJourney::eventScheduler(const std::function<void(EventSchedulerDlg*)>& inside)
{
    ModalScript script({expectDialog<EventSchedulerDlg>([&](EventSchedulerDlg* scheduler) {
        inside(scheduler);
        if (scheduler->isVisible())
            QTest::mouseClick(scheduler->pushButtonCancel, Qt::LeftButton);
    })});
    window->actionEventScheduler->trigger();
    EXPECT_EQ(script.seen, QStringList{QStringLiteral("dialog:Event Scheduler")});
}
