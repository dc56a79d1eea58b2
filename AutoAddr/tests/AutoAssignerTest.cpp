// The server object's interface over fixed network tables.
#include "AutoAddrTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include <array>
#include <stdexcept>

namespace {

// Receives the outputs of one GetAdapterInfo call. The fields start at values the fixture tables
// do not yield, so a test can tell an output the server left alone from one it wrote.
struct AdapterInfo {
    LONG index = -7;
    std::array<char16_t, 256> name{};
    DWORD ip = 0xDEADBEEF;
    std::array<BYTE, 8> mac{};
    DWORD mask = 0xDEADBEEF;

    AdapterInfo()
    {
        name.fill(u'A');
        mac.fill(0xEE);
    }
    // The constructor sets no terminator, so call this only once the server has written a name;
    // otherwise the read would run on past the 256 characters.
    [[nodiscard]] QString text() const { return QString::fromUtf16(name.data()); }
};

// Reads the loaded adapter through the interface with every output supplied. It checks with
// EXPECT_EQ because the fatal ASSERT macros cannot be used in a function that returns a value.
AdapterInfo info(IIPAdrsAssign* server)
{
    AdapterInfo out;
    EXPECT_EQ(server->GetAdapterInfo(&out.index, out.name.data(), &out.ip, out.mac.data(), &out.mask), S_OK);
    return out;
}

// Answers for IUnknown alone, which makes it the object SetCallback has to turn down. It lives on
// the stack, so the counts are constants and Release deletes nothing.
class PlainObject final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = riid == IID_IUnknown ? this : nullptr;
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
};

} // namespace

TEST(AutoAssigner, TheInterfaceTableGivesTheAddressInHostAndTheMaskInNetworkOrder)
{
    KXComPtr<IIPAdrsAssign> server = makeAssigner();
    ASSERT_TRUE(server);
    LONG count = 0;
    EXPECT_EQ(server->GetAdapterCount(&count), S_OK);
    // Entries are counted per address, not per interface: one for lo, two for the wired adapter
    // and none for eth1, which has no address, make 3.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(server->GetAdapterCount(nullptr), S_OK);

    // Adapter 0 is loaded from the start.
    AdapterInfo lo = info(server.get());
    EXPECT_EQ(lo.index, 0);
    EXPECT_EQ(lo.text(), QStringLiteral("lo"));
    EXPECT_EQ(lo.ip, 0x7F000001u);
    EXPECT_EQ(lo.mask, 0x000000FFu);

    // Both entries of the adapter with two addresses load its first one.
    for (LONG n : {1, 2}) {
        SCOPED_TRACE(n);
        ASSERT_EQ(server->SelectAdapter(n), S_OK);
        const AdapterInfo wired = info(server.get());
        EXPECT_EQ(wired.index, n);
        EXPECT_EQ(wired.text(), QStringLiteral("Wired adapter"));
        EXPECT_EQ(wired.ip, 0xC0A80005u);
        EXPECT_EQ(wired.mask, 0x00FFFFFFu);
        // Six bytes are copied; the last two still hold the filler, which shows that nothing is
        // written past the hardware address.
        const std::array<BYTE, 8> mac = {0x00, 0xA0, 0xDE, 0x01, 0x02, 0xFF, 0xEE, 0xEE};
        EXPECT_EQ(wired.mac, mac);
    }
}

TEST(AutoAssigner, AdapterInfoWritesInOrderUpToTheFirstMissingOutput)
{
    KXComPtr<IIPAdrsAssign> server = makeAssigner();
    server->SelectAdapter(1);
    AdapterInfo out;
    // Without a name buffer neither the index nor the address is written, although the call still
    // returns S_OK.
    EXPECT_EQ(server->GetAdapterInfo(&out.index, nullptr, &out.ip, out.mac.data(), &out.mask), S_OK);
    EXPECT_EQ(out.index, -7);
    EXPECT_EQ(out.ip, 0xDEADBEEFu);
    // The pair works the other way round too: without an index the name stays untouched, so both
    // pointers are tested before either is written.
    EXPECT_EQ(server->GetAdapterInfo(nullptr, out.name.data(), &out.ip, out.mac.data(), &out.mask), S_OK);
    EXPECT_EQ(out.name[0], u'A');
    // A missing hardware buffer stops the call halfway: index and address are already out, and the
    // mask, which comes after it, is not.
    EXPECT_EQ(server->GetAdapterInfo(&out.index, out.name.data(), &out.ip, nullptr, &out.mask), S_OK);
    EXPECT_EQ(out.index, 1);
    EXPECT_EQ(out.ip, 0xC0A80005u);
    EXPECT_EQ(out.mac[0], 0xEE);
    EXPECT_EQ(out.mask, 0xDEADBEEFu);
}

// The name is copied up to its length and terminated, never as a block of
// 256 characters read from a shorter text; a longer one is cut to 255.
TEST(AutoAssigner, TheAdapterNameIsCopiedToItsLengthAndTerminated)
{
    NetworkTables tables = fixtureTables();
    tables.interfaces[1].description = QString(300, QLatin1Char('x'));
    KXComPtr<IIPAdrsAssign> server = makeAssigner(nullptr, tables);

    AdapterInfo shortName = info(server.get());
    // The two letters of lo take places 0 and 1 and the terminator place 2; place 3 and the last
    // one must still hold the filler.
    EXPECT_EQ(shortName.name[2], u'\0');
    EXPECT_EQ(shortName.name[3], u'A');
    EXPECT_EQ(shortName.name[255], u'A');

    server->SelectAdapter(1);
    AdapterInfo longName = info(server.get());
    EXPECT_EQ(longName.text(), QString(255, QLatin1Char('x')));
    EXPECT_EQ(longName.name[255], u'\0');
}

TEST(AutoAssigner, TheRangeGivesTheOwnAddressAndTheSpanOfTheLastOctets)
{
    KXComPtr<IIPAdrsAssign> server = makeAssigner();
    server->SelectAdapter(1);
    EXPECT_EQ(server->SetParams(192, 168, 0, 10, 20), S_OK);
    DWORD own = 0;
    DWORD span = 0;
    std::array<BYTE, 8> mac{};
    mac.fill(0xEE);
    EXPECT_EQ(server->GetRange(&own, &span, mac.data()), S_OK);
    EXPECT_EQ(own, fixtureAddress(0xC0A80005));
    // Addresses are held in network order, so on a little-endian machine the last octet is the top
    // byte: 20 - 10 = 10 appears as 10 * 2^24, or 0x0A000000.
    EXPECT_EQ(span, 10u * 16777216u);
    const std::array<BYTE, 8> expected = {0x00, 0xA0, 0xDE, 0x01, 0x02, 0xFF, 0xEE, 0xEE};
    EXPECT_EQ(mac, expected);
    EXPECT_EQ(server->GetRange(nullptr, nullptr, nullptr), S_OK);

    // Nothing is validated: an end below the start wraps round.
    server->SetParams(10, 0, 0, 20, 10);
    // 10 - 20 is -10, which modulo 256 leaves 246 in the top byte. Unlike in GetAdapterInfo, a
    // null output here does not keep the others from being written.
    server->GetRange(nullptr, &span, nullptr);
    EXPECT_EQ(span, 246u * 16777216u);
}

TEST(AutoAssigner, SetParamsLeavesTheCursorAndTheDialogsFields)
{
    // A borrowed pointer: makeAssigner gives its own reference back, so the object lives only as
    // long as server holds it.
    CAutoAssigner* object = nullptr;
    KXComPtr<IIPAdrsAssign> server = makeAssigner(&object);
    server->SelectAdapter(1);
    CAutoIPAssignDialog* dialog = object->dialog();
    ASSERT_TRUE(dialog);
    dialog->state().cursor = fixtureAddress(0xC0A8000C);
    const QString start4 = dialog->fields().text(AddressFieldEditor::Start4);
    const QString end = dialog->fields().text(AddressFieldEditor::EndLast);

    server->SetParams(192, 168, 0, 10, 20);
    EXPECT_EQ(dialog->state().cursor, fixtureAddress(0xC0A8000C));
    EXPECT_EQ(dialog->state().rangeStart, fixtureAddress(0xC0A8000A));
    EXPECT_EQ(dialog->state().rangeEnd, fixtureAddress(0xC0A80014));
    EXPECT_EQ(dialog->fields().text(AddressFieldEditor::Start4), start4);
    EXPECT_EQ(dialog->fields().text(AddressFieldEditor::EndLast), end);
}

TEST(AutoAssigner, SelectingOutsideTheListChangesNothing)
{
    KXComPtr<IIPAdrsAssign> server = makeAssigner();
    server->SelectAdapter(0);
    const AdapterInfo before = info(server.get());
    // One below the list, the first index past its three entries, and one far beyond.
    // SelectAdapter reports S_OK for them too, so a client sees the refusal only by reading the
    // adapter back.
    for (LONG n : {-1, 3, 1000}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(server->SelectAdapter(n), S_OK);
        const AdapterInfo after = info(server.get());
        EXPECT_EQ(after.index, before.index);
        EXPECT_EQ(after.ip, before.ip);
        EXPECT_EQ(after.mask, before.mask);
    }
}

TEST(AutoAssigner, TheCounterIsClearedOnlyWhenAsked)
{
    CAutoAssigner* object = nullptr;
    KXComPtr<IIPAdrsAssign> server = makeAssigner(&object);
    LONG count = -1;
    EXPECT_EQ(server->GetCounter(&count, 0), S_OK);
    EXPECT_EQ(count, 0);
    object->dialog()->state().counter = 4;
    server->GetCounter(&count, 0);
    EXPECT_EQ(count, 4);
    server->GetCounter(&count, 0);
    EXPECT_EQ(count, 4);
    server->GetCounter(&count, 1);
    // The clearing call still reports 4, since the value is read before it is set to zero; the 0
    // shows up in the next call.
    EXPECT_EQ(count, 4);
    server->GetCounter(&count, 1);
    EXPECT_EQ(count, 0);
}

TEST(AutoAssigner, ShowDialogShowsAndHidesTheDialogAndStopClearsItsMarks)
{
    CAutoAssigner* object = nullptr;
    KXComPtr<IIPAdrsAssign> server = makeAssigner(&object);
    CAutoIPAssignDialog* dialog = object->dialog();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(server->ShowDialog(1), S_OK);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(server->ShowDialog(0), S_OK);
    EXPECT_FALSE(dialog->isVisible());

    EXPECT_EQ(dialog->state().timerMark, 1);
    // Set by hand, as no start has opened a socket here. Stop(0) must leave this mark and clear
    // the timer's; Stop(1) clears this one.
    dialog->state().socketMark = 1;
    EXPECT_EQ(server->Stop(0), S_OK);
    EXPECT_EQ(dialog->state().timerMark, 0);
    EXPECT_EQ(dialog->state().socketMark, 1);
    EXPECT_EQ(server->Stop(1), S_OK);
    EXPECT_EQ(dialog->state().socketMark, 0);
}

// Start returns while its probe waits; the outcome reaches the callback once
// the waits ran out, unless a stop abandoned the start.
TEST(AutoAssigner, AStartUnderWayReportsItsOutcomeToTheCallback)
{
    // Declared ahead of the server so that it is destroyed after it, as the server may hold a
    // reference to it until then.
    RecordingCallback callback;
    CAutoAssigner* object = nullptr;
    FakeDhcpNet* net = nullptr;
    KXComPtr<IIPAdrsAssign> server = makeAssigner(&object, fixtureTables(), &net);
    CAutoIPAssignDialog* dialog = object->dialog();
    server->SetCallback(&callback);
    // On the fake network nobody else answers and every address is free.
    EXPECT_EQ(server->Start(), S_FALSE);
    EXPECT_EQ(dialog->state().socketMark, 0);
    EXPECT_TRUE(callback.starts.isEmpty());
    net->elapseAll();
    EXPECT_EQ(callback.starts, QList<HRESULT>{S_OK});
    EXPECT_EQ(dialog->state().socketMark, 1);
    EXPECT_EQ(dialog->service().interfaceName(), QStringLiteral("lo"));

    server->Stop(1);
    EXPECT_EQ(server->Start(), S_FALSE);
    server->Stop(1);
    net->elapseAll();
    // A port that cannot be had fails the start in the end.
    net->failBindPort = 67;
    // Port 67 is bound only after the probe has gone unanswered, so the start is first reported as
    // under way and E_FAIL comes through the callback.
    EXPECT_EQ(server->Start(), S_FALSE);
    net->elapseAll();
    EXPECT_EQ(callback.starts, (QList<HRESULT>{S_OK, E_FAIL}));
    // A probe that cannot be sent fails it at once.
    net->failBindPort = 68;
    EXPECT_EQ(server->Start(), E_FAIL);
    EXPECT_EQ(callback.starts.size(), 2);
    server->SetCallback(nullptr);
}

TEST(AutoAssigner, WithoutADialogTheQueryFailsAndTheOperationsHaveNothingToDo)
{
    // A maker may return null or throw; both must end in the same state, and the exception must
    // not leave the query.
    const std::function<CAutoIPAssignDialog*()> makers[] = {
        [] { return nullptr; }, []() -> CAutoIPAssignDialog* { throw std::runtime_error("no window"); }};
    for (const auto& maker : makers) {
        auto* object = new CAutoAssigner(nullptr, maker);
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(object->NonDelegatingQueryInterface(IID_IIPAdrsAssign, &out), E_FAIL);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(object->dialog(), nullptr);

        IIPAdrsAssign* server = object->assignInterface();
        EXPECT_EQ(server->ShowDialog(1), S_FALSE);
        LONG count = 5;
        EXPECT_EQ(server->GetAdapterCount(&count), S_OK);
        EXPECT_EQ(count, 0);
        AdapterInfo untouched = info(server);
        EXPECT_EQ(untouched.index, -7);
        EXPECT_EQ(server->SelectAdapter(0), S_OK);
        EXPECT_EQ(server->Start(), E_FAIL);
        // The failed query added no reference, so this gives back the one from creation.
        object->NonDelegatingRelease();
    }
    EXPECT_EQ(CAutoAssigner::serverCounts().canUnloadNow(), S_OK);
}

TEST(AutoAssigner, SetCallbackKeepsOnlyAnObjectOfferingTheCallback)
{
    CAutoAssigner* object = nullptr;
    KXComPtr<IIPAdrsAssign> server = makeAssigner(&object);
    RecordingCallback callback;
    EXPECT_EQ(server->SetCallback(&callback), S_OK);
    EXPECT_EQ(object->callback(), &callback);
    EXPECT_GT(callback.refs(), 1u);

    PlainObject plain;
    // The call succeeds though PlainObject lacks the callback interface, and the earlier callback
    // is dropped rather than kept.
    EXPECT_EQ(server->SetCallback(&plain), S_OK);
    EXPECT_EQ(object->callback(), nullptr);
    EXPECT_EQ(server->SetCallback(nullptr), S_OK);
    // Every reference the server took came back.
    EXPECT_EQ(callback.refs(), 1u);
}

TEST(AutoAssigner, TheDialogHoldsTheLibraryUntilItIsGone)
{
    {
        KXComPtr<IIPAdrsAssign> server = makeAssigner();
        // The counts belong to the whole process, so exactly 1 also requires that the tests run
        // before this one let their servers go.
        EXPECT_EQ(CAutoAssigner::serverCounts().locks(), 1);
        EXPECT_EQ(CAutoAssigner::serverCounts().canUnloadNow(), S_FALSE);
    }
    EXPECT_EQ(CAutoAssigner::serverCounts().locks(), 0);
    EXPECT_EQ(CAutoAssigner::serverCounts().canUnloadNow(), S_OK);
}
