#pragma once
// The suite's and a device's hardware addresses in the codec's test frames and
// benchmark.

#include "HardwareAddress.h"

#include <QtGlobal>

const quint8 kLocalMac[kMacLength] = {0x55, 0x44, 0x33, 0x22, 0x11, 0x02};
const quint8 kDeviceMac[kMacLength] = {0x56, 0x34, 0x12, 0xDE, 0xA0, 0x00};
