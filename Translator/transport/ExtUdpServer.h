#pragma once
#include "UdpServerSocket.h"

class UdpReceiveQueue;

// The Translator's one UDP socket, shared by all devices. Every datagram is
// handed to the owner's receive queue on the socket thread.
class ExtUdpServer : public UdpServerSocket {
public:
    explicit ExtUdpServer(UdpReceiveQueue* owner);
    ~ExtUdpServer() override;
    Q_DISABLE_COPY_MOVE(ExtUdpServer)

    // Binds address:port (host order; port 0 takes a free one) and starts the
    // thread; on any failure nothing stays open.
    bool open(quint32 address, quint16 port);
    // Stops the thread first, then closes.
    void close() override;

protected:
    void dataReceived(const SocketRecvdata& chunk) override;

private:
    UdpReceiveQueue* m_owner = nullptr;
};
