#include "NotifyEvent.h"

#include <QCoreApplication>

NotifyEvent::NotifyEvent(int code, NotifyData* data) : QEvent(QEvent::Type(code)), m_data(data) {}

NotifyEvent::~NotifyEvent() = default;

void postNotifyData(QObject* receiver, int code, NotifyData* data)
{
    if (!receiver) {
        delete data;
        return;
    }
    QCoreApplication::postEvent(receiver, new NotifyEvent(code, data));
}
