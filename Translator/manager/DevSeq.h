#pragma once
#include <DevSeqData.h>
#include <WinTypes.h>

#include <QString>
#include <memory>

class DeviceManager;

// The failure text of a request whose device could not be reached or went
// away before the request ended.
inline constexpr char kDeviceNotFoundText[] = "The device was not found.";

// One event for a device's sequencer: a request (kind 0, a request code) or
// a device message (kind 1, a message code), with the GUID of the command
// it belongs to (null when none) and its data, owned.
class DMSEventData {
public:
    DMSEventData() = default;
    DMSEventData(const GUID& guid, int eventKind, int eventCode, std::unique_ptr<DevSeqData> eventData);
    virtual ~DMSEventData();
    Q_DISABLE_COPY_MOVE(DMSEventData)

    // A deep copy; false when memory runs out.
    [[nodiscard]] virtual bool clone(std::unique_ptr<DMSEventData>& copy) const;

    GUID requestGuid{};
    int kind = 0;
    int code = 0;
    std::unique_ptr<DevSeqData> data;
};

// Base of every device sequence. A sequence runs on the GUI thread, one step
// per event its sequencer hands it, and reports its own result before it
// ends.
class DevSeq {
public:
    DevSeq(DeviceManager* owner, const GUID& requestGuid);
    virtual ~DevSeq();
    Q_DISABLE_COPY_MOVE(DevSeq)

    // One step (kind 0 request, 1 received message); the new state, 0 when
    // the sequence has ended. data stays the caller's.
    virtual int handle(int kind, int code, DevSeqData* data) = 0;
    // The device went away while the sequence ran or waited: drop calls it
    // before the request's result, so a sequence that must undo what it
    // changed does it here. The whole manager ending (another project
    // opened) does not: the working folder may already hold that project.
    virtual void deviceLost() {}
    // The sequence is let go before its end, whatever the reason: what it
    // left the device in that would outlast it (a synchronisation's sync
    // mode) is taken back here. Nothing can wait for the device's answer:
    // the connection closes next, once what was sent has left.
    virtual void releaseDevice() {}
    // The failure of a request dropped before its final result: one under
    // the device key, unless the family reports by unit.
    virtual void reportDropped(const QString& message);
    // Notifies the error result 0x80000000 with message for this sequence's
    // request under the device key. code names the failing step for logs.
    void reportResult(int code, const QString& message);
    // The sequencer lets the sequence go before its own end (running or only
    // queued): its device went away (deviceWentAway) or its device manager
    // ends. The request still owed its final result gets the failure
    // kDeviceNotFoundText after the sequence's clean-up, so that no caller
    // waits for ever. Call it while the device manager is whole, holding no
    // lock: the result reaches the document synchronously.
    void drop(bool deviceWentAway);

    [[nodiscard]] int state() const { return m_state; }
    [[nodiscard]] QString requestGuidString() const;
    [[nodiscard]] const GUID& requestGuid() const { return m_requestGuid; }
    [[nodiscard]] DeviceManager* owner() const { return m_owner; }

protected:
    // The request's final result went out although the sequence goes on (as
    // it leaves a mode on the device): a later drop posts nothing more.
    void finalResultPosted() { m_resultOwed = false; }

    int m_state = 0;

private:
    DeviceManager* m_owner;
    GUID m_requestGuid;
    bool m_resultOwed = true;
};
