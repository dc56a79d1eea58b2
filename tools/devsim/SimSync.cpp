/*
 * Checks a sync mode request block by block, stores each accepted mode under its unit index and
 * returns one answer per block, in request order. A bad block is refused alone, while a wrong
 * command refuses them all.
 */
#include "SimSync.h"

namespace {

constexpr quint8 kHighestMode = 2;

} // namespace

QList<SimBlock> SimSync::syncMode(const SimRecord& request, const QString& origin, QStringList& deviations)
{
    QList<SimBlock> answers;
    if (request.command != kSimChange)
        deviations.append(
            origin + QStringLiteral(": sync mode with command %1").arg(request.command, 4, 16, QLatin1Char('0')));
    for (const SimBlock& block : request.blocks) {
        // The type comparison comes first because it also proves that there are exactly two
        // parameters, which at(1) relies on. A mode of 3 fails the second half.
        const bool good = simParamTypes(block) == QByteArray(2, char(kU8)) && block.at(1).toU32() <= kHighestMode;
        if (!good || request.command != kSimChange) {
            if (!good)
                deviations.append(origin
                                  + QStringLiteral(": sync mode block of [%1]")
                                        .arg(QString::fromLatin1(simParamTypes(block).toHex(' '))));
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
