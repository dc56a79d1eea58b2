#pragma once
#include "Socket.h"

// The client side of a TCP connection; what it receives is the subclass's.
class TcpClientSocket : public Socket {
public:
    TcpClientSocket() = default;
    ~TcpClientSocket() override = default;
    Q_DISABLE_COPY_MOVE(TcpClientSocket)
};
