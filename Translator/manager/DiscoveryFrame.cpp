#include "DiscoveryFrame.h"

#include <HardwareAddress.h>
#include <ParameterDatas.h>
#include <TxCommandData.h>
#include <TxPacketData.h>

bool buildDiscoveryFrame(const QString& localHardwareAddressText, ProByteArray& frame)
{
    quint8 local[kMacLength];
    if (!macTextToWire(localHardwareAddressText, local))
        return false;
    ProByteArray block;
    if (!ParameterDatas().serialize(block))
        return false;
    TxCommandData record;
    if (!record.build(0, 1, 0x8010, 0x00F0, 0x0002, 1, block))
        return false;
    const quint8 everyone[kMacLength] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    TxPacketData packet;
    const ProByteArray& bytes = record.record();
    if (!packet.build(0, everyone, local, 0, quint32(bytes.length()), 0, bytes.data(), quint32(bytes.length())))
        return false;
    frame.reset();
    return packet.bytes().copyTo(frame);
}
