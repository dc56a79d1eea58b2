#pragma once
#include "DevSeqConnect.h"

#include <WinTypes.h>

#include <QMutex>
#include <atomic>
#include <QString>
#include <deque>
#include <map>
#include <memory>

class DMSEventData;
class DevSeq;
class DevSeqData;
class DeviceManager;

// One waiting request: its sequence, the request event that starts it and
// the connection mode it needs.
class ReqSeqData {
public:
    ReqSeqData(std::unique_ptr<DevSeq> sequence, std::unique_ptr<DMSEventData> event, int mode);
    virtual ~ReqSeqData();
    Q_DISABLE_COPY_MOVE(ReqSeqData)

    std::unique_ptr<DevSeq> seq;
    std::unique_ptr<DMSEventData> event;
    int mode = 0;
};

// The request sequencer of one device: every request, reply and device
// notification passes through it as an event, at most one device sequence
// runs at a time and the others wait first in, first out. It opens the
// control connection before queued work and closes it afterwards unless the
// device is online; parameter changes are held per parameter path until the
// next 200 ms tick.
//
// post may be called from any thread; everything else belongs to the GUI
// thread. The event and request mutexes are never held together nor while a
// sequence runs, so a sequence may post to its own device.
class DeviceManagerSequence {
public:
    // Idle: no connection; Online: the device is online and its connection
    // stays open; Opening, Running and Closing: the connection is opened for
    // the queued work, a sequence runs, the connection is closed.
    enum class State { Idle = 0, Online = 1, Opening = 3, Running = 4, Closing = 5 };

    explicit DeviceManagerSequence(DeviceManager* owner);
    // What dropAll did not take dies without a result.
    virtual ~DeviceManagerSequence();
    Q_DISABLE_COPY_MOVE(DeviceManagerSequence)

    // Queues the event (kind 0 request, 1 device message) with its data.
    bool post(int kind, int code, std::unique_ptr<DevSeqData> data, const GUID& requestGuid);
    // Handles every queued event, those posted meanwhile included.
    void run();
    // Lets every sequence go, the running one first, then the queued ones
    // and the requests still waiting as events: each cleans up (when its
    // device went away) and posts the final result its request still owes
    // (DevSeq::drop). Held parameter changes go without a result, as a
    // newer change of the same parameter replaces them. The owner calls it
    // before it ends, on the GUI thread; no lock is held while a sequence
    // posts.
    void dropAll(bool deviceWentAway);

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] const DevSeqConnect& connectSequence() const { return m_connect; }
    [[nodiscard]] int eventCount() const;
    [[nodiscard]] int requestCount() const;
    // Mode of the first waiting request; 5 when none waits.
    [[nodiscard]] int firstRequestMode() const;
    [[nodiscard]] int heldCount() const { return int(m_held.size()); }
    [[nodiscard]] bool isRunning() const { return m_current != nullptr; }
    [[nodiscard]] quint8 calibrationLatch() const { return m_latch; }

    // The event number (0 to 66) of a request or device message.
    [[nodiscard]] static int eventNumber(int kind, int code);

private:
    enum class Action { Ignore, Start, QueueOpen, Queue };
    struct Row;
    [[nodiscard]] static const Row& row(int event);

    void handle(std::unique_ptr<DMSEventData> event);
    void byRow(int event, std::unique_ptr<DMSEventData>& ev);
    void act(Action action, int event, int mode, std::unique_ptr<DMSEventData>& ev);
    void hold(std::unique_ptr<DMSEventData>& ev);
    void sendHeld(const DMSEventData& tick);
    void abort(const DMSEventData& ev);
    void reply(const DMSEventData& ev);
    void adjustCalibration(DMSEventData& ev);

    void startCurrent(const DMSEventData& ev);
    void afterSequence();
    void startNextRequest();
    void startNextUnconnected();
    void closeOrContinue();
    void openConnection(int code);
    void openingFailed();
    // Runs the first waiting request; true when it keeps running.
    bool runFirstRequest();
    bool abortQueued(const QString& guid, const DMSEventData& ev);

    bool queueRequest(std::unique_ptr<DevSeq> seq, std::unique_ptr<DMSEventData> ev, int mode);
    std::unique_ptr<ReqSeqData> takeRequest();
    std::unique_ptr<ReqSeqData> takeRequestByGuid(const QString& guid);
    std::unique_ptr<DMSEventData> takeEvent();

    DeviceManager* m_owner;
    DevSeqConnect m_connect;
    std::unique_ptr<DevSeq> m_current;
    std::deque<std::unique_ptr<DMSEventData>> m_events;
    mutable QMutex m_eventMutex;
    // The queue's length, read without the mutex: the sequence pass looks at
    // every device and must not contend with the threads that post.
    std::atomic<int> m_eventCount{0};
    std::deque<std::unique_ptr<ReqSeqData>> m_requests;
    mutable QMutex m_requestMutex;
    std::map<QString, std::unique_ptr<DMSEventData>> m_held;
    State m_state = State::Idle;
    quint8 m_latch = 0;
};
