#pragma once
#include "TcpClientSocket.h"

class DeviceInterface;

// The TCP connection of one device. What arrives is handed to the owning
// device interface on the connection's thread.
class DevTcpc : public TcpClientSocket {
public:
    // Connect time-out towards a device.
    static constexpr int kConnectTimeoutMs = 1000;

    explicit DevTcpc(DeviceInterface* owner);
    ~DevTcpc() override;
    Q_DISABLE_COPY_MOVE(DevTcpc)

    // Connects within kConnectTimeoutMs and starts the thread; on any failure
    // nothing stays open.
    bool open(quint32 address, quint16 port);
    // Stops the thread before the handle goes.
    void close() override;

protected:
    void dataReceived(const SocketRecvdata& chunk) override;
    void closed() override;

private:
    DeviceInterface* m_owner = nullptr;
};
