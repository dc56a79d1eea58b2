#pragma once
// How the scene windows follow the document: each posts itself the
// notifications its table has a row for, with a copy of the record, and hands
// each posted event to the handler its second table names. GUI thread.

#include "KXInterfaces.h"
#include "NotifyEvent.h"

#include <QEvent>
#include <QObject>

#include <QHash>
#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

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

// Runs the handler the table names for a notification's code.
template <class Window, class Handler, std::size_t N>
void runSceneHandler(Window* window, int code, NotifyData* data, const Handler (&handlers)[N])
{
    for (const Handler& handler : handlers) {
        if (handler.event == code) {
            (window->*handler.handle)(data);
            return;
        }
    }
}

// Runs the handler the table names for a posted notification; false when the
// event is none, for the window's base class to take.
template <class Window, class Handler, std::size_t N>
bool dispatchSceneEvent(Window* window, QEvent* event, const Handler (&handlers)[N])
{
    auto* notify = dynamic_cast<NotifyEvent*>(event);
    if (!notify)
        return false;
    runSceneHandler(window, notify->code(), notify->data(), handlers);
    return true;
}

// The posted notifications a hidden scene window keeps instead of handling
// them, to handle in the order they came once it is shown: a search or Going
// Online notifies every device many times, and a window nobody looks at need
// not build its rows for each. Of a kind that only sets what its path shows
// (a device's state) only the newest payload of each path is kept, in the
// place of its arrival, so that a window hidden for a long time keeps no
// growing set of states; the places, emptied ones included, stop at limit,
// where the window handles what it holds while hidden, as a shown one does.
class HeldSceneEvents {
public:
    static constexpr std::size_t limit = 20000;

    // Keeps the event's payload with its code; latestOnly drops a kept one of
    // the same code and path.
    void hold(NotifyEvent& event, bool latestOnly);
    [[nodiscard]] bool isEmpty() const { return m_held.empty(); }
    [[nodiscard]] bool isFull() const { return m_held.size() >= limit; }
    // Hands every kept notification to handle(code, data) in the order they
    // came. What is kept while handling waits for the next release.
    template <class Handle>
    void release(Handle handle)
    {
        std::vector<Held> held;
        held.swap(m_held);
        m_latest.clear();
        for (Held& one : held) {
            if (one.data)
                handle(one.code, one.data.get());
        }
    }

private:
    struct Held {
        int code;
        std::unique_ptr<NotifyData> data;
    };
    std::vector<Held> m_held;
    // The place in m_held of the newest kept notification of a latest-only
    // code, by code and path.
    QHash<QString, std::size_t> m_latest;
};
