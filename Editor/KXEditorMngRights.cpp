// The rights of the current user: every check reads the current state's role
// part anew, since a log-on or a role change happens while windows are open.

#include "AccessRules.h"
#include "KXEditorInit.h"
#include "KXEditorMngCore.h"
#include "KXInfo.h"

namespace {

// The part selector of the current state's role part.
constexpr DWORD rolePart = 0x40;

namespace Right {
constexpr DWORD Design = 0x1;
constexpr DWORD RecallScenes = 0x2;
constexpr DWORD StoreScenes = 0x4;
constexpr DWORD LoadLibraries = 0x10000;
constexpr DWORD StoreLibraries = 0x20000;
} // namespace Right

// The parameter access word's field beside the per-level ones.
constexpr int generalFieldShift = 12;
constexpr DWORD hidingBit = 0x2;

} // namespace

bool CKXEditorMngCore::readRolePart(tagKXCUR* cur)
{
    *cur = tagKXCUR{};
    cur->flags = rolePart;
    return getCur(QString(), cur);
}

LONG CKXEditorMngCore::accessLevel()
{
    KXCurInfo cur;
    if (readRolePart(cur.record()))
        m_kept.accessLevel = LONG(cur.record()->role.id);
    return m_kept.accessLevel;
}

DWORD CKXEditorMngCore::currentRoleId()
{
    KXCurInfo cur;
    if (readRolePart(cur.record()))
        m_roleId = cur.record()->role.id;
    return m_roleId;
}

bool CKXEditorMngCore::canUseLibrary(DWORD load)
{
    KXCurInfo cur;
    if (!readRolePart(cur.record()))
        return false;
    return (cur.record()->role.security & (load ? Right::LoadLibraries : Right::StoreLibraries)) != 0;
}

bool CKXEditorMngCore::hasDesignRight()
{
    KXCurInfo cur;
    return readRolePart(cur.record()) && (cur.record()->role.security & Right::Design) != 0;
}

// Without a role part, granting is safe only where nobody's rights are
// managed: with users or an administrator password a missing record means a
// user whose role cannot be read.
bool CKXEditorMngCore::mayEditLinks()
{
    return hasDesignRight();
}

bool CKXEditorMngCore::mayRecallScenes()
{
    KXCurInfo cur;
    if (!readRolePart(cur.record()))
        return !usesAccessManagement(m_server->eventList());
    return (cur.record()->role.security & Right::RecallScenes) != 0;
}

bool CKXEditorMngCore::mayDesign()
{
    KXCurInfo cur;
    if (!readRolePart(cur.record()))
        return !usesAccessManagement(m_server->eventList());
    return (cur.record()->role.security & Right::Design) != 0;
}

bool CKXEditorMngCore::mayStoreScenes()
{
    KXCurInfo cur;
    if (!readRolePart(cur.record()))
        return !usesAccessManagement(m_server->eventList());
    return (cur.record()->role.security & Right::StoreScenes) != 0;
}

void CKXEditorMngCore::accessBits(DWORD accessWord, DWORD& levelField, DWORD& generalField)
{
    // The level is a role value (0, 1, 2, 4, 8); its role number counts the
    // 2-bit fields to skip.
    const LONG level = accessLevel();
    const int number = level > 0 ? roleNumberFromBit(DWORD(level)) : 0;
    levelField = (accessWord >> (2 * number)) & 3u;
    generalField = (accessWord >> generalFieldShift) & 3u;
}

bool CKXEditorMngCore::isPrmHidden(DWORD accessWord)
{
    DWORD level = 0;
    DWORD general = 0;
    accessBits(accessWord, level, general);
    return ((level | general) & hidingBit) != 0;
}
