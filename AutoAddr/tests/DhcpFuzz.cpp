// libFuzzer target: random bytes as a client's datagram, as a probe's answer
// and as the ARP table's text.
#include "DhcpMessage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    Dhcp::ClientEntry entry;
    if (Dhcp::parseClientMessage(bytes, entry)) {
        volatile quint64 sink = entry.transactionId + entry.address + quint64(entry.identifierLength);
        (void)sink;
        (void)Dhcp::buildReply(entry, Dhcp::Offer, 0);
    }
    int at = 0;
    int length = 0;
    for (BYTE code : {BYTE(53), BYTE(50), BYTE(61), BYTE(200)}) {
        if (Dhcp::findOption(bytes, code, at, length)) {
            volatile char last = bytes.at(at + length);
            (void)last;
        }
    }
    (void)Dhcp::probeAnswer(bytes, size > 0 ? quint16(data[0]) : 67);
    (void)Dhcp::parseArpTable(bytes);
    return 0;
}
