/*
 * Holds references to the advised sinks and delivers notifications to them. Advise stores the
 * pointer QueryInterface returned, along with the reference that came with it; Unadvise or the
 * destructor gives that reference back. notifyAll copies the list under the mutex, then calls out
 * with the mutex free.
 */
#include "ConnectionPoint.h"

ConnectionPoint::~ConnectionPoint()
{
    // Sinks never unadvised still hold a reference of ours.
    for (const Entry& e : m_sinks)
        e.sink->Release();
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* pIID)
{
    if (!pIID)
        return E_POINTER;
    *pIID = m_connectionInterface;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** ppCPC)
{
    if (!ppCPC)
        return E_POINTER;
    *ppCPC = container();
    return *ppCPC ? S_OK : E_FAIL;
}

HRESULT ConnectionPoint::Advise(IUnknown* pUnkSink, DWORD* pdwCookie)
{
    if (!pUnkSink)
        return E_POINTER;
    IKXNotificationSink* sink = nullptr;
    if (FAILED(pUnkSink->QueryInterface(m_connectionInterface, reinterpret_cast<void**>(&sink))) || !sink)
        return CONNECT_E_CANNOTCONNECT;
    DWORD cookie = 0;
    {
        QMutexLocker locker(&m_mutex);
        // Incremented before use, so the first cookie is 1 and 0 is not given out unless the
        // 32-bit counter wraps.
        cookie = ++m_cookieCounter;
        m_sinks.append({sink, cookie});
    }
    if (pdwCookie)
        *pdwCookie = cookie;
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD dwCookie)
{
    IKXNotificationSink* sink = nullptr;
    {
        QMutexLocker locker(&m_mutex);
        for (qsizetype i = 0; i < m_sinks.size(); ++i) {
            if (m_sinks.at(i).cookie == dwCookie) {
                sink = m_sinks.takeAt(i).sink;
                break;
            }
        }
    }
    if (!sink)
        return CONNECT_E_NOCONNECTION;
    // Released only after the lock has ended: a last Release may destroy the sink, whose
    // destructor could call back in here, and this QMutex is not recursive.
    sink->Release();
    return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections**)
{
    return E_NOTIMPL;
}

bool ConnectionPoint::isAdvised(DWORD cookie) const
{
    QMutexLocker locker(&m_mutex);
    for (const Entry& e : m_sinks) {
        if (e.cookie == cookie)
            return true;
    }
    return false;
}

int ConnectionPoint::sinkCount() const
{
    QMutexLocker locker(&m_mutex);
    return static_cast<int>(m_sinks.size());
}

void ConnectionPoint::notifyAll(const GUID& event, tagKXSTR* path, int size, const void* data)
{
    QList<Entry> snapshot;
    {
        QMutexLocker locker(&m_mutex);
        snapshot = m_sinks;
        // The extra reference keeps a sink alive through the delivery loop even if a notification
        // unadvises it.
        for (const Entry& e : snapshot)
            e.sink->AddRef();
    }
    for (const Entry& e : snapshot) {
        // Asked again before each call: with sinks 1, 2 and 3, if sink 1 unadvises 2 while
        // notified, 2 is skipped and 3 still called.
        if (isAdvised(e.cookie))
            e.sink->Notify(&event, path, size, data);
    }
    for (const Entry& e : snapshot)
        e.sink->Release();
}
