// The dialog on a device the Translator brought in from the device simulator
// and put online: the device's own lock states and rate reports reach it.

#include "WordClockTestSupport.h"

#include "GuidPath.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <DocumentDiscovery.h>
#include <TransportTestSupport.h>

#include <QCoreApplication>
#include <QLCDNumber>

namespace {

class WordClockOnline : public WordClockFixture {
protected:
    void SetUp() override
    {
        WordClockFixture::SetUp();
        SimDeviceProfile profile = SimDeviceProfile::numbered(0, loopback(10));
        profile.identity[0].second = WordClockModels::slot;
        // The slot reports no card: the test puts the card into the project.
        profile.identity.removeIf([](const QPair<QString, QString>& entry) { return entry.first == "CNAME01"; });
        sim.addDevice(profile);
        ASSERT_TRUE(sim.start());
        qputenv("TARNEL_TEST_DEVICE_PORT", QByteArray::number(sim.port()));
        startDocument();
        KXStrInfo none(QString{});
        ASSERT_EQ(services->Get(&DocGuid::TranslatorInterface, none.record(), int(kxStrRecordSize), trans.putVoid()),
                  S_OK);
        ASSERT_TRUE(trans);
        ASSERT_TRUE(discoverIntoDocument(trans.get(), list.get(), 1, loopback(2)));
        device = guidToString(documentDevices(list.get()).at(0).id);
    }
    void TearDown() override
    {
        trans.reset();
        WordClockFixture::TearDown();
        sim.stop();
        EXPECT_EQ(sim.deviations(), QStringList());
    }

    [[nodiscard]] QList<WordClockDlg::LockState> lamps() const
    {
        QList<WordClockDlg::LockState> states;
        for (int source = 0; source < WordClockDlg::sourceCount; ++source)
            states << dialog->lampState(source);
        return states;
    }

    DeviceSimulator sim;
    KXComPtr<IKXTrans> trans;
    QString device;
};

TEST_F(WordClockOnline, AConnectedDeviceShowsItsLockStatesAndTheRateItReports)
{
    insertCard(device, QStringLiteral("VORNU Card  Others"), QStringLiteral("NZ_Others"));
    setSource(device, 3);
    setRate(device, 96000);
    // Two bytes per source, the second its status: the internal sources'
    // are not used, the channel pairs show 0x00, 0x01, 0x03, 0x07, ...
    QByteArray states;
    for (const char status : {7, 7, 7, 7, 0x00, 0x01, 0x03, 0x07, 0x07, 0x01, 0x03, 0x00})
        states.append('x').append(status);
    sim.setTextFlag(0, "WC_LOCK", states);
    setState(device, 3);
    openDialog();
    EXPECT_FALSE(dialog->pushButtonKHzTooltip->isEnabled());
    EXPECT_EQ(sourcesOn(), QStringList{"96k"});
    EXPECT_DOUBLE_EQ(dialog->LCDNumberFs->value(), 96.0);
    using L = WordClockDlg::LockState;
    const QList<L> expected{L::NotSync, L::NotSync, L::NotSync, L::Lock,   L::Unknown, L::Unlock,
                            L::NotSync, L::Lock,    L::Lock,    L::Unlock, L::NotSync, L::Unknown};
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return lamps() == expected;
    }));
    grab("WordClockOnline");

    // The source is written, but the LCD waits for the device's own rate.
    const DWORD rateBefore = storedRate(device);
    dialog->buttonInter48->click();
    deliver();
    EXPECT_EQ(storedSource(device), 1);
    EXPECT_EQ(sourcesOn(), QStringList{"48k"});
    EXPECT_DOUBLE_EQ(dialog->LCDNumberFs->value(), 96.0);
    EXPECT_EQ(storedRate(device), rateBefore);

    sim.sendMessage(0, 0x0000, 0xF1, 0x05, {{SimParam::blob("LASTFS=48000")}});
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return dialog->LCDNumberFs->value() == 48.0;
    }));
    EXPECT_EQ(storedRate(device), 48000u);
    EXPECT_EQ(sourcesOn(), QStringList{"48k"});
}

} // namespace
