/*
 * Answers reads and writes of presets kept in a map under a key made of unit, memory and element.
 * A separate set of refused keys overrides the map for requests, while setPreset, preset and holds
 * go to the map directly.
 */
#include "SimOnlineStore.h"

namespace {

constexpr int kElementValueSlot = 8;
constexpr int kElementEmptySlot = 3;

// The five slots a request leaves empty come back as typed zeros, so the reply has the full ten
// values of a parameter reply.
SimBlock elementReply(quint32 status, quint16 unit, quint32 memory, quint16 element, const QByteArray& bytes)
{
    return {SimParam::u32(status), SimParam::u16(unit),  SimParam::u32(memory), SimParam::u16(element),
            SimParam::u16(0),      SimParam::u16(0),     SimParam::u16(0),      SimParam::u32(0),
            SimParam::u16(0),      SimParam::blob(bytes)};
}

} // namespace

bool SimElementStore::matches(const SimRecord& request)
{
    return !request.blocks.isEmpty() && request.blocks.first().size() > kElementEmptySlot
           && request.blocks.first().at(kElementEmptySlot).type == 0x00;
}

// The parts have fixed widths of 2, 4 and 2 bytes, so different addresses cannot run together into
// the same key.
QByteArray SimElementStore::key(quint16 unit, quint32 memory, quint16 element)
{
    return SimParam::u16(unit).value + SimParam::u32(memory).value + SimParam::u16(element).value;
}

QList<SimBlock> SimElementStore::answer(const SimRecord& request, const QString& origin, QStringList& deviations)
{
    const bool write = request.command == kSimChange;
    // One type byte per slot: 16-bit unit, 32-bit memory, 16-bit element and five empty slots. A
    // write adds the preset as a ninth, at index 8.
    QByteArray wanted = QByteArray::fromHex("0204020000000000");
    if (write)
        wanted.append(char(kSimBlob));
    QList<SimBlock> answers;
    for (const SimBlock& block : request.blocks) {
        if ((!write && request.command != kSimRead) || simParamTypes(block) != wanted) {
            deviations.append(origin
                              + QStringLiteral(": element preset block of [%1] with command %2")
                                    .arg(QString::fromLatin1(simParamTypes(block).toHex(' ')))
                                    .arg(request.command, 4, 16, QLatin1Char('0')));
            // A malformed block still gets its answer, with a zero address, so answers stay in
            // step with the blocks.
            answers.append(elementReply(kSimRefused, 0, 0, 0, {}));
            continue;
        }
        const quint16 unit = quint16(block.at(0).toU32());
        const quint32 memory = block.at(1).toU32();
        const quint16 element = quint16(block.at(2).toU32());
        const QByteArray k = key(unit, memory, element);
        // A read of a preset not held is refused, but a write to one creates it. Neither case is a
        // deviation.
        if (m_refused.contains(k) || (!write && !m_presets.contains(k))) {
            answers.append(elementReply(kSimRefused, unit, memory, element, {}));
            continue;
        }
        if (write)
            m_presets.insert(k, block.at(kElementValueSlot).value);
        answers.append(elementReply(kSimOk, unit, memory, element, m_presets.value(k)));
    }
    return answers;
}

void SimElementStore::setPreset(quint16 unit, quint32 memory, quint16 element, const QByteArray& bytes)
{
    m_presets.insert(key(unit, memory, element), bytes);
}

// Empty both for an unknown element and for one holding empty bytes; holds tells them apart.
QByteArray SimElementStore::preset(quint16 unit, quint32 memory, quint16 element) const
{
    return m_presets.value(key(unit, memory, element));
}

bool SimElementStore::holds(quint16 unit, quint32 memory, quint16 element) const
{
    return m_presets.contains(key(unit, memory, element));
}

// A preset already held stays in the map, where preset still finds it.
void SimElementStore::refuse(quint16 unit, quint32 memory, quint16 element)
{
    m_refused.insert(key(unit, memory, element));
}
