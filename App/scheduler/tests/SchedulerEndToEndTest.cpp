// The scheduler window against the document made through the registry, which
// makes the Translator, and two simulated devices on loopback: after OK each
// device holds its target's schedule file byte for byte.

#include "AddEventDlg.h"
#include "DocQueries.h"
#include "EventSchedulerDlg.h"
#include "GuidPath.h"
#include "OnlineDocFixture.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <DeviceSimulator.h>
#include <TransportTestSupport.h>

#include <QCoreApplication>
#include <QFile>

#include <algorithm>

namespace {

// "TestAmp" lends its power switch a 16-bit parameter of its setup
// component (memory 17, component 1).
const char* const kSwitchUiDescription = "<?xml version=\"1.0\"?>\n<UIType>\n"
                                         " <PrmType id=\"Power/0/0/PowerSwitch/0\" address=\"17/1/9/0/0/1/0\"/>\n"
                                         "</UIType>\n";

// Gives the simulated model a power switch and event limits, and reads the local copy of a
// schedule file so that it can be compared with what the devices hold.
class SchedulerEndToEnd : public OnlineDocFixture {
protected:
    void SetUp() override
    {
        OnlineDocFixture::SetUp();
        if (HasFatalFailure())
            return;
        QFile file(dir.filePath("app/Devices/UIType2"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kSwitchUiDescription);
        // The model's own description allows no events: this one allows two.
        QFile model(dir.filePath("app/Devices/TestAmp"));
        ASSERT_TRUE(model.open(QIODevice::ReadWrite));
        QByteArray text = model.readAll();
        const QByteArray dev("series=\"GRx\"/>");
        // replace changes nothing when the text is not found, and the model would go on allowing
        // no events; the check makes that visible here.
        ASSERT_TRUE(text.contains(dev));
        text.replace(dev, "series=\"GRx\" evtmax=\"2\" evtexceptionmax=\"2\"/>");
        ASSERT_TRUE(model.resize(0));
        // resize does not move the position, which readAll left at the old end. Without the seek
        // the new text would start behind a gap of zero bytes.
        model.seek(0);
        model.write(text);
    }

    // An empty result stands for any failure on the way, and the test rejects it, so a missing
    // local file cannot pass as a match.
    QByteArray localFile(const CAmpInfo& target)
    {
        KXStrInfo folder;
        if (FAILED(services->Get(&DocGuid::WorkingSetupFolder, nullptr, int(kxStrRecordSize), folder.record())))
            return {};
        QString numbered;
        {
            const UpdateGuard guard(list.get(), UpdateMode::Read);
            numbered =
                toNumberPath(list.get(), QStringLiteral("Devs/") + target.pathKey() + QStringLiteral("/SCHEDULER"));
        }
        QFile file(wideToString(folder.record()->str) + numbered + QStringLiteral("/SCD_SETUP.DAT"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(SchedulerEndToEnd, AfterOkEachDeviceHoldsItsScheduleFile)
{
    ASSERT_TRUE(
        startAndDiscover({SimDeviceProfile::numbered(0, loopback(10)), SimDeviceProfile::numbered(1, loopback(11))}));
    ASSERT_TRUE(waitForPresentDevices(2));
    EventSchedulerDlg window(nullptr, "EventSchedulerDlg");
    window.setEventRunner([](QDialog* opened) {
        auto* dialog = qobject_cast<AddEventDlg*>(opened);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->lineEditEventName->setText(QStringLiteral("Wake up"));
        dialog->pushButtonOK_clicked();
        return dialog->result();
    });
    ASSERT_TRUE(window.initialize(init.get()));
    ASSERT_EQ(window.store().targets().size(), 2u);
    // Add is enabled because SetUp raised evtmax to 2.
    ASSERT_TRUE(window.pushButtonAdd->isEnabled());
    // The event goes to the target shown first. The other one gets a schedule without events,
    // which is why the two files differ later.
    window.pushButtonAdd->click();
    ASSERT_EQ(window.listViewEvent->topLevelItemCount(), 1);
    window.pushButtonOK->click();
    ASSERT_EQ(window.result(), QDialog::Accepted);

    // A device without amplifiers runs its schedule as unit 0.
    QList<QByteArray> local;
    for (const auto& target : window.store().targets()) {
        ASSERT_EQ(target->isDevice, 1);
        local << localFile(*target);
        EXPECT_FALSE(local.back().isEmpty());
    }
    EXPECT_NE(local.at(0), local.at(1)) << "one file holds the event";
    // Target order and simulator order need not agree, so both pairs are sorted and compared by
    // content alone.
    std::sort(local.begin(), local.end());
    const QString devicePath = QStringLiteral("g:\\AMP00\\SCHEDULER\\SCD_SETUP.DAT");
    QList<QByteArray> held;
    // The transfer may still be running when OK returns, so the devices' files are polled while
    // queued events are handled. held is declared outside the lambda so that a timeout can report
    // the last sizes seen.
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        held = {sim.file(0, devicePath), sim.file(1, devicePath)};
        std::sort(held.begin(), held.end());
        return held == local;
    })) << held.at(0).size()
        << " " << held.at(1).size();
}

} // namespace
