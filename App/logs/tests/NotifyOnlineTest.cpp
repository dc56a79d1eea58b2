// The notification window and the real tree window on the document made with
// the Translator from the registry, against simulated devices on loopback: a
// device that drops its connection is reported lost by the tree and shown in
// the device-lost popup, and a device whose connection is refused shows the
// "Connect" header.
#include "DeviceLostDlg.h"
#include "DocPath.h"
#include "DocumentLists.h"
#include "NotifyMessageDlg.h"
#include "OnlineDocFixture.h"
#include "TreeView.h"

#include <TransportTestSupport.h>

#include <QCoreApplication>

#include <memory>

namespace {

class NotifyOnline : public OnlineDocFixture {
protected:
    void SetUp() override
    {
        OnlineDocFixture::SetUp();
        // The main window's sink: every window hears every notification in
        // the broadcast, the tree first.
        sink1.onNotify = [this](const Note& note) {
            GUID event{};
            if (!stringToGuid(note.event, event))
                return;
            DocPath path(note.path);
            if (tree)
                tree->notify(&event, note.pathIsNull ? nullptr : path.record(), note.size, note.dataPointer);
            if (messages)
                messages->documentNotify(&event, note.pathIsNull ? nullptr : path.record(), note.size,
                                         note.dataPointer);
        };
    }
    void TearDown() override
    {
        sink1.onNotify = nullptr;
        messages.reset();
        tree.reset();
        OnlineDocFixture::TearDown();
    }

    // The tree and notification windows on the document, then the device's
    // discovery; with answerFrom, the device listens at its own address but
    // answers from that one.
    bool startAndDiscover(const SimDeviceProfile& device, quint32 answerFrom = 0)
    {
        return OnlineDocFixture::startAndDiscover({device}, [&] {
            if (answerFrom)
                sim.editDevice(0, [answerFrom](SimDevice& simulated) { simulated.setAddress(answerFrom); });
            tree = std::make_unique<CTreeView>(nullptr, "CTreeView", false, CTreeView::mainWindowFlags);
            messages = std::make_unique<NotifyMessageDlg>(nullptr, "NotifyMessageDlg");
            return tree->attachDocument(KXComPtr<IUnknown>(init.get()).query<IUnknown>())
                   && messages->setDocument(init.get());
        });
    }

    std::unique_ptr<CTreeView> tree;
    std::unique_ptr<NotifyMessageDlg> messages;
};

TEST_F(NotifyOnline, ADeviceThatStopsAnsweringRaisesTheDeviceLostPopup)
{
    ASSERT_TRUE(startAndDiscover(SimDeviceProfile::numbered(0, loopback(10))));
    ASSERT_TRUE(waitForPresentDevices(1));
    const QString device = guidToString(documentDevices(list.get()).at(0).id);
    EXPECT_EQ(messages->deviceLostDialog(), nullptr);

    sim.closeConnection(0);
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return messages->deviceLostDialog() != nullptr;
    }));
    DeviceLostDlg* popup = messages->deviceLostDialog();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->key(), device + QStringLiteral("/{00000000-0000-0000-0000-000000000000}"));
    EXPECT_EQ(popup->textLabelAmp->text(), QStringLiteral("Rack 1"));
}

TEST_F(NotifyOnline, ARefusedConnectionShowsTheConnectHeader)
{
    // The device answers the discovery from an address where nothing
    // listens, so the Translator's connection is refused.
    ASSERT_TRUE(startAndDiscover(SimDeviceProfile::numbered(0, loopback(10)), loopback(99)));
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return messages->NotifyMessageText->toPlainText().contains(QStringLiteral("Failed devices : "));
    }));
    const QString text = messages->NotifyMessageText->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("TCP connection failed.\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("127.0.0.1")));
    EXPECT_TRUE(text.contains(QStringLiteral("127.0.0.99")));
    EXPECT_TRUE(messages->isVisible());
}

} // namespace
