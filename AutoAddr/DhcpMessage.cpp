#include "DhcpMessage.h"

#include <QHostAddress>
#include <QList>

#include <cstring>

namespace Dhcp {

namespace {

constexpr BYTE magicCookie[4] = {0x63, 0x82, 0x53, 0x63};
constexpr BYTE probeTransaction[4] = {0x12, 0x34, 0x56, 0x78};
constexpr int offsetXid = 4;
constexpr int offsetFlags = 10;
constexpr int offsetYiaddr = 16;
constexpr int offsetSiaddr = 20;
constexpr int offsetGiaddr = 24;
constexpr int offsetChaddr = 28;
constexpr int offsetCookie = 236;
constexpr BYTE optionPad = 0;
constexpr BYTE optionEnd = 255;
constexpr BYTE optionMask = 1;
constexpr BYTE optionRouter = 3;
constexpr BYTE optionRequestedAddress = 50;
constexpr BYTE optionLease = 51;
constexpr BYTE optionMessageType = 53;
constexpr BYTE optionServer = 54;
constexpr BYTE optionParameters = 55;
constexpr BYTE optionIdentifier = 61;

BYTE byteAt(const QByteArray& data, int offset)
{
    return BYTE(data.at(offset));
}

void putBytes(QByteArray& data, int offset, const BYTE* bytes, int size)
{
    std::memcpy(data.data() + offset, bytes, std::size_t(size));
}

void putAddress(QByteArray& data, int offset, DWORD address)
{
    const std::array<BYTE, 4> bytes = octets(address);
    putBytes(data, offset, bytes.data(), 4);
}

DWORD addressAt(const QByteArray& data, int offset)
{
    return fromOctets(
        {byteAt(data, offset), byteAt(data, offset + 1), byteAt(data, offset + 2), byteAt(data, offset + 3)});
}

void putOptions(QByteArray& data, int offset, std::initializer_list<BYTE> bytes)
{
    for (BYTE b : bytes)
        data[offset++] = char(b);
}

} // namespace

std::array<BYTE, 4> octets(DWORD address)
{
    std::array<BYTE, 4> bytes{};
    std::memcpy(bytes.data(), &address, 4);
    return bytes;
}

DWORD fromOctets(const std::array<BYTE, 4>& bytes)
{
    DWORD address = 0;
    std::memcpy(&address, bytes.data(), 4);
    return address;
}

DWORD withLastOctet(DWORD address, BYTE last)
{
    std::array<BYTE, 4> bytes = octets(address);
    bytes[3] = last;
    return fromOctets(bytes);
}

QString addressText(DWORD address)
{
    const std::array<BYTE, 4> b = octets(address);
    return QStringLiteral("%1.%2.%3.%4").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]);
}

QByteArray buildProbeDiscover(const std::array<BYTE, 6>& hardware)
{
    QByteArray data(probeSize, '\0');
    putOptions(data, 0, {1, 1, 6, 0});
    putBytes(data, offsetXid, probeTransaction, 4);
    putOptions(data, offsetFlags, {0x80, 0x00});
    putBytes(data, offsetChaddr, hardware.data(), 6);
    putBytes(data, offsetCookie, magicCookie, 4);
    putOptions(data, optionsOffset,
               {optionMessageType,
                1,
                Discover,
                optionIdentifier,
                10,
                1,
                2,
                3,
                4,
                5,
                6,
                7,
                8,
                9,
                10,
                optionLease,
                4,
                0,
                0,
                0x0E,
                0x10,
                optionParameters,
                3,
                1,
                3,
                6,
                optionEnd});
    return data;
}

int probeAnswer(const QByteArray& datagram, quint16 sourcePort)
{
    if (datagram.size() < minimumMessage || sourcePort != serverPort || byteAt(datagram, 0) != 2)
        return 0;
    return std::memcmp(datagram.constData() + offsetXid, probeTransaction, 4) == 0 ? 1 : 0;
}

QByteArray buildReply(const ClientEntry& entry, BYTE type, DWORD ownAddress)
{
    QByteArray data(replySize, '\0');
    putOptions(data, 0, {2, 1, 6, 0});
    putOptions(data, offsetXid,
               {BYTE(entry.transactionId >> 24), BYTE(entry.transactionId >> 16), BYTE(entry.transactionId >> 8),
                BYTE(entry.transactionId)});
    putOptions(data, offsetFlags, {BYTE(entry.flags >> 8), BYTE(entry.flags)});
    putAddress(data, offsetYiaddr, entry.address);
    putAddress(data, offsetSiaddr, ownAddress);
    putAddress(data, offsetGiaddr, entry.relayAddress);
    putBytes(data, offsetChaddr, entry.hardware.data(), 6);
    putBytes(data, offsetCookie, magicCookie, 4);
    int at = optionsOffset;
    putOptions(data, at, {optionMessageType, 1, type, optionMask, 4});
    at += 5;
    putAddress(data, at, entry.mask);
    at += 4;
    putOptions(data, at, {optionRouter, 4});
    at += 2;
    putAddress(data, at, entry.router);
    at += 4;
    putOptions(data, at, {optionLease, 4, 0xFF, 0xFF, 0xFF, 0xFF, optionServer, 4});
    at += 8;
    putAddress(data, at, ownAddress);
    at += 4;
    data[at] = char(optionEnd);
    return data;
}

bool findOption(const QByteArray& datagram, BYTE code, int& lengthOffset, int& length)
{
    int at = optionsOffset;
    const int size = int(datagram.size());
    while (at < size) {
        const BYTE current = byteAt(datagram, at);
        if (current == optionPad) {
            ++at;
            continue;
        }
        if (current == optionEnd)
            return false;
        const int remaining = size - at;
        if (remaining < 2)
            return false;
        const int optionLength = byteAt(datagram, at + 1);
        if (current == code) {
            if (optionLength + 2 > remaining)
                return false;
            lengthOffset = at + 1;
            length = optionLength;
            return true;
        }
        at += optionLength + 2;
    }
    return false;
}

bool parseClientMessage(const QByteArray& datagram, ClientEntry& entry)
{
    entry = ClientEntry();
    if (datagram.size() < minimumMessage)
        return false;
    if (byteAt(datagram, 0) != 1 || byteAt(datagram, 1) != 1 || byteAt(datagram, 2) != 6
        || std::memcmp(datagram.constData() + offsetCookie, magicCookie, 4) != 0)
        return false;
    entry.flags = quint16(byteAt(datagram, offsetFlags) << 8 | byteAt(datagram, offsetFlags + 1));
    entry.transactionId = quint32(byteAt(datagram, offsetXid)) << 24 | quint32(byteAt(datagram, offsetXid + 1)) << 16
                          | quint32(byteAt(datagram, offsetXid + 2)) << 8 | quint32(byteAt(datagram, offsetXid + 3));
    entry.relayAddress = addressAt(datagram, offsetGiaddr);
    std::memcpy(entry.hardware.data(), datagram.constData() + offsetChaddr, 6);

    int at = 0;
    int length = 0;
    if (!findOption(datagram, optionMessageType, at, length) || length != 1)
        return false;
    entry.messageType = byteAt(datagram, at + 1);
    if (entry.messageType != Discover && entry.messageType != Request && entry.messageType != Decline)
        return false;
    if (entry.messageType == Request) {
        if (!findOption(datagram, optionRequestedAddress, at, length) || length != 4)
            return false;
        entry.address = addressAt(datagram, at + 1);
    }
    if (findOption(datagram, optionIdentifier, at, length)) {
        if (length > identifierLimit)
            return false;
        entry.hasIdentifier = true;
        entry.identifierLength = length;
        std::memcpy(entry.identifier.data(), datagram.constData() + at + 1, std::size_t(length));
    }
    return true;
}

QList<ArpEntry> parseArpTable(const QByteArray& text)
{
    QList<ArpEntry> entries;
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
        if (fields.size() < 6)
            continue;
        QHostAddress ip;
        if (!ip.setAddress(QString::fromLatin1(fields.at(0))) || ip.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        const QList<QByteArray> hex = fields.at(3).split(':');
        QByteArray physical;
        bool valid = !hex.isEmpty() && hex.size() <= 8;
        for (const QByteArray& part : hex) {
            bool number = false;
            const uint value = part.toUInt(&number, 16);
            if (!number || part.size() > 2) {
                valid = false;
                break;
            }
            physical.append(char(value));
        }
        if (!valid)
            continue;
        const quint32 host = ip.toIPv4Address();
        entries.append({fromOctets({BYTE(host >> 24), BYTE(host >> 16), BYTE(host >> 8), BYTE(host)}), physical,
                        QString::fromLatin1(fields.at(5))});
    }
    return entries;
}

} // namespace Dhcp
