/*
 * Hands out the document's notification connection point with a reference added for the caller,
 * and does not support enumeration.
 */
#include "ConnectionPointContainer.h"

#include "KXInterfaces.h"
#include "KXNotificationConnectionPoint.h"
#include "Trace.h"

ConnectionPointContainer::ConnectionPointContainer(KXDoc* doc) : DocInner(doc)
{
    KXTrace("ConnectionPointContainer::ConnectionPointContainer() Constructor called - useCount: %u\n", 1u);
}

HRESULT ConnectionPointContainer::EnumConnectionPoints(IEnumConnectionPoints**)
{
    return E_NOTIMPL;
}

HRESULT ConnectionPointContainer::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP)
{
    if (!ppCP)
        return E_POINTER;
    *ppCP = nullptr;
    KXDoc* doc = document();
    // The document is null once it has detached this object, so that test must come before
    // connectionPoint() is called.
    if (!doc || riid != IID_IKXNotificationSink || !doc->connectionPoint())
        return E_NOINTERFACE;
    *ppCP = doc->connectionPoint();
    (*ppCP)->AddRef();
    return S_OK;
}
