#pragma once
// The shared half of every device sequence: the event numbers and result
// codes, sending a command through the device's interface, and the result
// and data posts into the document.
//
// A sequence runs on the GUI thread, one event at a time, and holds no timer:
// a command sent tracked times out through the transport's tick, which hands
// the sequence a made-up reply (timedOut 1, status 0x80000000) that every
// reply check refuses.

#include <DevSeq.h>
#include <DeviceCommand.h>
#include <SeqParams.h>

#include <KXInterfaces.h>

#include <QString>
#include <initializer_list>

class DeviceInterface;

class DevSeqBase : public DevSeq {
public:
    // The result word of a result record.
    static constexpr quint32 kSucceeded = 0;
    // Progress of a synchronisation, a device message, or no log on the device.
    static constexpr quint32 kInProgress = 1;
    static constexpr quint32 kFailed = 0x80000000;
    static constexpr quint32 kAborted = 0x80000001;

    // Event numbers every sequence shares; its replies count on from
    // kFirstReplyEvent in the order it lists them.
    static constexpr int kStartEvent = 0;
    static constexpr int kAbortEvent = 1;
    static constexpr int kFirstReplyEvent = 2;

    // Command indexes of the send operations (the command code they write).
    static constexpr int kReadCommand = 0;       // 0x8010
    static constexpr int kChangeCommand = 2;     // 0x8000, answered
    static constexpr int kUnansweredCommand = 3; // 0x0000
    // Time-out flag of a send: tracked commands time out on the tick; one
    // that expects no answer must go untracked, or its made-up time-out
    // would reach whichever sequence runs some ten seconds later.
    static constexpr quint32 kTracked = 1;
    static constexpr quint32 kUntracked = 0;

    // The wire type bytes the reply checks take.
    static constexpr quint8 kU8 = quint8(ParameterType::UInt8);
    static constexpr quint8 kU16 = quint8(ParameterType::UInt16);
    static constexpr quint8 kU32 = quint8(ParameterType::UInt32);
    static constexpr quint8 kS16 = quint8(ParameterType::Int16);
    static constexpr quint8 kBlock = quint8(ParameterType::Bytes);

    // The state of a sequence whose one command is out.
    static constexpr int kWaiting = 1;
    // The event of a file-read reply.
    static constexpr int kFileReadReply = 13;
    // The status a device answers for a file it does not have.
    static constexpr quint32 kNoSuchFile = 0x80000201;

    DevSeqBase(DeviceManager* owner, const GUID& requestGuid);
    ~DevSeqBase() override;

protected:
    using SendOp = DeviceCommand;

    // Event number of (kind, code): kind 0 code 0 is the abort; startKind
    // with one of startCodes the start; kind 1 with replyCodes[i] the event
    // kFirstReplyEvent + i; anything else one above the highest, which no
    // step takes.
    [[nodiscard]] static int mapEvent(int kind, int code, std::initializer_list<int> startCodes,
                                      std::initializer_list<int> replyCodes, int startKind = 0);

    // Sends one command through the manager's device interface. False
    // without an interface, when the list could not be built or the frame
    // did not leave.
    bool send(SendOp op, int index, const SeqParams& params, quint32 tracked = kTracked);
    // A read of one of the device's files (answered as kFileReadReply), and a
    // write of one, by the device's path.
    bool sendFileRead(const QString& devicePath);
    bool sendFileWrite(const QString& devicePath, const QByteArray& bytes);

    // Notifies the result record under resultPath() and resultGuid(); the
    // sequence ends.
    void finish(quint32 result, const QString& message = {});
    // Where and under which GUID this family reports: the manager's GUID
    // and the request GUID unless the family says otherwise.
    [[nodiscard]] virtual QString resultPath() const;
    [[nodiscard]] virtual GUID resultGuid() const;

    // The manager's GUID string, then "/" and rest when rest is given.
    [[nodiscard]] QString managerPath(const QString& rest = {}) const;

    // The document's PostReceived and Notify with one record, which stays
    // the caller's; false without a document or when it refuses.
    bool postReceived(const GUID& type, const QString& path, int size, void* record);
    bool notify(const GUID& event, const QString& path, int size, void* record);
    // The notifications' gate: false while the unit's status in the
    // document is Lost (0) or Offline (1).
    [[nodiscard]] bool unitReachable(const QString& unitKey) const;

    void setState(int state) { m_state = state; }
};
