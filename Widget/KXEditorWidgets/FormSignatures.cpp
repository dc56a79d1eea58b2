#include "FormSignatures.h"

#include <QObject>

namespace FormSignature {

QMetaMethod signalOf(const QObject* control, const char* signature)
{
    if (!control)
        return QMetaMethod();
    const QMetaObject* meta = control->metaObject();
    const int index = meta->indexOfSignal(QMetaObject::normalizedSignature(signature).constData());
    return index < 0 ? QMetaMethod() : meta->method(index);
}

QMetaMethod slotOf(const QObject* control, const char* signature)
{
    if (!control)
        return QMetaMethod();
    const QMetaObject* meta = control->metaObject();
    const int index = meta->indexOfSlot(QMetaObject::normalizedSignature(signature).constData());
    return index < 0 ? QMetaMethod() : meta->method(index);
}

} // namespace FormSignature
