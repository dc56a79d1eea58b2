// The main program's sink: what it answers as a COM object, that it hands
// every notification to its receiver unchanged, and a receiver that turns
// them into events whose payload outlives the document's record.

#include "AppDocTestSupport.h"
#include "DeviceGuids.h"
#include "GuidPath.h"
#include "KXNotificationSink.h"
#include "NotifyEvent.h"
#include "SharedGuids.h"

#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Posts a device notification as event 1006 carrying a copy of the record and
// reports every call.
class PostingReceiver : public KXNotificationReceiver {
public:
    explicit PostingReceiver(QObject* window) : m_window(window) {}
    HRESULT documentNotify(const GUID* event, tagKXSTR* path, int size, const void* data) override
    {
        calls << guidToString(*event) + "|" + wideToString(path ? path->str : nullptr) + "|" + QString::number(size);
        if (*event == DocGuid::DeviceChanged || *event == DocGuid::DeviceInserted) {
            KXRecordArea record{};
            std::memcpy(record.bytes, data, std::min(sizeof record.bytes, std::size_t(size)));
            postNotifyData(m_window, 1006, new NotifyData(17, wideToString(path->str), record));
        }
        return answer;
    }
    QStringList calls;
    HRESULT answer = S_OK;

private:
    QObject* m_window;
};

// The window's side: reads the payload by copying it out, as receivers do.
class EventWindow : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::Type(1006))
            return QObject::event(e);
        auto* notification = static_cast<NotifyEvent*>(e);
        KXDevInfo device;
        notification->data()->copyRecord(notification->data()->record(), device.record());
        labels << wideToString(device.record()->label) + "@" + notification->data()->path();
        return true;
    }
    QStringList labels;
};

} // namespace

class NotificationSink : public AppDocFixture {};

TEST(NotificationSinkObject, AnswersItsInterfacesAndForwardsOrRefuses)
{
    auto* sink = new KXNotificationSink;
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(sink->QueryInterface(IID_IKXEventList, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(sink->QueryInterface(IID_IKXNotificationSink, &out), S_OK);
    EXPECT_EQ(out, static_cast<IKXNotificationSink*>(sink));
    EXPECT_EQ(sink->Release(), 1u);

    KXStrInfo path(QStringLiteral("a/b"));
    const GUID any = kxGuid("{11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(sink->Notify(&any, path.record(), 0, nullptr), E_FAIL);

    QObject window;
    PostingReceiver receiver(&window);
    receiver.answer = S_FALSE;
    sink->setReceiver(&receiver);
    EXPECT_EQ(sink->Notify(&any, path.record(), 12, nullptr), S_FALSE);
    EXPECT_EQ(receiver.calls, QStringList{text(any) + "|a/b|12"});
    sink->setReceiver(nullptr);
    EXPECT_EQ(sink->Release(), 0u);
}

TEST_F(NotificationSink, AdvisedOnTheDocumentItTurnsChangesIntoEventsThatOwnTheirRecords)
{
    auto* sink = new KXNotificationSink;
    EventWindow window;
    PostingReceiver receiver(&window);
    sink->setReceiver(&receiver);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink, &cookie), S_OK);

    addDevice(deviceId(1), areaGuid(1), QStringLiteral("Front fill"));
    ASSERT_FALSE(receiver.calls.isEmpty());
    EXPECT_TRUE(receiver.calls.last().startsWith(text(DocGuid::EndOfUpdate)));
    // The document's record is gone by now; the event still reads its copy.
    EXPECT_TRUE(window.labels.isEmpty());
    QCoreApplication::sendPostedEvents(&window);
    EXPECT_EQ(window.labels, QStringList{"Front fill@" + deviceId(1)});

    ASSERT_EQ(point->Unadvise(cookie), S_OK);
    sink->setReceiver(nullptr);
    EXPECT_EQ(sink->Release(), 0u);
}

TEST(NotifyEvent, PostingWithoutAWindowDropsThePayloadAndQueuedEventsOwnTheirs)
{
    // Under the leak checker both payloads must be freed.
    postNotifyData(nullptr, 1006, new NotifyData(0, QStringLiteral("gone")));
    {
        QObject window;
        postNotifyData(&window, 1044, new NotifyData(0, QStringLiteral("queued")));
    }
    NotifyEvent event(1045, new NotifyData(51, QStringLiteral("x")));
    EXPECT_EQ(event.code(), 1045);
    std::unique_ptr<NotifyData> kept(event.takeData());
    EXPECT_EQ(kept->path(), "x");
    EXPECT_EQ(event.data(), nullptr);
}
