// The power-on sequence dialog against the document made through the
// registry, which makes the Translator, and two simulated power sequencers on
// loopback: the lines written to the devices read back the same, and "O&n"
// runs a device's own sequence, whose progress the dialog follows.

#include "PowerSequenceSetupDlg.h"
#include "PowerTestPaths.h"
#include "PowerTestSupport.h"

#include "DocPath.h"
#include "DocumentLists.h"
#include "MyMessageBox.h"
#include "OnlineDocFixture.h"

#include <DeviceSimulator.h>
#include <SimSetup.h>
#include <TransportTestSupport.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

using Dlg = PowerSequenceSetupDlg;

// "TestAmp" lends its power sequencer four 16-bit parameters of its setup
// component (memory 17, component 1): the power switch and, in one element,
// the execution state, the line number and the delay.
const char* const kPowerUiDescription =
    "<?xml version=\"1.0\"?>\n<UIType>\n"
    " <PrmType id=\"Power/0/0/PowerSwitch/0\" address=\"17/1/9/0/0/1/0\"/>\n"
    " <PrmType id=\"PowerSequencer/0/0/Execution/0\" address=\"17/1/11/0/0/1/0\"/>\n"
    " <PrmType id=\"PowerSequencer/0/0/_LineNo/0\" address=\"17/1/11/0/0/2/0\"/>\n"
    " <PrmType id=\"PowerSequencer/0/0/PowerOnDelay/0\" address=\"17/1/11/0/0/3/0\"/>\n"
    "</UIType>\n";

// The same parameters as the device keys them: unit 0x1100 (memory 17).
QByteArray sequencerKey(quint16 element, quint16 parameter)
{
    return simParameterAddress(0x1100, 1, element, 0, 0, parameter, 0);
}

class PowerEndToEnd : public OnlineDocFixture {
protected:
    void SetUp() override
    {
        OnlineDocFixture::SetUp();
        if (HasFatalFailure())
            return;
        QFile file(dir.filePath("app/Devices/UIType2"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kPowerUiDescription);
        // The pictures the program ships beside it.
        const QDir images(QString::fromUtf8(TARNEL_POWER_IMAGES));
        ASSERT_TRUE(QDir().mkpath(dir.filePath("app/image")));
        for (const QString& name :
             images.entryList({QStringLiteral("grx_*.png"), QStringLiteral("Button_PowerSwitch_*")}, QDir::Files))
            QFile::copy(images.filePath(name), dir.filePath("app/image/") + name);
    }

    // Two devices online in the document, each with its power sequencer.
    void startSequencers()
    {
        QList<SimDeviceProfile> profiles;
        for (int n = 0; n < 2; ++n) {
            SimDeviceProfile profile = SimDeviceProfile::numbered(n, loopback(10 + n));
            // The fixture model has no version description: only an "R"
            // version passes the screening of the device list.
            for (auto& item : profile.identity) {
                if (item.first == QLatin1String("PVER"))
                    item.second = QStringLiteral("R1.20");
            }
            profile.powerSequencer.powerSwitch = sequencerKey(9, 1);
            profile.powerSequencer.execution = sequencerKey(11, 1);
            profile.powerSequencer.lineNumber = sequencerKey(11, 2);
            profile.powerSequencer.powerOnDelay = sequencerKey(11, 3);
            profiles << profile;
        }
        ASSERT_TRUE(startAndDiscover(profiles));
        ASSERT_TRUE(waitForPresentDevices(2));
        for (const DocumentDevice& device : documentDevices(list.get())) {
            const QString path = appendPath(guidToString(device.id), QString::fromLatin1(kxNullGuidText));
            DocPath unit(path);
            DWORD online = 3;
            ASSERT_EQ(services->Notify(&DocGuid::DeviceStatus, unit.record(), int(sizeof online), &online), S_OK);
            paths << path;
        }
        // In the simulator's order: device n answers at loopback 10 + n.
        std::sort(paths.begin(), paths.end(), [&](const QString& a, const QString& b) { return macOf(a) < macOf(b); });
    }
    QString macOf(const QString& path)
    {
        for (const DocumentDevice& device : documentDevices(list.get())) {
            if (guidToString(device.id) == pathPart(path, 0))
                return device.mac;
        }
        return QString();
    }
    // A dialog as the main window opens it, handed every notification.
    std::unique_ptr<Dlg> openDialog(const QStringList& lines)
    {
        auto dialog = std::make_unique<Dlg>(nullptr, "PowerSequenceSetupDlg");
        dialog->setTimerFactory([](QObject* parent) { return new ManualTimer(parent); });
        Dlg* shown = dialog.get();
        sink1.onNotify = [shown](const Note& note) {
            GUID event{};
            if (!stringToGuid(note.event, event))
                return;
            DocPath path(note.path);
            shown->documentNotify(&event, path.record(), note.size, note.data.constData());
        };
        EXPECT_TRUE(dialog->initialize(init.get(), lines));
        dialog->show();
        return dialog;
    }
    static bool settle(const std::function<bool()>& done)
    {
        return waitFor([&] {
            QCoreApplication::processEvents();
            return done();
        });
    }
    static QString column(const Dlg& dialog, const QString& path, int column)
    {
        const QTreeWidgetItem* item = dialog.findItem(dialog.listViewDevice, path);
        return item ? item->text(column) : QStringLiteral("<none>");
    }
    static void grabTo(QWidget& widget, const QString& name)
    {
        const QDir out(QString::fromUtf8(TARNEL_POWER_SCREENSHOT_DIR));
        out.mkpath(QStringLiteral("."));
        QCoreApplication::sendPostedEvents();
        widget.grab().save(out.filePath(name));
    }

    QStringList paths;
};

TEST_F(PowerEndToEnd, LinesWrittenToTheDevicesReadBackTheSame)
{
    startSequencers();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(paths.size(), 2);
    {
        auto dialog = openDialog({"1"});
        ASSERT_EQ(column(*dialog, paths[0], Dlg::DevPower), QStringLiteral("0"));
        dialog->powerLine(1)->insert(paths[0], 2);
        dialog->setDeviceLine(paths[0], QStringLiteral("1"), QStringLiteral("Line 001"));
        dialog->insertLine(3, 1);
        dialog->powerLine(3)->insert(paths[1], 5);
        dialog->setDeviceLine(paths[1], QStringLiteral("3"), QStringLiteral("Line 003"));
        // Every device took its line: the write says so.
        ModalAnswers result({ModalAnswers::press(MyButton::Ok)});
        dialog->pushButtonAppToDev->click();
        ASSERT_TRUE(dialog->transferRunning());
        ASSERT_TRUE(settle([&] { return !dialog->transferRunning(); }));
        EXPECT_EQ(result.seen, QStringList{QStringLiteral("Power Sequence data has been sent to device.")});
    }
    const QPair<quint16, QByteArray> line1{0x0102, QByteArray::fromHex("0001")};
    EXPECT_EQ(sim.parameterValue(0, sequencerKey(11, 2)), line1);
    EXPECT_EQ(sim.parameterValue(0, sequencerKey(11, 3)).second, QByteArray::fromHex("0002"));
    EXPECT_EQ(sim.parameterValue(1, sequencerKey(11, 2)).second, QByteArray::fromHex("0003"));
    EXPECT_EQ(sim.parameterValue(1, sequencerKey(11, 3)).second, QByteArray::fromHex("0005"));

    // A new opening knows only line 1: line 3 comes back from the device.
    auto dialog = openDialog({"1"});
    ModalAnswers result({ModalAnswers::press(MyButton::Ok)});
    dialog->pushButtonDevToApp->click();
    ASSERT_TRUE(dialog->transferRunning());
    grabTo(*dialog->transferProgress(), QStringLiteral("power-receiving.png"));
    ASSERT_TRUE(settle([&] { return !dialog->transferRunning(); }));
    EXPECT_EQ(result.seen, QStringList{QStringLiteral("Power Sequence data has been received from device.")});
    EXPECT_EQ(dialog->comboBoxLine->itemText(1), QStringLiteral("Line 003"));
    EXPECT_EQ(column(*dialog, paths[0], Dlg::DevLine), QStringLiteral("Line 001"));
    EXPECT_EQ(column(*dialog, paths[1], Dlg::DevLine), QStringLiteral("Line 003"));
    unsigned delay = 0;
    ASSERT_TRUE(dialog->powerLine(1)->delay(paths[0], delay));
    EXPECT_EQ(delay, 2u);
    ASSERT_TRUE(dialog->powerLine(3)->delay(paths[1], delay));
    EXPECT_EQ(delay, 5u);
    EXPECT_EQ(dialog->listViewSeq->topLevelItemCount(), 1);
}

TEST_F(PowerEndToEnd, PowerOnRunsTheDevicesOwnSequence)
{
    startSequencers();
    ASSERT_FALSE(HasFatalFailure());
    auto dialog = openDialog({"1"});
    dialog->powerLine(1)->insert(paths[0], 4);
    dialog->setDeviceLine(paths[0], QStringLiteral("1"), QStringLiteral("Line 001"));
    {
        ModalAnswers result({ModalAnswers::press(MyButton::Ok)});
        dialog->pushButtonAppToDev->click();
        ASSERT_TRUE(settle([&] { return !dialog->transferRunning(); }));
        EXPECT_EQ(result.seen, QStringList{QStringLiteral("Power Sequence data has been sent to device.")});
    }
    dialog->showLine(1);
    ASSERT_TRUE(dialog->pushButtonPowerOn->isEnabled());

    ModalAnswers answers({ModalAnswers::press(MyButton::Yes)});
    dialog->pushButtonPowerOn->click();
    ASSERT_TRUE(answers.done());
    auto* wait = static_cast<ManualTimer*>(dialog->waitDisplayTimer());
    // The device reports its running sequence: the dialog waits.
    ASSERT_TRUE(settle([&] { return wait->isActive(); }));
    EXPECT_EQ(sim.powerSequenceRuns(0), 1);
    EXPECT_EQ(column(*dialog, paths[0], Dlg::DevPower), QStringLiteral("1"));
    EXPECT_FALSE(dialog->pushButtonPowerOn->isEnabled());
    wait->fire();
    grabTo(*dialog, QStringLiteral("power-switching.png"));

    // Its delay passes on the device's clock: the sequence ends.
    sim.advanceClock(4000);
    ASSERT_TRUE(settle([&] { return column(*dialog, paths[0], Dlg::DevPower) == QLatin1String("2"); }));
    EXPECT_FALSE(dialog->pushButtonPowerOn->isEnabled());
    wait->fire();
    EXPECT_FALSE(wait->isActive());
    EXPECT_TRUE(dialog->pushButtonPowerOn->isEnabled());
    EXPECT_EQ(sim.powerSequenceRuns(1), 0);
    grabTo(*dialog, QStringLiteral("power-on.png"));
}

} // namespace
