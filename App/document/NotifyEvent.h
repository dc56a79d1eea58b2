#pragma once
// The custom event that carries one notification to a window: its type is the
// receiving window's event code (1003 to 1079 in the main program) and it owns
// its NotifyData, so that an event the toolkit drops undelivered (its window
// died first) takes the payload with it.
//
// The payload must be complete before posting; from then on only the
// receiving window's thread touches it.

#include "NotifyData.h"

#include <QEvent>

#include <cstring>
#include <memory>

class QObject;

class NotifyEvent : public QEvent {
public:
    // Takes data, which may be null (an event without payload).
    NotifyEvent(int code, NotifyData* data);
    ~NotifyEvent() override;

    [[nodiscard]] int code() const { return int(type()); }
    [[nodiscard]] NotifyData* data() const { return m_data.get(); }
    // Hands the payload over to a receiver that keeps it past the handler.
    [[nodiscard]] NotifyData* takeData() { return m_data.release(); }

private:
    std::unique_ptr<NotifyData> m_data;
};

// Posts a NotifyEvent of that code carrying data to receiver. With no
// receiver, data is deleted and nothing is posted.
void postNotifyData(QObject* receiver, int code, NotifyData* data);

// The first 32-bit word of the notification's record, for the kinds that
// carry one value (a device state, a switch).
inline DWORD firstWordOf(const NotifyData& data)
{
    DWORD value = 0;
    std::memcpy(&value, data.record(), sizeof value);
    return value;
}
