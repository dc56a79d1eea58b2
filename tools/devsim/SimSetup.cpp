// The setup commands of a device: parameter commands of several sets, each
// answered in its own block, refusals of single parameters, and the read of
// the identify state (0xF0, 0x01 read without parameters).

#include "SimDevice.h"

namespace {

void appendBigEndian(QByteArray& out, quint32 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// The address key of a parameter block: its first seven values as sent.
QByteArray addressOf(const SimBlock& block)
{
    QByteArray key;
    for (int i = 0; i < 7 && i < block.size(); ++i)
        key += block.at(i).value;
    return key;
}

} // namespace

QByteArray simParameterAddress(quint16 unit, quint32 id0, quint16 id1, quint16 id2, quint16 id3, quint16 id4,
                               quint32 id5)
{
    QByteArray out;
    appendBigEndian(out, unit, 2);
    appendBigEndian(out, id0, 4);
    for (quint16 id : {id1, id2, id3, id4})
        appendBigEndian(out, id, 2);
    appendBigEndian(out, id5, 4);
    return out;
}

QList<SimBlock> SimDevice::parameterSets(const SimRecord& request, SimTransport transport, QStringList& deviations)
{
    if (request.blocks.isEmpty())
        return parameter(request, transport, deviations);
    QList<SimBlock> answers;
    // A request of one set, the usual one, is passed on as it is.
    const bool several = request.blocks.size() > 1;
    SimRecord part;
    for (const SimBlock& block : request.blocks) {
        if (several) {
            part = request;
            part.blocks = {block};
        }
        const SimRecord& one = several ? part : request;
        const QByteArray address = addressOf(block);
        const bool read = request.command == kSimRead;
        const bool refused = read ? m_setup.refusedReads.contains(address) : m_setup.refusedWrites.contains(address);
        const auto before = m_parameters.constFind(address);
        const bool held = before != m_parameters.cend();
        const QPair<quint16, QByteArray> old = held ? *before : QPair<quint16, QByteArray>();
        QList<SimBlock> answer = parameter(one, transport, deviations);
        if (refused && !answer.isEmpty() && answer.first().size() == 10) {
            // The device keeps what it held and says so.
            if (held)
                m_parameters.insert(address, old);
            else
                m_parameters.remove(address);
            answer.first()[0] = SimParam::u32(kSimRefused);
            answer.first()[8] = held ? SimParam::u16(old.first) : answer.first().at(8);
            answer.first()[9] = SimParam::blob(held ? old.second : QByteArray(answer.first().at(9).value.size(), '\0'));
        }
        answers += answer;
    }
    return answers;
}

QList<SimBlock> SimDevice::identifyCommand(const SimRecord& request, SimTransport transport, QStringList& deviations)
{
    if (request.command != kSimRead) {
        QList<SimBlock> answer = identifyLamp(request, transport, deviations);
        if (answer.size() == 1 && answer.first().size() >= 2 && answer.first().at(0).toU32() == kSimOk)
            m_setup.identify = quint16(answer.first().at(1).toU32());
        return answer;
    }
    if (!expect(request, transport, kSimRead, QByteArray(), deviations))
        return {{SimParam::u32(kSimRefused), SimParam::u16(0)}};
    return {{SimParam::u32(kSimOk), SimParam::u16(m_setup.identify)}};
}

quint32 SimDevice::configuredAddress() const
{
    if (m_profile.addressParameter.isEmpty())
        return 0;
    quint32 address = 0;
    for (quint32 octet = 0; octet < 4; ++octet) {
        QByteArray key = m_profile.addressParameter;
        for (int shift = 24; shift >= 0; shift -= 8)
            key.append(char((octet >> shift) & 0xFF));
        const auto it = m_parameters.constFind(key);
        // An octet goes as a 16-bit value, high byte 0.
        if (it == m_parameters.cend() || it->second.size() != 2)
            return 0;
        address = (address << 8) | quint8(it->second.at(1));
    }
    return address;
}
