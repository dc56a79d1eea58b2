#pragma once
// The document's IConnectionPointContainer: finds its one connection point.

#include "ComConnection.h"
#include "DocInner.h"

class ConnectionPointContainer final : public DocInner<IConnectionPointContainer> {
public:
    explicit ConnectionPointContainer(KXDoc* doc);

    HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
    // Only the IKXNotificationSink identifier has a connection point.
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;
};
