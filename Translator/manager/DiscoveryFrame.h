#pragma once
#include <ProByteArray.h>

#include <QString>

// The discovery broadcast: one frame to every hardware address, from the
// local adapter (twelve hexadecimal digits), carrying the identify request
// (command 0x8010, class 0x00F0, sub-class 0x0002) with an empty parameter
// block. Every device answers it with an identify reply. False when the
// address text is not twelve hexadecimal digits.
bool buildDiscoveryFrame(const QString& localHardwareAddressText, ProByteArray& frame);
