/*
 * Recognises one fixed request shape and turns it into a stored parameter value. The shape test
 * looks at the request alone and the model test at the device profile alone. Applying repeats the
 * model test, so a well-shaped request to another series ends as a deviation, but it relies on the
 * shape test having passed, since it reads the first block's slots by position.
 */
#include "SimRlq.h"

#include "SimDevice.h"

namespace {

constexpr quint16 kRlqUnanswered = 0x0000;
constexpr quint32 kRlqChannelComponent = 1;
constexpr quint32 kRlqChannelElement = 11;
constexpr quint16 kRlqValueWord = 0x0002;
// The slots of the block: unit, component, element, channel, three empty
// ones, the value.
constexpr int kRlqSlotCount = 8;
constexpr int kRlqChannelSlot = 3;
constexpr int kRlqValueSlot = 7;

} // namespace

bool simIsRlqModel(const SimDeviceProfile& profile)
{
    // The first DNAME entry decides, even when a later one differs; a profile without one is not
    // of the series.
    for (const auto& [name, value] : profile.identity) {
        if (name == QLatin1String("DNAME"))
            return value.contains(QLatin1String("RLQ"));
    }
    return false;
}

bool simIsRlqChannelSetting(const SimRecord& request)
{
    // Comparing the whole type string fixes the number and the kinds of the parameters at once.
    static const QByteArray kTypes = QByteArray::fromHex("0204020202020202");
    return request.commandClass == 0x01 && request.subClass == 0x00 && request.command == kRlqUnanswered
           && request.blocks.size() == 1 && simParamTypes(request.blocks.first()) == kTypes;
}

void simApplyRlqChannelSetting(SimDevice& device, const SimRecord& request, const QString& origin,
                               QStringList& deviations)
{
    if (!simIsRlqModel(device.profile())) {
        deviations.append(origin + QStringLiteral(": channel setting for a device of another series"));
        return;
    }
    const SimBlock& p = request.blocks.first();
    bool empty = true;
    for (int slot = kRlqChannelSlot + 1; slot < kRlqValueSlot; ++slot)
        empty = empty && p.at(slot).toU32() == 0;
    if (p.size() != kRlqSlotCount || p.at(1).toU32() != kRlqChannelComponent || p.at(2).toU32() != kRlqChannelElement
        || !empty) {
        deviations.append(origin
                          + QStringLiteral(": channel setting of parameter %1/%2, slots %3/%4/%5")
                                .arg(p.at(1).toU32())
                                .arg(p.at(2).toU32())
                                .arg(p.at(4).toU32())
                                .arg(p.at(5).toU32())
                                .arg(p.at(6).toU32()));
        return;
    }
    // The key is 18 big-endian bytes: unit 1 and channel 3 give 0001 00000001 000B 0003 0000 0000
    // 00000000.
    const QByteArray address =
        simParameterAddress(quint16(p.at(0).toU32()), kRlqChannelComponent, quint16(kRlqChannelElement),
                            quint16(p.at(kRlqChannelSlot).toU32()), 0, 0, 0);
    device.setParameterValue(address, kRlqValueWord, p.at(kRlqValueSlot).value);
}
