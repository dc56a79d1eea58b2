#include "DevTcpc.h"

#include "DeviceInterface.h"

DevTcpc::DevTcpc(DeviceInterface* owner) : m_owner(owner) {}

DevTcpc::~DevTcpc()
{
    DevTcpc::close();
}

bool DevTcpc::open(quint32 address, quint16 port)
{
    return openWith(false, [&] { return connectWithTimeout(address, port, kConnectTimeoutMs); });
}

void DevTcpc::close()
{
    stopAndClose();
}

void DevTcpc::dataReceived(const SocketRecvdata& chunk)
{
    if (m_owner)
        m_owner->onTcpData(chunk.data);
}

void DevTcpc::closed()
{
    if (m_owner)
        m_owner->onTcpClosed();
}
