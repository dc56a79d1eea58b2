/*
 * Ties the IKXNotificationSink connection point to the document, which it queries for the
 * container on each call instead of keeping a pointer.
 */
#include "KXNotificationConnectionPoint.h"

#include "Trace.h"

KXNotificationConnectionPoint::KXNotificationConnectionPoint(KXDoc* doc) : DocInner(doc)
{
    m_connectionInterface = IID_IKXNotificationSink;
    KXTrace("KXNotificationConnectionPoint::KXNotificationConnectionPoint() Constructor called - useCount: %u\n", 1u);
}

IConnectionPointContainer* KXNotificationConnectionPoint::container()
{
    KXDoc* doc = document();
    IConnectionPointContainer* result = nullptr;
    if (doc)
        doc->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&result));
    // The reference QueryInterface added passes to the caller; null means no document or no
    // container.
    return result;
}
