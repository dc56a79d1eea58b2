#pragma once
#include <QtGlobal>
#include <atomic>

class DMSEventData;
class DeviceManager;

// Opens and closes a device's control connection over its TCP connection,
// for the device's sequencer. Modes 0 and 3 use the plain connection, 1 and
// 2 the log-on connection; 2 and 3 then ask for extended access. The open
// states are 2, 4 and 6; 0 is idle, and after a failed opening errorNumber
// tells why (1 plain, 2 log-on, 3 extended access, 4 missing data).
//
// It sends the built-in administrator's name and empty password and the
// neutral log-on values; the current user's credentials replace them when
// the sequences that keep them arrive. GUI thread, except state(), which the
// keep-alive thread reads.
class DevSeqConnect
{
public:
    explicit DevSeqConnect(DeviceManager *owner);
    virtual ~DevSeqConnect();
    Q_DISABLE_COPY_MOVE(DevSeqConnect)

    // Starts opening in state 0; elsewhere only clears the error number.
    int postRequest(int mode);
    // Closes an open or opening connection; 0 when there is nothing to wait for.
    int poll();
    // A device reply (message codes 0, 1, 2 advance; others change nothing).
    int receive(const DMSEventData &event);

    [[nodiscard]] int state() const { return m_state.load(std::memory_order_relaxed); }
    [[nodiscard]] int errorNumber() const { return m_error; }
    [[nodiscard]] bool isOpen() const;

private:
    enum Event { Request, Release, PlainReply, LogOnReply, ExtendedReply };

    int step(Event event, const DMSEventData *data);
    [[nodiscard]] bool sendPlain(quint8 flag);
    [[nodiscard]] bool sendLogOn(quint8 flag);
    [[nodiscard]] bool sendExtended(quint8 flag);
    int closeByMode();
    void setState(int state) { m_state.store(state, std::memory_order_relaxed); }

    DeviceManager *m_owner;
    std::atomic<int> m_state{0};
    int m_mode = 0;
    int m_error = 0;
};
