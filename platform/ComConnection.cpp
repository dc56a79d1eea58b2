/*
 * Both advise and unadvise look the connection point up afresh, so a caller keeps just the cookie
 * and must pass the same source, iid, sink and keepReference to each.
 */
#include "ComConnection.h"

KXComPtr<IConnectionPoint> connectionPoint(IUnknown* source, REFIID iid)
{
    if (!source)
        return {};
    KXComPtr<IConnectionPointContainer> container;
    if (FAILED(source->QueryInterface(IID_IConnectionPointContainer, container.putVoid())) || !container)
        return {};
    KXComPtr<IConnectionPoint> point;
    if (FAILED(container->FindConnectionPoint(iid, point.put())))
        return {};
    return point;
}

bool connectionAdvise(IUnknown* source, REFIID iid, IUnknown* sink, bool keepReference, DWORD* cookie)
{
    if (!sink || !cookie)
        return false;
    KXComPtr<IConnectionPoint> point = connectionPoint(source, iid);
    if (!point || FAILED(point->Advise(sink, cookie)))
        return false;
    // Reached only after Advise succeeded; a failed call left no reference to give back.
    if (!keepReference)
        sink->Release();
    return true;
}

bool connectionUnadvise(IUnknown* source, REFIID iid, IUnknown* sink, bool keepReference, DWORD cookie)
{
    if (!source || !sink)
        return false;
    // Must precede Unadvise, whose Release would otherwise consume a reference belonging to
    // someone else.
    if (!keepReference)
        sink->AddRef();
    KXComPtr<IConnectionPoint> point = connectionPoint(source, iid);
    const bool done = point && SUCCEEDED(point->Unadvise(cookie));
    // A connection point that was not found also lands here, keeping the count balanced.
    if (!keepReference && !done)
        sink->Release();
    return done;
}
