#pragma once
#include "Socket.h"

// A bound datagram socket. A datagram socket has no peer that could close.
class UdpServerSocket : public Socket {
public:
    UdpServerSocket() = default;
    ~UdpServerSocket() override = default;
    Q_DISABLE_COPY_MOVE(UdpServerSocket)

protected:
    void closed() override {}
};
