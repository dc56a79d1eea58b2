#pragma once
#include "DeviceCommand.h"
#include "TimeOutCheckInfo.h"
#include "TransportPorts.h"

#include <HardwareAddress.h>
#include <PacketBuilder.h>
#include <PrmBuilder.h>
#include <TxCommandData.h>
#include <TxFileRecord.h>
#include <TxPacketData.h>

#include <QMutex>
#include <QObject>
#include <atomic>
#include <deque>
#include <map>
#include <memory>

class ActiveSenseManager;
class CommandData;
class DevTcpc;
class DeviceInterfaceOwner;
class ParameterDatas;
class ProByteArray;
class TickSource;

// The Translator's link to one device: its TCP connection, the framing of
// requests, the table of outstanding requests with their time-outs, and the
// device's keep-alive thread.
//
// Threads: the send operations may be called from any thread (the device's
// sequences on the GUI thread, the keep-alive thread); the send lock keeps two
// requests from interleaving while they are built. One thread at a time puts
// TCP frames on the wire, under the wire lock: a record for an idle connection
// sends its first frame from the caller, so that a request wakes no thread
// but the one its answer wakes; a record behind another is posted to the
// connection's own thread as values, which starts it, cuts the one under way
// short and sends every further frame as the device acknowledges the one
// before. open, connectTcp, closeTcp, checkTimeouts and the destructor belong to the
// owner's thread. Replies and unasked messages reach the owner's dispatch on
// the connection's thread; the replies made up for unanswered requests on the
// thread that calls checkTimeouts.
class DeviceInterface : public QObject {
public:
    // Transport of a command row: the device's TCP connection, or else the
    // shared UDP socket.
    static constexpr int kTransportTcp = 1;
    static constexpr int kTransportUdp = 0;
    // Time-out ticks of a request: file commands (class 0x02) take long.
    static constexpr qint32 kTimeoutTicks = 51;
    static constexpr qint32 kFileTimeoutTicks = 601;
    // The made-up reply's one parameter.
    static constexpr quint32 kTimeoutValue = 0x80000000;

    // Starts the keep-alive thread at once, paced by keepAliveTicks (not
    // owned; null: 200 ms ticks).
    explicit DeviceInterface(DeviceInterfaceOwner* owner, TickSource* keepAliveTicks = nullptr);
    ~DeviceInterface() override;
    Q_DISABLE_COPY_MOVE(DeviceInterface)

    // Before open: the port the device listens on, TCP and UDP alike.
    void setDevicePort(quint16 port) { m_devicePort = port; }
    // Hardware addresses as twelve hex digits; IPv4 addresses in host order.
    // Connects to the device; the caller deletes the interface on failure.
    bool open(const QString& localMac, quint32 localAddress, const QString& deviceMac, quint32 deviceAddress);
    bool connectTcp();
    bool closeTcp();
    [[nodiscard]] quint32 deviceAddress() const;

    // One time-out tick; half-built received records time out on it too.
    void checkTimeouts();
    // The device answered on the shared UDP socket.
    void resetCheckCounter();

    using Command = DeviceCommand;

    // Sends the command with count parameter lists (at least one). index
    // selects the command code (commandCode); tracked 1 lets the request
    // time out. True when the record's first frame went to the connection or
    // the record was handed to the connection's thread (over UDP: its frames
    // to the socket); the request is registered either
    // way, so a tracked request that could not be sent still ends with its
    // time-out message. A record still waiting on that thread is not cut
    // short by the next one; a record under way is, when the next one starts.
    bool send(Command command, int index, const ParameterDatas* lists, int count, quint32 tracked);
    bool send(Command command, int index, const ParameterDatas& list, quint32 tracked)
    {
        return send(command, index, &list, 1, tracked);
    }
    // Writes a file to the device (class 0x02, sub-class 0x01): the file at
    // path is the last parameter after those of leading, and each frame's
    // bytes are read from it as that frame goes, so that no file is held in
    // memory. False when the file cannot be opened (fileWriteError says why)
    // or the first frame was not sent. A file that changes size or cannot be
    // read later ends the request at once with its made-up reply, as a
    // time-out would, and fileWriteError says why.
    bool sendFileCmd0201(int index, const ParameterDatas& leading, const QString& path, quint32 tracked);
    // Why the last file write stopped; empty when it did not.
    [[nodiscard]] QString fileWriteError() const;

    // Outstanding-request bookkeeping; each takes the time-out lock.
    void registerTimeout(quint32 sequence, quint16 commandClass, quint16 subClass, quint32 tracked, qint32 expected);
    bool acknowledge(quint32 sequence);

    // Received bytes and the peer's close, on the connection's thread.
    void onTcpData(const QByteArray& bytes);
    void onTcpClosed();

private:
    bool sendRecord(quint16 command, quint16 commandClass, quint16 subClass, const ParameterDatas* lists, int count,
                    quint32 tracked, int transport, bool onlyIfIdle = false);
    struct CommandRow;
    [[nodiscard]] static const CommandRow& commandRow(Command command);
    // Under m_sendLock: stops the connection's thread and drops its frames.
    void endConnection();
    bool sendBytes(int transport, const ProByteArray& record);
    // Cuts the record into frames and posts them for the connection's thread,
    // under m_queueLock.
    bool queueFragments(const ProByteArray& record);
    // A new record cuts the one under way short, under m_queueLock.
    void dropQueued();
    // Drops the record posted last, under m_queueLock.
    void dropPostedRecord();
    bool sendDatagrams(const ProByteArray& record);
    // The connection's thread only: the next posted record replaces the one
    // under way and its first frame goes; each acknowledgement sends the next.
    void startNextRecord();
    // The caller's thread: starts the record just posted when it is the only
    // one and nothing is under way or on its way to the wire; false, and the
    // record left for the connection's thread, otherwise. Never waits.
    bool startRecordHere();
    // Under the wire lock: the next posted record replaces the one under way.
    void takeNextRecord();
    // restart: the frame's request counts its time-out afresh. Takes the wire
    // lock unless the caller holds it (locked).
    bool sendNextQueued(bool restart = true, bool locked = false);
    // Keeps a sent frame to build the next one in, under m_queueLock.
    void keepSpareFrame(std::unique_ptr<TxPacketData> frame);
    bool sendEmptyFrame();
    // The next frame of the file record under way, under m_queueLock; null
    // when there is none or it stopped, failedSequence then naming the
    // request it ended.
    std::unique_ptr<TxPacketData> nextFileFrame(int& failedSequence);
    // Ends the request of a file record that stopped with its made-up reply.
    void endFileRecord(quint32 sequence);
    [[nodiscard]] bool hasQueuedFrames() const;
    using Timeouts = std::map<quint32, std::unique_ptr<TimeOutCheckInfo>>;

    void restartTimeout(quint32 sequence);
    // One reply (or time-out) of the entry counted, under the time-out lock:
    // the entry counts down afresh while replies are still expected, else goes.
    void countReply(Timeouts::iterator entry);
    void nextSequence();
    [[nodiscard]] std::unique_ptr<CommandData> onTimeout(quint32 sequence);
    [[nodiscard]] static std::unique_ptr<CommandData> timeoutReply(quint16 commandClass, quint16 subClass);
    void dispatch(const CommandData& record);
    void deliver(const CommandData& record, bool reply);

    DeviceInterfaceOwner* m_owner = nullptr;
    quint8 m_localMac[kMacLength] = {};
    quint32 m_localAddress = 0;
    quint8 m_deviceMac[kMacLength] = {};
    std::atomic<quint32> m_deviceAddress{0};
    quint16 m_devicePort = kDevicePort;
    quint16 m_sequence = 0;
    Timeouts m_timeouts;
    QMutex m_timeoutLock;
    // The frames of the record under way; only the connection's thread takes
    // from it. Records posted and not yet started wait in m_postedRecords.
    std::deque<std::unique_ptr<TxPacketData>> m_sendQueue;
    // A record posted for the connection's thread: its frames, or the file
    // whose frames are read as they go.
    struct PostedRecord {
        TxPacketDatas frames;
        std::unique_ptr<TxFileRecord> file;
    };
    std::deque<PostedRecord> m_postedRecords;
    // Frames sent, built again for the next record. Under m_queueLock.
    TxPacketDatas m_spareFrames;
    // The file record under way and why the last one stopped. Under
    // m_queueLock.
    std::unique_ptr<TxFileRecord> m_fileRecord;
    QString m_fileError;
    mutable QMutex m_queueLock;
    // Held from taking a frame off the queue until the socket has it, so that
    // frames reach the wire in the order they were queued, whichever thread
    // sends them. Taken before m_queueLock. The connection's thread waits for
    // it; other threads only try it.
    QMutex m_wireLock;
    std::unique_ptr<DevTcpc> m_tcp;
    PacketBuilder m_packetBuilder;
    PrmBuilder m_prmBuilder;
    // Decoded records, handed back to their builder once dispatched.
    CommandDatas m_receivedRecords;
    QMutex m_receiveLock; // the two builders, their lists and m_ticks
    quint64 m_ticks = 0;
    std::unique_ptr<ActiveSenseManager> m_keepAlive;
    // The record being sent, built again in its memory for the next one.
    TxCommandData m_record;
    QMutex m_sendLock;
};
