/*
 * One flag, set or cleared by a state notification and only ever set by a load, is replayed onto
 * the groups after anything else re-enables them.
 */
#include "ModeGroupLock.h"

#include "OnlineState.h"
#include "PropControls.h"

void ModeGroupLock::stateChanged(int state)
{
    m_locked = state == int(OnlineState::Online);
    apply(!m_locked);
}

void ModeGroupLock::loaded(bool online)
{
    if (online)
        m_locked = true;
    reapply();
}

void ModeGroupLock::reapply()
{
    if (m_locked)
        apply(false);
}

void ModeGroupLock::apply(bool enabled)
{
    for (CBaseButtonGroup* group : m_groups)
        group->setEnabled(enabled);
}
