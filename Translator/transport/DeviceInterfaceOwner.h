#pragma once
#include "DevSeqData.h"

#include <WinTypes.h>

#include <QtGlobal>
#include <memory>

// What a device interface and its keep-alive thread need of the device
// manager that owns them. The device manager implements it.
class DeviceInterfaceOwner {
public:
    DeviceInterfaceOwner() = default;
    virtual ~DeviceInterfaceOwner();
    Q_DISABLE_COPY_MOVE(DeviceInterfaceOwner)

    // Hands a received message (kind 1, code from the message-code table) to
    // the request sequencer; takes the data in every case. Called on the TCP
    // connection's thread for device traffic and on the thread that ticks the
    // time-outs for made-up replies, so it must only queue.
    virtual bool dispatch(int kind, int code, std::unique_ptr<DevSeqData> data, const GUID& requestGuid) = 0;
    // Asks for the device manager's removal. Called from the connection's and
    // the keep-alive thread: it must only post to the GUI thread.
    virtual bool postRemoval() = 0;
    // Whether the control connection is open; read by the keep-alive thread.
    [[nodiscard]] virtual bool isConnected() const = 0;
    // Sends one datagram from the Translator's shared UDP socket, from any
    // thread; false when no UDP server runs.
    virtual bool sendDatagram(quint32 address, quint16 port, const quint8* bytes, int length) = 0;
};
