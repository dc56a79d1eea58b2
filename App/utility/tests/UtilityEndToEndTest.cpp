// The utility dialog against the document made through the registry, which
// makes the Translator, and a simulated device on loopback: a panel-lock
// setting written in the dialog reaches the online device, and the device's
// battery and clock answers appear on their tabs.
#include "UtilityDlg.h"

#include "DocPath.h"
#include "DocumentLists.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "OnlineDocFixture.h"
#include "SharedGuids.h"

#include <DeviceSimulator.h>
#include <TransportTestSupport.h>

#include <QCoreApplication>
#include <QFile>

#include <memory>

namespace {

class UtilityEndToEnd : public OnlineDocFixture {
protected:
    void TearDown() override
    {
        sink1.onNotify = nullptr;
        dialog.reset();
        OnlineDocFixture::TearDown();
    }

    // One simulated "TestAmp", discovered, online and in the current area,
    // with the dialog open on it and hearing the document's notifications.
    void openOnOnlineDevice(const QString& battery = QStringLiteral("FULL"))
    {
        ASSERT_TRUE(startAndDiscover({SimDeviceProfile::numbered(0, loopback(10))}, [this, battery] {
            sim.setBattery(0, battery);
            // The model's form names its panel lock: memory 17, component 1,
            // element 4 (Lock), parameter 1.
            QFile form(dir.filePath("app/Devices/UIType2"));
            return form.open(QIODevice::WriteOnly)
                   && form.write("<UIType>\n"
                                 " <PrmType id=\"Lock/0/0/PanelLockType/0\" address=\"17/1/4/0/0/1/0\"/>\n"
                                 "</UIType>\n")
                          > 0;
        }));
        ASSERT_TRUE(waitForPresentDevices(1));
        const DocumentDevice found = documentDevices(list.get()).at(0);
        device = guidToString(found.id);
        KXCurInfo current;
        current.record()->flags = 1;
        current.record()->area.id = found.area;
        ASSERT_EQ(setInWrite(DocGuid::CurrentState, QString(), current.record()), S_OK);
        DocPath unit(device + "/" + kxNullGuidText);
        DWORD online = 3;
        ASSERT_EQ(services->Notify(&DocGuid::DeviceStatus, unit.record(), int(sizeof online), &online), S_OK);

        dialog = std::make_unique<UtilityDlg>();
        sink1.onNotify = [this](const Note& note) {
            GUID event{};
            if (!dialog || !stringToGuid(note.event, event))
                return;
            DocPath path(note.path);
            dialog->documentNotify(&event, path.record(), note.size, note.data.constData());
        };
        ASSERT_TRUE(dialog->initialize(init.get(), device + "/" + kxNullGuidText));
        dialog->show();
    }

    QString device;
    std::unique_ptr<UtilityDlg> dialog;
};

TEST_F(UtilityEndToEnd, APanelLockTypeSetInTheDialogReachesTheDevice)
{
    openOnOnlineDevice();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(dialog->buttonGroupUserLock->isEnabled());
    dialog->radioButtonUserLockEdit->click();
    // The device keys the value by the unit address (memory 17, unit 0) and
    // the six identifiers as they were sent.
    const QByteArray address = QByteArray::fromHex("1100"
                                                   "00000001"
                                                   "0004"
                                                   "0000"
                                                   "0000"
                                                   "0001"
                                                   "00000000");
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return sim.parameterValue(0, address).second == QByteArray::fromHex("0001");
    }));
}

TEST_F(UtilityEndToEnd, TheDevicesBatteryAndClockAppear)
{
    openOnOnlineDevice(QStringLiteral("LOW"));
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return !dialog->textLabelBattery->text().isEmpty();
    }));
    EXPECT_TRUE(dialog->textLabelBattery->text().contains(QLatin1String("Low"), Qt::CaseInsensitive))
        << dialog->textLabelBattery->text().toStdString();
    auto* clock = dialog->findChild<QTimer*>(QStringLiteral("clockTimer"));
    ASSERT_TRUE(clock);
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return clock->isActive();
    }));
    dialog->clockTimeout();
    EXPECT_FALSE(dialog->textLabelTime->text().isEmpty());
    EXPECT_FALSE(dialog->textLabelDate->text().isEmpty());
}

} // namespace
