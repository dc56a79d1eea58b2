#include "CrossThreadPost.h"

#include <QCoreApplication>

Q_NEVER_INLINE void postFromAnotherThread(QObject* receiver, QEvent* event)
{
    QCoreApplication::postEvent(receiver, event);
}
