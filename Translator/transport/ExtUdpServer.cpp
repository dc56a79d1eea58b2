#include "ExtUdpServer.h"

#include "TransportLog.h"
#include "UdpReceiveQueue.h"

ExtUdpServer::ExtUdpServer(UdpReceiveQueue* owner) : m_owner(owner) {}

ExtUdpServer::~ExtUdpServer()
{
    ExtUdpServer::close();
}

namespace {

// Every device on the network answers a search at once, and the answers
// wait in the socket until its thread takes them. The system counts about
// 1.3 KB for each; its default room (208 KB) keeps about 165 and drops the
// rest unseen, where a venue has hundreds of amplifiers.
constexpr int kReceiveBufferBytes = 1 << 20;
constexpr int kAnswerCost = 1300;

} // namespace

bool ExtUdpServer::open(quint32 address, quint16 port)
{
    return openWith(true, [&] {
        const int granted = setReceiveBuffer(kReceiveBufferBytes);
        if (granted < 2 * kReceiveBufferBytes)
            qCInfo(lcTransport).noquote()
                << "the UDP receive buffer holds" << granted << "bytes, about" << granted / kAnswerCost
                << "answers to one search (net.core.rmem_max caps it)";
        return bind(address, port);
    });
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
