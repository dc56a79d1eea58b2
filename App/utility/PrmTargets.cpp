/*
 * Builds a ParamPathSet over the paths collected so far for each write.
 */
#include "PrmTargets.h"

#include "ParamPathSet.h"

bool PrmTargets::writeU16(WORD value)
{
    return ParamPathSet(m_list, m_paths).setUShort(value);
}

bool PrmTargets::writeS16(SHORT value)
{
    return ParamPathSet(m_list, m_paths).setShort(value);
}
