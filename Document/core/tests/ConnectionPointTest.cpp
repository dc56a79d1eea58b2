// The connection point: cookies, Advise and Unadvise, delivery in Advise
// order, also when sinks advise or unadvise while a notification runs.

#include "DocTestSupport.h"

#include "ComStreams.h"
#include "GuidLiteral.h"

namespace {

const GUID event = kxGuid("{0D15EA5E-0000-4000-8000-0000000000E1}");

class ConnectionPointTest : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        registerServers(Servers::None);
        createDocument(Core::Ordinary);
    }

    void notify()
    {
        DocPath path("p");
        EXPECT_EQ(services->Notify(&event, path.record(), 0, nullptr), S_OK);
    }
};

TEST_F(ConnectionPointTest, CookiesAreDistinctAndUnadviseStopsOnlyThatSink)
{
    ASSERT_EQ(cookies.size(), 2);
    EXPECT_EQ(cookies[1], cookies[0] + 1);
    EXPECT_EQ(point->Unadvise(cookies[0]), S_OK);
    EXPECT_EQ(point->Unadvise(cookies[0]), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(sink1.refs(), 1u);
    notify();
    EXPECT_TRUE(sink1.notes.isEmpty());
    EXPECT_EQ(sink2.notes.size(), 1);
    cookies.removeFirst();
}

TEST_F(ConnectionPointTest, OnlySinksCanConnect)
{
    // Objects that are no sinks: the document and its own parts, whose
    // advising would also keep the document alive through itself.
    KXComPtr<IUnknown> persist;
    ASSERT_EQ(init->QueryInterface(IID_IPersistStream, persist.putVoid()), S_OK);
    for (IUnknown* notASink : std::initializer_list<IUnknown*>{init.get(), persist.get(), point.get()}) {
        DWORD cookie = 0;
        EXPECT_EQ(point->Advise(notASink, &cookie), CONNECT_E_CANNOTCONNECT);
        EXPECT_EQ(cookie, 0u);
    }
    DWORD cookie = 0;
    EXPECT_EQ(point->Advise(nullptr, &cookie), E_POINTER);

    KXComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(init->QueryInterface(IID_IConnectionPointContainer, container.putVoid()), S_OK);
    IConnectionPoint* other = reinterpret_cast<IConnectionPoint*>(1);
    EXPECT_EQ(container->FindConnectionPoint(IID_IConnectionPoint, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    // The document answers the event list's identifier, but the event list is
    // no connection point.
    EXPECT_EQ(container->FindConnectionPoint(IID_IKXEventList, &other), E_NOINTERFACE);
    EXPECT_EQ(container->FindConnectionPoint(IID_IKXNotificationSink, nullptr), E_POINTER);

    IID iid = GUID_NULL;
    EXPECT_EQ(point->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, IID_IKXNotificationSink);
    KXComPtr<IConnectionPointContainer> back;
    EXPECT_EQ(point->GetConnectionPointContainer(back.put()), S_OK);
    EXPECT_EQ(back.get(), container.get());
    IEnumConnections* connections = nullptr;
    EXPECT_EQ(point->EnumConnections(&connections), E_NOTIMPL);
}

TEST_F(ConnectionPointTest, SinksMayAdviseAndUnadviseWhileTheyAreNotified)
{
    RecordingSink late;
    DWORD lateCookie = 0;
    // sink1 unadvises itself and advises another sink while it is notified; it
    // also fails, which must not stop delivery.
    sink1.result = E_FAIL;
    sink1.onNotify = [&](const Note&) {
        EXPECT_EQ(point->Unadvise(cookies[0]), S_OK);
        EXPECT_EQ(point->Advise(&late, &lateCookie), S_OK);
    };
    notify();
    EXPECT_EQ(sink1.notes.size(), 1);
    EXPECT_EQ(sink2.notes.size(), 1);
    EXPECT_TRUE(late.notes.isEmpty());

    // sink2 unadvises the sink after it: that one hears nothing more.
    sink2.onNotify = [&](const Note&) { EXPECT_EQ(point->Unadvise(lateCookie), S_OK); };
    notify();
    EXPECT_EQ(sink1.notes.size(), 1);
    EXPECT_EQ(sink2.notes.size(), 2);
    EXPECT_TRUE(late.notes.isEmpty());
    EXPECT_EQ(late.refs(), 1u);
    cookies.removeFirst();
}

TEST_F(ConnectionPointTest, ADyingDocumentReleasesSinksStillAdvised)
{
    RecordingSink forgotten;
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(&forgotten, &cookie), S_OK);
    EXPECT_EQ(forgotten.refs(), 2u);
    releaseDocument();
    EXPECT_EQ(forgotten.refs(), 1u);
}

} // namespace
