#include "SimSync.h"

namespace {

constexpr quint8 kU8 = 0x01;
constexpr quint8 kHighestMode = 2;
constexpr int kAddressParameters = 7;

QByteArray typesOf(const SimBlock &block)
{
    QByteArray out;
    for (const SimParam &p : block)
        out.append(char(p.type));
    return out;
}

QByteArray zeroValue(quint16 word)
{
    if (word == 0)
        return QByteArray(4, '\0');
    if (word == 0x0301)
        return QByteArray(1, '\0');
    return QByteArray(word & 0xFF, '\0');
}

} // namespace

QList<SimBlock> SimSync::syncMode(const SimRecord &request, const QString &origin, QStringList &deviations)
{
    QList<SimBlock> answers;
    if (request.command != kSimChange)
        deviations.append(origin + QStringLiteral(": sync mode with command %1").arg(request.command, 4, 16, QLatin1Char('0')));
    for (const SimBlock &block : request.blocks) {
        const bool good = typesOf(block) == QByteArray(2, char(kU8)) && block.at(1).toU32() <= kHighestMode;
        if (!good || request.command != kSimChange) {
            if (!good)
                deviations.append(origin + QStringLiteral(": sync mode block of [%1]").arg(QString::fromLatin1(typesOf(block).toHex(' '))));
            answers.append({SimParam::u32(kSimRefused), SimParam::u8(0), SimParam::u8(0)});
            continue;
        }
        const quint8 unit = quint8(block.at(0).toU32());
        const quint8 mode = quint8(block.at(1).toU32());
        m_modes.insert(unit, mode);
        answers.append({SimParam::u32(kSimOk), SimParam::u8(unit), SimParam::u8(mode)});
    }
    return answers;
}

QList<SimBlock> simParameterReads(const SimRecord &request, const SimParameterValues &values,
                                  const QString &origin, QStringList &deviations)
{
    // The unit address, id0 to id5 and the value-type word.
    static const QByteArray wanted = QByteArray::fromHex("0204020202020402");
    QList<SimBlock> answers;
    for (const SimBlock &block : request.blocks) {
        const quint16 word = block.size() == wanted.size() ? quint16(block.at(kAddressParameters).toU32()) : 0;
        const QByteArray zero = zeroValue(word);
        if (typesOf(block) != wanted || zero.isEmpty()) {
            deviations.append(origin + QStringLiteral(": parameter read of [%1]").arg(QString::fromLatin1(typesOf(block).toHex(' '))));
            answers.append({SimParam::u32(kSimRefused)});
            continue;
        }
        QByteArray address;
        for (int i = 0; i < kAddressParameters; ++i)
            address += block.at(i).value;
        const auto held = values.constFind(address);
        SimBlock answer{SimParam::u32(kSimOk)};
        answer.append(block.mid(0, kAddressParameters));
        answer.append(SimParam::u16(held == values.cend() ? word : held->first));
        answer.append(SimParam::blob(held == values.cend() ? zero : held->second));
        answers.append(answer);
    }
    return answers;
}
