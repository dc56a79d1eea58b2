// The event log window on the document made with the Translator from the
// registry, against a simulated device on loopback: an alert the device sends
// arrives as a row and raises the alert popup.
#include "AlertDlg.h"
#include "DocPath.h"
#include "DocumentLists.h"
#include "EventLogDlg.h"
#include "OnlineDocFixture.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <TransportTestSupport.h>

#include <QCoreApplication>
#include <QtEndian>

#include <memory>

namespace {

// One alert entry as a device reports it: unit index, the text field, then
// log number, level (2: error), log ID, occurred, sub-number and its time.
QByteArray deviceAlert(quint16 unit, const QByteArray& text, quint32 logID)
{
    QByteArray entry(68, '\0');
    auto* bytes = reinterpret_cast<uchar*>(entry.data());
    qToBigEndian<quint16>(unit, bytes);
    qToBigEndian<quint16>(36, bytes + 2);
    entry.replace(4, int(text.size()), text);
    qToBigEndian<quint16>(24, bytes + 40);
    qToBigEndian<quint32>(5, bytes + 44);
    qToBigEndian<quint16>(2, bytes + 48);
    qToBigEndian<quint32>(logID, bytes + 52);
    qToBigEndian<quint16>(1, bytes + 56);
    qToBigEndian<quint16>(2026, bytes + 60);
    bytes[62] = 12;
    bytes[63] = 19;
    bytes[65] = 8;
    return entry;
}

class EventLogOnline : public OnlineDocFixture {
protected:
    void SetUp() override
    {
        OnlineDocFixture::SetUp();
        // The main window's sink hands every notification to the window.
        sink1.onNotify = [this](const Note& note) {
            GUID event{};
            if (!eventLog || !stringToGuid(note.event, event))
                return;
            DocPath path(note.path);
            eventLog->documentNotify(&event, note.pathIsNull ? nullptr : path.record(), note.size, note.dataPointer);
        };
    }
    void TearDown() override
    {
        sink1.onNotify = nullptr;
        eventLog.reset();
        alert.reset();
        OnlineDocFixture::TearDown();
    }

    std::unique_ptr<AlertDlg> alert;
    std::unique_ptr<EventLogDlg> eventLog;
};

TEST_F(EventLogOnline, AnAlertTheDeviceSendsBecomesARowAndAPopup)
{
    ASSERT_TRUE(startAndDiscover({SimDeviceProfile::numbered(0, loopback(10))}));
    ASSERT_TRUE(waitForPresentDevices(1));
    // Made once the device is in the project, as a project opened later.
    alert = std::make_unique<AlertDlg>(nullptr, nullptr, false, kDialogFrameFlags);
    eventLog = std::make_unique<EventLogDlg>();
    eventLog->setAlertDlg(alert.get());
    ASSERT_TRUE(eventLog->setDocument(init.get()));
    const DocumentDevice device = documentDevices(list.get()).at(0);
    const QString key = guidToString(device.id) + QStringLiteral("/{00000000-0000-0000-0000-000000000000}");
    ASSERT_TRUE(eventLog->entry(key));
    // The device's area is the current one.
    ASSERT_EQ(device.area, eventLog->currentArea());

    // The Translator passes on alerts of the devices the project monitors.
    KXRecordArea monitored{};
    monitored.bytes[0] = 2;
    DocPath statusPath(key);
    ASSERT_TRUE(setDocRecord(list.get(), &DocGuid::DeviceStatus, statusPath.record(), monitored.bytes));

    sim.sendMessage(0, 0x0000, 0xE0, 0x11, {{SimParam::blob(deviceAlert(0, "Amp overheat", 42))}});
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return eventLog->rowCount() == 1;
    }));
    const QTreeWidgetItem* row = eventLog->rowOf(key + QStringLiteral("/42"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(EventLogDlg::Alert), QStringLiteral("Amp overheat"));
    EXPECT_EQ(row->text(EventLogDlg::Status), QStringLiteral("Occurred"));
    EXPECT_EQ(row->text(EventLogDlg::Count), QStringLiteral("1"));
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->key(), key);
    EXPECT_EQ(alert->textLabelMsg->text(), QStringLiteral("Amp overheat"));
}

} // namespace
