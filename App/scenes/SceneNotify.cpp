/*
 * Turns a document notification into a posted event by the first table row with its GUID, and
 * keeps payloads in order of arrival for a hidden window.
 */
#include "SceneNotify.h"

#include "GuidPath.h"

#include <cstring>

void postSceneNotification(QObject* window, const SceneNotifyRow* rows, std::size_t count, const GUID& event,
                           LPCWSTR path, int size, const void* record)
{
    for (std::size_t i = 0; i < count; ++i) {
        const SceneNotifyRow& row = rows[i];
        if (row.change != event)
            continue;
        const QString text = wideToString(path);
        if (row.size == 0) {
            postNotifyData(window, row.event, new NotifyData(row.kind, text));
            return;
        }
        // Zeroed, so a record of the wrong size reaches the handler as zeros.
        KXRecordArea area{};
        if (record && size == int(row.size))
            std::memcpy(area.bytes, record, row.size);
        postNotifyData(window, row.event, new NotifyData(row.kind, text, area));
        return;
    }
}

void HeldSceneEvents::hold(NotifyEvent& event, bool latestOnly)
{
    std::unique_ptr<NotifyData> data(event.takeData());
    if (!data)
        return;
    if (latestOnly) {
        const QString key = QString::number(event.code()) + QLatin1Char('|') + data->path();
        const auto kept = m_latest.find(key);
        if (kept != m_latest.end()) {
            // The old place is emptied, not erased, so the indexes in m_latest stay valid. With A
            // at 0 and B at 1, a newer A empties 0 and goes to 2.
            m_held[kept.value()].data.reset();
            kept.value() = m_held.size();
        } else {
            m_latest.insert(key, m_held.size());
        }
    }
    m_held.push_back(Held{event.code(), std::move(data)});
}
