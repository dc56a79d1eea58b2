#pragma once
// A connection point: the sinks advised on it, in Advise order, each under its
// cookie. Delivery iterates over a snapshot of the sinks, so a sink may advise
// or unadvise, itself or another, from inside its notification: a sink advised
// then hears from the next notification on, one unadvised hears nothing more.
// The list is guarded, never while a sink is called.

#include "ComConnection.h"
#include "KXInterfaces.h"

#include <QList>
#include <QMutex>

class ConnectionPoint : public IConnectionPoint {
public:
    ConnectionPoint() = default;
    virtual ~ConnectionPoint();
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;

    HRESULT GetConnectionInterface(IID* pIID) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
    HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
    HRESULT Unadvise(DWORD dwCookie) override;
    HRESULT EnumConnections(IEnumConnections** ppEnum) override;

    // Calls Notify on every sink, first advised first; results are ignored.
    void notifyAll(const GUID& event, tagKXSTR* path, int size, const void* data);
    [[nodiscard]] int sinkCount() const;

protected:
    // The container that hands out this connection point, with a reference
    // added; null when there is none.
    virtual IConnectionPointContainer* container() { return nullptr; }

    IID m_connectionInterface = GUID_NULL;

private:
    struct Entry {
        IKXNotificationSink* sink;
        DWORD cookie;
    };
    [[nodiscard]] bool isAdvised(DWORD cookie) const;

    mutable QMutex m_mutex;
    DWORD m_cookieCounter = 0;
    QList<Entry> m_sinks;
};
