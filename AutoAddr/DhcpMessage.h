#pragma once
// The DHCP messages of the address service as bytes: the probe DISCOVER it
// sends to find another server, the OFFER and ACK it answers with, the check
// of a probe's answer and the parse of a client's message with its option
// walk; and the ARP table's text. No sockets here. Addresses are 32-bit words
// in network byte order (the first octet in the lowest byte in memory), as
// the address server keeps them; the helpers below read and write their
// octets whatever the machine's byte order.

#include "WinTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

namespace Dhcp {

inline constexpr int probeSize = 300;
inline constexpr int replySize = 548;
// The fixed part up to the magic cookie and the cookie itself.
inline constexpr int minimumMessage = 244;
inline constexpr int optionsOffset = 240;
inline constexpr int probeReceiveLimit = 1500;
inline constexpr int identifierLimit = 16;
inline constexpr quint16 serverPort = 67;
inline constexpr quint16 clientPort = 68;
inline constexpr quint16 echoPort = 7;

enum MessageType : BYTE { Discover = 1, Offer = 2, Request = 3, Decline = 4, Ack = 5 };

// One outstanding offer, or one parsed client message.
struct ClientEntry {
    bool used = false;
    quint16 flags = 0; // the BOOTP flags as on the wire, first byte high
    BYTE messageType = 0;
    quint32 transactionId = 0; // as on the wire, first byte high
    DWORD address = 0;         // requested (REQUEST) or offered
    DWORD mask = 0;
    DWORD router = 0;
    DWORD relayAddress = 0;
    std::array<BYTE, 6> hardware{};
    bool hasIdentifier = false;
    int identifierLength = 0;
    std::array<BYTE, identifierLimit> identifier{};
    int age = 0; // seconds since stored
};

[[nodiscard]] std::array<BYTE, 4> octets(DWORD address);
[[nodiscard]] DWORD fromOctets(const std::array<BYTE, 4>& octets);
[[nodiscard]] inline BYTE lastOctet(DWORD address)
{
    return octets(address)[3];
}
[[nodiscard]] DWORD withLastOctet(DWORD address, BYTE last);
// The address written as dotted decimal, first octet first.
[[nodiscard]] QString addressText(DWORD address);

// The 300-byte DISCOVER of the probe, transaction id 12 34 56 78.
[[nodiscard]] QByteArray buildProbeDiscover(const std::array<BYTE, 6>& hardware);
// 1 when a datagram that came from `sourcePort` is another server's answer
// to the probe, else 0.
[[nodiscard]] int probeAnswer(const QByteArray& datagram, quint16 sourcePort);

// The 548-byte OFFER (type 2) or ACK (type 5) of an entry.
[[nodiscard]] QByteArray buildReply(const ClientEntry& entry, BYTE type, DWORD ownAddress);

// Where option `code` is in a message: the offset of its length byte and the
// length, or false. Walks from offset 240 over what the datagram holds.
bool findOption(const QByteArray& datagram, BYTE code, int& lengthOffset, int& length);

// A client's DISCOVER, REQUEST or DECLINE as an entry (not marked used);
// false for anything the service ignores (short, foreign, malformed).
bool parseClientMessage(const QByteArray& datagram, ClientEntry& entry);

struct ArpEntry {
    DWORD address = 0;
    QByteArray physical;
    QString device;
};

// /proc/net/arp's text: one entry per well-formed line after the header;
// lines that do not parse are skipped.
[[nodiscard]] QList<ArpEntry> parseArpTable(const QByteArray& text);

} // namespace Dhcp
