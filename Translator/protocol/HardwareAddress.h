#pragma once
#include <QString>
#include <QtGlobal>

constexpr int kMacLength = 6;

// The hardware address text of a received frame: the six bytes of its source
// MAC field in wire order, each as two upper-case hex digits, no separators.
// This text is the key under which the Translator knows a device.
[[nodiscard]] QString hardwareAddressText(const quint8* mac);
// The same text for a received frame's key. Copies of it cost no reference
// count: every frame and record carries the key, and counting each copy and
// each release took a tenth of decoding a small frame. The texts of up to
// 1024 addresses are kept for the life of the process; beyond
// that (addresses come from the network) this gives an ordinary string.
[[nodiscard]] QString sharedHardwareAddressText(const quint8* mac);
// Whether a holds the very text b holds, without comparing characters: a
// kept text never moves, and any other string keeps its own characters
// while it is held, so the same characters at the same place are the same
// text. Lets a frame or record made again for the same device keep its key.
[[nodiscard]] inline bool isSameText(const QString& a, const QString& b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

// The bytes of a MAC field to send: digit pair i of the twelve-digit text
// becomes byte 5 - i, because the devices expect the address last octet first.
// False, mac untouched, when the text is not twelve hex digits.
bool macTextToWire(const QString& text, quint8* mac);

// An IPv4 address in host order as dotted decimal, for traces.
[[nodiscard]] QString ipv4AddressText(quint32 address);
