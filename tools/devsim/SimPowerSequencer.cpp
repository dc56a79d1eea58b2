/*
 * Watches parameter changes after they have been applied and turns a power-on into two timed
 * changes of the execution parameter. review undoes badly typed settings and queues the changes in
 * m_pending; due takes out those whose time has come, stores them in the values and returns them
 * for sending. nextDue tells the caller when to call due again and tells review whether a sequence
 * is still running.
 */
#include "SimPowerSequencer.h"

namespace {

// The seven address values of a parameter block and of an address key.
constexpr int kPowerAddressParams = 7;
constexpr int kPowerAnswerParams = 10;
constexpr quint16 kPowerExecutionType = 0x0102;
// A change that wants no answer.
constexpr quint16 kPowerUnansweredChange = 0x0000;

QByteArray powerAddressOf(const SimBlock& block)
{
    QByteArray key;
    for (int i = 0; i < kPowerAddressParams && i < block.size(); ++i)
        key += block.at(i).value;
    return key;
}

// Accepts 0x0002, 0x0102 and 0x0202: the low byte must be 2 and the high byte at most 2.
bool isSixteenBit(quint16 typeWord)
{
    return (typeWord & 0xFF) == 0x02 && typeWord <= 0x0202;
}

// Bytes 01 02 give 258. Reading stops at the end of the array, so a short value counts with the
// bytes it has and an empty one is 0.
quint32 powerBigEndian(const QByteArray& bytes, int from, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size && from + i < bytes.size(); ++i)
        value = (value << 8) | quint8(bytes.at(from + i));
    return value;
}

// The block of an unasked change: the address split at its wire widths, the
// type word and the value.
SimBlock powerAnnouncement(const QByteArray& address, quint16 typeWord, const QByteArray& value)
{
    return {SimParam::u16(quint16(powerBigEndian(address, 0, 2))),
            SimParam::u32(powerBigEndian(address, 2, 4)),
            SimParam::u16(quint16(powerBigEndian(address, 6, 2))),
            SimParam::u16(quint16(powerBigEndian(address, 8, 2))),
            SimParam::u16(quint16(powerBigEndian(address, 10, 2))),
            SimParam::u16(quint16(powerBigEndian(address, 12, 2))),
            SimParam::u32(powerBigEndian(address, 14, 4)),
            SimParam::u16(typeWord),
            SimParam::blob(value)};
}

// A parameter that was never set counts as 0, which means power off or no delay.
quint32 heldNumber(const SimPowerSequencer::Values& values, const QByteArray& address)
{
    const auto it = values.constFind(address);
    return it == values.cend() ? 0 : powerBigEndian(it->second, 0, int(it->second.size()));
}

} // namespace

void SimPowerSequencer::review(const SimRecord& request, QList<SimBlock>& answers, const Values& before, Values& values,
                               qint64 nowMs, const QString& origin, QStringList& deviations)
{
    if (!m_profile.present() || (request.command != kSimChange && request.command != kPowerUnansweredChange))
        return;
    for (int b = 0; b < request.blocks.size(); ++b) {
        const SimBlock& block = request.blocks.at(b);
        // Without an eighth value there is no type word to judge.
        if (block.size() <= kPowerAddressParams)
            continue;
        const QByteArray address = powerAddressOf(block);
        const quint16 typeWord = quint16(block.at(kPowerAddressParams).toU32());
        if (address == m_profile.lineNumber || address == m_profile.powerOnDelay) {
            if (isSixteenBit(typeWord))
                continue;
            deviations.append(
                origin + QStringLiteral(": power sequencer value of type %1").arg(typeWord, 4, 16, QLatin1Char('0')));
            // The write is already in values, so refusing it means putting the earlier entry back,
            // or removing the entry if there was none.
            const auto old = before.constFind(address);
            if (old == before.cend())
                values.remove(address);
            else
                values.insert(address, *old);
            // A change that wants no answer may have none here; otherwise only the status is
            // replaced and the rest of the answer stays.
            if (b < answers.size() && answers.at(b).size() == kPowerAnswerParams)
                answers[b][0] = SimParam::u32(kSimRefused);
            continue;
        }
        if (address != m_profile.powerSwitch)
            continue;
        const bool wasOn = heldNumber(before, address) != 0;
        const bool isOn = heldNumber(values, address) != 0;
        // Only a step from zero to non-zero starts a sequence, and not while another is pending.
        // Switching off does not cancel a running one.
        if (wasOn || !isOn || nextDue() >= 0)
            continue;
        ++m_runs;
        // Widened before multiplying so that a long delay cannot overflow. With a delay of 3 at
        // time 1000 the entries are (1000, 1) and (4000, 0); this rising order is what due relies
        // on.
        const qint64 delayMs = qint64(heldNumber(values, m_profile.powerOnDelay)) * 1000;
        m_pending.append({nowMs, 1});
        m_pending.append({nowMs + delayMs, 0});
    }
}

QList<SimBlock> SimPowerSequencer::due(qint64 nowMs, Values& values)
{
    QList<SimBlock> blocks;
    // A late call, or a delay of 0, takes both entries at once, and the change to 1 still comes
    // before the change to 0.
    while (!m_pending.isEmpty() && m_pending.first().first <= nowMs) {
        const quint16 execution = m_pending.takeFirst().second;
        QByteArray value;
        value.append(char(execution >> 8)).append(char(execution & 0xFF));
        values.insert(m_profile.execution, {kPowerExecutionType, value});
        blocks.append(powerAnnouncement(m_profile.execution, kPowerExecutionType, value));
    }
    return blocks;
}

// Gives the start time until due has taken the first entry, and the end time after that.
qint64 SimPowerSequencer::nextDue() const
{
    return m_pending.isEmpty() ? -1 : m_pending.first().first;
}
