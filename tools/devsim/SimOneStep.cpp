// The commands a device answers with one reply and no further exchange: the
// battery read and peak-hold reset (texts of (0xF1, 0x00)), the calibration
// start and stop (0x00, 0x07), the fault output (0xE0, 0x20) and a component
// preset (0x01, 0x20).

#include "SimDevice.h"

#include "SimCurrentFile.h"

namespace {

// A calibration stop travels with its own command code.
constexpr quint16 kStop = 0x8002;

const QByteArray kBattery = QByteArrayLiteral("BATTERY");
const QByteArray kPeakReset = QByteArrayLiteral("PEAK_ALL_RST");

} // namespace

bool SimDevice::isOneStepCommand(const SimRecord& request)
{
    switch ((quint32(request.commandClass) << 16) | request.subClass) {
    case 0x00000007:
    case 0x00E00020:
    case 0x00010020:
        return true;
    case 0x00F10000: {
        // The other texts of the class belong to other commands.
        if (request.blocks.size() != 1 || request.blocks.at(0).size() != 1)
            return false;
        const QByteArray& text = request.blocks.at(0).at(0).value;
        return text == kBattery || text == kPeakReset;
    }
    default:
        return false;
    }
}

QList<SimBlock> SimDevice::oneStepCommand(const SimRecord& request, SimTransport transport, QStringList& deviations)
{
    SimOneStepState& s = m_oneStep;
    if (request.blocks.size() != 1) {
        deviations.append(describe(request, transport) + QStringLiteral(": one parameter block per request"));
        return {{SimParam::u32(kSimRefused)}};
    }
    const SimBlock& p = request.blocks.at(0);

    if (request.commandClass == 0xF1) {
        const QByteArray text = p.at(0).value;
        const bool battery = text == kBattery;
        const SimParam refused = SimParam::blob({});
        if (!expect(request, transport, battery ? kSimRead : kSimChange, QByteArray(1, char(kSimBlob)), deviations))
            return {{SimParam::u32(kSimRefused), refused}};
        if (battery)
            return {{SimParam::u32(kSimOk), SimParam::text(QStringLiteral("BATTERY=") + s.battery)}};
        ++s.peakHoldResets;
        return {{SimParam::u32(kSimOk), SimParam::blob(text)}};
    }

    if (request.commandClass == 0x00) {
        const QList<SimBlock> refused{{SimParam::u32(kSimRefused), SimParam::u8(0), SimParam::u8(0)}};
        const bool start = request.command == kSimChange;
        if (!expect(request, transport, start ? kSimChange : kStop, QByteArray("\x01\x01", 2), deviations))
            return refused;
        const quint8 unit = quint8(p.at(0).toU32());
        const quint8 value = quint8(p.at(1).toU32());
        if (start)
            s.calibrating.insert(unit, value);
        else
            s.calibrating.remove(unit);
        // The answer echoes the unit and the value it acted on.
        return {{SimParam::u32(kSimOk), SimParam::u8(unit), SimParam::u8(value)}};
    }

    if (request.commandClass == 0xE0) {
        if (!expect(request, transport, kSimChange, QByteArray(1, char(kU16)), deviations))
            return {{SimParam::u32(kSimRefused), SimParam::u16(0)}};
        ++s.faultOutputs;
        return {{SimParam::u32(kSimOk), p.at(0)}};
    }

    const QList<SimBlock> refused{{SimParam::u32(kSimRefused), SimParam::u16(0), SimParam::u32(0), SimParam::blob({})}};
    if (!expect(request, transport, kSimChange, QByteArray("\x02\x04\x80", 3), deviations))
        return refused;
    const quint16 unit = quint16(p.at(0).toU32());
    const quint32 component = p.at(1).toU32();
    if (p.at(2).value.isEmpty()) {
        deviations.append(describe(request, transport) + QStringLiteral(": component preset without data"));
        return refused;
    }
    s.componentPresets.insert({unit, component}, p.at(2).value);
    // The component takes the preset's values, as a device does: each value
    // it holds of the same kind, so that its list of values and a read show
    // them.
    QMap<QByteArray, QPair<quint16, QByteArray>> values;
    if (simPresetValues(p.at(2).value, unit, component, values)) {
        const QMap<QByteArray, QPair<quint16, QByteArray>> held = heldValues();
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const auto found = held.constFind(it.key());
            if (found != held.cend() && found->first == it->first)
                setParameterValue(it.key(), it->first, it->second);
        }
    }
    // The component answers with the data it holds now.
    return {{SimParam::u32(kSimOk), p.at(0), p.at(1), SimParam::blob(p.at(2).value)}};
}
