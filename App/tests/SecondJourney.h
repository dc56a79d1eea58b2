#pragma once
// The operator's day after the first hour, as one person walks it through the
// program's own windows against simulated devices of two series. The walk is
// one test; its steps live in files of their own, each a member of this
// fixture, and hand on what they made through its members.
#include "JourneySupport.h"

#include "AppGuids.h"
#include "DocQueries.h"
#include "LoginDlg.h"

class EventSchedulerDlg;
class PowerSequenceSetupDlg;
class DeviceInformationDlg;
class SPLibraryManagerDlg;

inline const QString kRlqModel = QStringLiteral("RLQ4");
inline const QString kSecondAreaName = QStringLiteral("Balcony");

class SecondJourney : public JourneyTest {
protected:
    // The steps of the walk, in the order a user takes them; each leaves
    // the program where the next one begins. Each step's "Back" half checks,
    // after the project was saved and opened again, that what it made is
    // still there.
    void openedAndSynchronised();
    void scenesAndSceneLinks();
    void parameterLinks();
    void panels();
    void access();
    void alerts();
    void sequences();
    void firmware();
    void savedAndOpenedAgain();
    void scenesAndSceneLinksBack();
    void parameterLinksBack();
    void panelsBack();
    void accessBack();
    void alertsBack();
    void sequencesBack();
    // Device > GPI... shows the first input of the first device so, and is
    // cancelled.
    void firstGpiInput(const QString& function);
    void libraries();
    void librariesBack();
    void firmwareBack();

    // The power-on sequence, the scheduler and GPI: the delay the second GRx
    // device is given, and each window opened from its menu with inside run
    // while it shows. powerTransfer presses a Data Transfer button and waits
    // for the devices' answers, no box opening; readPowerSequenceBack reads
    // the GRx devices' line 1 and delays back from the devices.
    static constexpr int kPowerDelay = 5;
    void powerSequence(const std::function<void(PowerSequenceSetupDlg*)>& inside);
    void powerTransfer(PowerSequenceSetupDlg* dialog, QPushButton* button);
    void readPowerSequenceBack();
    void eventScheduler(const std::function<void(EventSchedulerDlg*)>& inside);
    // A file of the project's setup folder, under the document path's numbers.
    [[nodiscard]] QByteArray setupFile(const QString& documentPath, const QString& name) const;
    QString scheduleTarget; // the scheduled amplifier's "<device>/<amplifier>"

    // What the walk has made so far, for the steps after it.
    QStringList devices; // the two GRx devices, then the RLQ one
    QStringList grx;
    QPointer<QWidget> editor; // the first device's window
    QPointer<QWidget> fader;  // its fader, moved and followed through the walk
    MovedFader moved;
    QString devicesValue; // the fader's value the devices gave the project
    int devicesKnob = -1;
    // The alerts: the amplifier ("<device>/<amplifier>") given the alert
    // rule, and the key of a device's amplifier by its number.
    QString alertAmp;
    [[nodiscard]] QString ampKeyOf(const QString& device, int number) const;
    // Whether the project holds typeAndValue (the simulator's "<type> <value>")
    // at the simulator address for the simulator's device (0, 1, ...).
    [[nodiscard]] bool projectHolds(int device, const QString& address, const QString& typeAndValue) const;

    // The parameter link of the two GRx devices' faders: its name, and the
    // ways to it its step and Back share.
    QString linkName;
    void pickOnControl(QWidget* control, const QStringList& path);
    QWidget* parameterLinkWindow(int members);
    void moveLinked(QWidget* control, int mover, QWidget* follower);

    // The custom control panels: the system view's name and the View menu's
    // panel entries.
    QString systemView;
    void viewPanelEntry(const QString& entry);
    QStringList viewPanelNames();

    // The speaker processor libraries: the entries' data the first device
    // was sent, and the fetch that reads its library list back.
    QList<QByteArray> sentEntries;
    void fetchLibraryList(SPLibraryManagerDlg* manager);

    // The firmware update: the device it brought a new release, and the
    // device information window with the versions it shows.
    QString firmwareDevice;
    DeviceInformationDlg* showDeviceInformation(const QStringList& versions);

    // Access management: once the project has users, every open asks who
    // logs on, and the reopen answers with this user (empty: no users).
    QString logOnName;
    QString logOnPassword;

    // The log-on dialog answered as a user does: the name picked, the
    // password typed, device matching left off, OK.
    static ModalScript::Step logOnAs(const QString& name, const QString& password)
    {
        return expectDialog<LoginDlg>([name, password](LoginDlg* dialog) {
            const int index = dialog->comboBoxUser->findText(name);
            ASSERT_GE(index, 0) << qPrintable(name);
            dialog->comboBoxUser->setCurrentIndex(index);
            dialog->lineEditPass->setText(password);
            if (dialog->checkBoxMatch->isChecked())
                QTest::mouseClick(dialog->checkBoxMatch, Qt::LeftButton);
            QTest::mouseClick(dialog->pushButtonOK, Qt::LeftButton);
        });
    }

    void SetUp() override
    {
        // IDs 1 and 2 of the GRx series, ID 3 of the RLQ series.
        simulatorCount = 3;
        simulatorModels = QStringList{kJourneyModel, kJourneyModel, kRlqModel};
        JourneyTest::SetUp();
    }

    // What the simulated devices hold after a step, with nothing a device
    // would have refused.
    void checkDevices(const char* step) { EXPECT_EQ(simulator.deviations(), QStringList()) << "after " << step; }

    // The saved project the journey opens: the three devices the search
    // found, the RLQ one in an area of its own. The program makes a project's
    // one area itself, so the second is written into the document as another
    // program's project would carry it.
    void makeSavedProject()
    {
        ASSERT_NO_FATAL_FAILURE(startWithNewProject());
        searchDevices();
        ASSERT_TRUE(pump([&] {
            devices = QStringList{deviceWithId(1), deviceWithId(2), deviceWithId(3)};
            return std::all_of(devices.cbegin(), devices.cend(),
                               [&](const QString& device) { return !device.isEmpty() && statusOf(device) == 1; });
        })) << qPrintable(devices.join(QLatin1Char(',')));
        KXAreaInfo area;
        ASSERT_EQ(CoCreateGuid(&area.record()->id), S_OK);
        ASSERT_TRUE(area.setName(kSecondAreaName));
        KXStrInfo areaPath(guidToString(area.record()->id));
        ASSERT_TRUE(
            insertDocRecord(window->eventList.get(), &DocGuid::Area, areaPath.record(), area.record(), nullptr));
        KXDevInfo rlq;
        KXStrInfo rlqPath(devices.at(2));
        ASSERT_TRUE(getDocRecord(window->eventList.get(), &DocGuid::Device, rlqPath.record(), rlq.record()));
        rlq.record()->area = area.record()->id;
        ASSERT_TRUE(setDocRecord(window->eventList.get(), &DocGuid::Device, rlqPath.record(), rlq.record()));
        ModalScript script({ModalScript::name(QStringLiteral("Second")), ModalScript::folder(shows)});
        chooseFileEntry(QStringLiteral("&Save"));
        EXPECT_EQ(script.seen.size(), 2) << qPrintable(script.seen.join('|'));
    }

    // File > New, then File > Open... on the saved project.
    void reopen()
    {
        {
            ModalScript none;
            chooseFileEntry(QStringLiteral("&New"));
            EXPECT_EQ(none.seen, QStringList());
        }
        QList<ModalScript::Step> steps{ModalScript::folder(QDir(shows).filePath(QStringLiteral("Second")))};
        if (!logOnName.isEmpty())
            steps << logOnAs(logOnName, logOnPassword);
        const qsizetype asked = steps.size();
        ModalScript script(steps);
        chooseFileEntry(QStringLiteral("&Open..."));
        EXPECT_EQ(script.seen.size(), asked) << qPrintable(script.seen.join('|'));
    }

    // The device's window from the tree's Show menu, which makes the
    // device's area the current one.
    void makeCurrentBy(const QString& device)
    {
        treeCommand(row(Kind::DeviceKind, device), {QStringLiteral("&Show"), QStringLiteral("&Device Detail View")});
        GUID wanted{};
        for (const DocumentDevice& d : documentDevices(window->eventList.get())) {
            if (guidToString(d.id) == device)
                wanted = d.area;
        }
        ASSERT_TRUE(pump([&] {
            KXCurInfo current;
            return readCurrent(window->eventList.get(), CurrentPart::Area, *current.record())
                   && current.record()->area.id == wanted;
        }));
    }

    [[nodiscard]] QString areaOf(const QString& device) const
    {
        QTreeWidgetItem* item = row(Kind::DeviceKind, device);
        return item && item->parent() ? item->parent()->text(CTreeDeviceListView::LabelColumn).trimmed() : QString();
    }
};
