/*
 * Finds a control's signal or slot by its signature text through Qt's meta-object, with no need
 * for the control's class at compile time.
 */
#include "FormSignatures.h"

#include <QObject>

namespace FormSignature {

QMetaMethod methodOf(const QObject* control, const char* signature, QMetaMethod::MethodType type)
{
    if (!control)
        return QMetaMethod();
    const QMetaObject* meta = control->metaObject();
    // The index lookups expect normalised text: "grid( QPoint & )" has to become "grid(QPoint&)"
    // first.
    const QByteArray normalised = QMetaObject::normalizedSignature(signature);
    const int index = type == QMetaMethod::Signal ? meta->indexOfSignal(normalised.constData())
                                                  : meta->indexOfSlot(normalised.constData());
    return index < 0 ? QMetaMethod() : meta->method(index);
}

} // namespace FormSignature
