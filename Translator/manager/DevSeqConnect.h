#pragma once
#include <QString>
#include <QtGlobal>
#include <array>
#include <atomic>

class DMSEventData;
class DeviceManager;

// Opens and closes a device's control connection for the device's
// sequencer. Connection codes 0 and 3 use the plain connection (the current
// user's name and password), 1 and 2 the log-on connection (the built-in
// administrator's password and the current role); 2 and 3 then ask for
// extended access; 4 and above open nothing. The connected states are 2, 4
// and 6; 0 is idle, and after a failed opening failureReason tells why (1
// plain connection, 2 log-on, 3 extended access, 4 an event without its
// data, 5 the current user has no role in the current area, which codes 1 to
// 3 need: nothing is sent and failureMessage names the user and the area). Every command goes tracked, so an unanswered one ends through the
// transport's time-out reply.
//
// Passwords travel as the protocol requires and are never logged; one
// longer than the device's 16-byte field is refused (the command is not
// sent) and failureMessage says so.
//
// GUI thread, except state(), which the keep-alive thread reads.
class DevSeqConnect {
public:
    // The numbers are those the handler table is indexed by.
    enum class State {
        Idle = 0,
        PlainRequested = 1,
        PlainOpen = 2,
        LogOnRequested = 3,
        LogOnOpen = 4,
        ExtendedRequested = 5,
        ExtendedOpen = 6,
        ExtendedClosing = 7,
        PlainClosing = 8,
        LogOnClosing = 9,
    };

    static constexpr int kNoRoleReason = 5;

    explicit DevSeqConnect(DeviceManager* owner);
    virtual ~DevSeqConnect();
    Q_DISABLE_COPY_MOVE(DevSeqConnect)

    // Starts opening in state 0; elsewhere only clears the failure reason.
    State postRequest(int code);
    // Closes an open or opening connection; Idle when there is nothing to wait for.
    State poll();
    // A device reply (message codes 0, 1, 2 advance; others change nothing).
    State receive(const DMSEventData& event);

    [[nodiscard]] State state() const { return m_state.load(std::memory_order_relaxed); }
    [[nodiscard]] int connectionCode() const { return m_code; }
    [[nodiscard]] int failureReason() const { return m_reason; }
    // The user's text for a failure the device has no part in; empty
    // otherwise.
    [[nodiscard]] const QString& failureMessage() const { return m_message; }
    [[nodiscard]] bool isOpen() const { return isOpenState(state()); }
    [[nodiscard]] static bool isOpenState(State state);

private:
    enum class Event { Request, Release, PlainReply, LogOnReply, ExtendedReply };
    using Handler = void (DevSeqConnect::*)(Event event, const DMSEventData* data);

    void idle(Event event, const DMSEventData* data);
    void plainRequested(Event event, const DMSEventData* data);
    void plainOpen(Event event, const DMSEventData* data);
    void logOnRequested(Event event, const DMSEventData* data);
    void logOnOpen(Event event, const DMSEventData* data);
    void extendedRequested(Event event, const DMSEventData* data);
    void extendedOpen(Event event, const DMSEventData* data);
    void extendedClosing(Event event, const DMSEventData* data);
    void plainClosing(Event event, const DMSEventData* data);
    void logOnClosing(Event event, const DMSEventData* data);
    static const std::array<Handler, 10>& handlers();

    State step(Event event, const DMSEventData* data);
    [[nodiscard]] bool sendPlain(quint8 flag);
    [[nodiscard]] bool sendLogOn(quint8 flag);
    [[nodiscard]] bool sendExtended(quint8 flag);
    void closePlain();
    void closeLogOn();
    void closeByCode();
    // False, with failureMessage set, when the user has no role in the
    // current area; a read that fails for another reason is left to the
    // step that needs it.
    [[nodiscard]] bool roleCoversArea();
    void fail(int reason);
    void setState(State state) { m_state.store(state, std::memory_order_relaxed); }

    DeviceManager* m_owner;
    std::atomic<State> m_state{State::Idle};
    int m_code = 0;
    int m_reason = 0;
    QString m_message;
};
