#pragma once
// Network tables the address server's tests set out: the loopback interface,
// a wired adapter with two addresses (192.168.0.20 and 192.168.0.5, /24) and
// a default route through it, and an interface without an IPv4 address.

#include "NetworkTables.h"

#include <QtEndian>

inline DWORD fixtureAddress(quint32 hostOrder)
{
    return qToBigEndian(hostOrder);
}

inline NetworkTables fixtureTables()
{
    NetworkTables tables;
    tables.interfaces = {
        {1, 24, QByteArray(6, '\0'), QStringLiteral("lo"), QStringLiteral("lo")},
        {2, 6, QByteArray("\x00\xA0\xDE\x01\x02\xFF", 6), QStringLiteral("Wired adapter"), QStringLiteral("eth0")},
        {3, 6, QByteArray("\x02\x00\x00\x00\x00\x09", 6), QStringLiteral("Spare"), QStringLiteral("eth1")}};
    tables.addresses = {{fixtureAddress(0x7F000001), 1, fixtureAddress(0xFF000000)},
                        {fixtureAddress(0xC0A80005), 2, fixtureAddress(0xFFFFFF00)},
                        {fixtureAddress(0xC0A80014), 2, fixtureAddress(0xFFFFFF00)}};
    tables.routes = {{QStringLiteral("eth0"), 0, fixtureAddress(0xC0A80001)}};
    return tables;
}

#include "AutoAssigner.h"
#include "AutoIPAssignDialog.h"
#include "FakeDhcpNet.h"
#include "KXInterfaces.h"

#include <QList>

#include <functional>

// A callback that records the starts' outcomes and the button codes;
// Release never deletes it.
class RecordingCallback final : public IIPAdrsAssignCallback {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid != IID_IUnknown && riid != IID_IIPAdrsAssignCallback) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        *ppv = static_cast<IIPAdrsAssignCallback*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return m_refs.increment(); }
    ULONG Release() override { return m_refs.decrement(); }
    HRESULT OnStarted(HRESULT result) override
    {
        starts.append(result);
        return S_OK;
    }
    HRESULT OnButton(LONG code) override
    {
        codes.append(code);
        if (onButton)
            onButton(code);
        return S_OK;
    }
    [[nodiscard]] ULONG refs() const { return m_refs.value(); }

    QList<LONG> codes;
    QList<HRESULT> starts;
    std::function<void(LONG)> onButton;

private:
    KXRefCount m_refs;
};

// A server object made in this process over the fixture tables (or others)
// and the fake network (which its dialog owns), held through its interface.
// The source form reads whatever the tables are at each read, as the
// system's change while the program runs.
inline KXComPtr<IIPAdrsAssign> makeAssignerOver(NetworkTableSource tables, CAutoAssigner** object = nullptr,
                                                FakeDhcpNet** net = nullptr)
{
    auto* assigner = new CAutoAssigner(nullptr, [tables, net] {
        auto fake = std::make_unique<FakeDhcpNet>();
        if (net)
            *net = fake.get();
        return new CAutoIPAssignDialog(CAutoAssigner::serverCounts(), tables, std::move(fake));
    });
    KXComPtr<IIPAdrsAssign> result;
    assigner->NonDelegatingQueryInterface(IID_IIPAdrsAssign, result.putVoid());
    if (object)
        *object = assigner;
    assigner->NonDelegatingRelease();
    return result;
}

inline KXComPtr<IIPAdrsAssign> makeAssigner(CAutoAssigner** object = nullptr, NetworkTables tables = fixtureTables(),
                                            FakeDhcpNet** net = nullptr)
{
    return makeAssignerOver([tables] { return tables; }, object, net);
}
