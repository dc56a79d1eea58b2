#pragma once
// How the scene windows follow the document: each posts itself the
// notifications its table has a row for, with a copy of the record, and hands
// each posted event to the handler its second table names. GUI thread.

#include "KXInterfaces.h"
#include "NotifyEvent.h"

#include <QEvent>
#include <QObject>

#include <cstddef>

struct SceneNotifyRow {
    GUID change;
    int event;
    int kind;
    ULONG size; // 0: the path only
};

// Posts the notification to the window when a row of the table names it. A
// record of another size than the row's is not the one the kind names: the
// payload then stays empty and the handlers pass over it.
void postSceneNotification(QObject* window, const SceneNotifyRow* rows, std::size_t count, const GUID& event,
                           LPCWSTR path, int size, const void* record);

template <std::size_t N>
void postSceneNotification(QObject* window, const SceneNotifyRow (&rows)[N], const GUID& event, LPCWSTR path, int size,
                           const void* record)
{
    postSceneNotification(window, rows, N, event, path, size, record);
}

// The record a posted notification carries, as the kind of its row says.
template <class T>
const T& recordOf(const NotifyData* data)
{
    return *static_cast<const T*>(data->record());
}

// Runs the handler the table names for a posted notification; false when the
// event is none, for the window's base class to take.
template <class Window, class Handler, std::size_t N>
bool dispatchSceneEvent(Window* window, QEvent* event, const Handler (&handlers)[N])
{
    auto* notify = dynamic_cast<NotifyEvent*>(event);
    if (!notify)
        return false;
    for (const Handler& handler : handlers) {
        if (handler.event == notify->code()) {
            (window->*handler.handle)(notify->data());
            break;
        }
    }
    return true;
}
