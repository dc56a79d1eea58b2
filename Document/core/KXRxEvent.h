#pragma once
// A record a device sent, on its way into the document: its device-side type,
// a copy of its path and a deep copy of the record in a record area. The
// record is copied only when its size is the one its type carries; otherwise
// the area stays zero. Destroying the event frees both copies.

#include "KXRecords.h"
#include "WinTypes.h"

#include <QEvent>

#include <memory>

class KXRxEvent : public QEvent {
public:
    static constexpr QEvent::Type Received = QEvent::Type(1100);

    // The arguments stay the caller's.
    KXRxEvent(const GUID& dataType, const tagKXSTR* path, int size, const void* data);
    ~KXRxEvent() override;
    KXRxEvent(const KXRxEvent&) = delete;
    KXRxEvent& operator=(const KXRxEvent&) = delete;

    // A new event carrying the same type, path and record, for one that is
    // kept beyond its delivery.
    [[nodiscard]] std::unique_ptr<KXRxEvent> copy() const;

    [[nodiscard]] const GUID& dataType() const { return m_dataType; }
    // The path copy; its string is null when it could not be copied.
    tagKXSTR* path() { return &m_path; }
    void* record() { return m_record.bytes; }

private:
    GUID m_dataType;
    tagKXSTR m_path{};
    KXRecordArea m_record{};
    // How the record was copied, so that it is freed the same way; null: not copied.
    void (*m_free)(void* record) = nullptr;
};
