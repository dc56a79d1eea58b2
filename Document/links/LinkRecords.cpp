/*
 * Turns a member's record into its path text, tests link flags against a mask, and merges
 * parameter limits into one range.
 */
#include "LinkRecords.h"

#include "GuidPath.h"
#include "PrmValue.h"

QString linkItemToPath(const tagKXLINK_ITEM& item)
{
    return QStringLiteral("%1/%2/%3/%4")
        .arg(guidToString(item.device), guidToString(item.amp), QString::number(item.mem), prmIdToString(item.prm));
}

bool linkAspectsMatch(DWORD mask, DWORD flags)
{
    using namespace KXLinkFlag;
    if (!(mask & (ApplySwitch4 | ApplyOn)))
        return false;
    if ((mask & ApplySwitch4) && !(flags & Switch4))
        return false;
    return !(mask & ApplyOn) || (flags & On);
}

LinkRange::LinkRange(DWORD link)
{
    m_range.id = link;
}

void LinkRange::add(const tagKXPRM& parameter)
{
    const KXPRM_VAL& min = parameter.vals[kxPrmMinSlot];
    const KXPRM_VAL& max = parameter.vals[kxPrmMaxSlot];
    // The first parameter seeds both limits, since the zeroed start values would otherwise be
    // compared as real ones.
    if (m_empty) {
        m_range.min = min;
        m_range.max = max;
        m_empty = false;
        return;
    }
    // Limits 2 to 8, then 4 to 12, give 2 to 12.
    if (comparePrmVal(&m_range.min, &min) == 1)
        m_range.min = min;
    if (comparePrmVal(&m_range.max, &max) == -1)
        m_range.max = max;
}
