#include "ExtUdpServer.h"

#include "UdpReceiveQueue.h"

ExtUdpServer::ExtUdpServer(UdpReceiveQueue* owner) : m_owner(owner) {}

ExtUdpServer::~ExtUdpServer()
{
    ExtUdpServer::close();
}

bool ExtUdpServer::open(quint32 address, quint16 port)
{
    return openWith(true, [&] { return bind(address, port); });
}

void ExtUdpServer::close()
{
    stopAndClose();
}

void ExtUdpServer::dataReceived(const SocketRecvdata& chunk)
{
    if (m_owner)
        m_owner->onDatagram(chunk.address, chunk.data);
}
