#pragma once
// The document's one connection point, for IKXNotificationSink. Only the
// container hands it out; it answers IConnectionPoint itself and everything
// else as the document.

#include "ConnectionPoint.h"
#include "DocInner.h"

class KXNotificationConnectionPoint final : public DocInner<ConnectionPoint, IID_IConnectionPoint> {
public:
    explicit KXNotificationConnectionPoint(KXDoc* doc);

protected:
    IConnectionPointContainer* container() override;
};
