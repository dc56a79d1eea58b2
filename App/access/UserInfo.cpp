/*
 * Keeps one user's record and a map of its roles, keyed by the text form of the area's GUID so
 * that QMap can order the keys.
 */
#include "UserInfo.h"

#include "GuidPath.h"

#include "ComRuntime.h"

namespace {
constexpr DWORD unreadRoleId = 1;
}

CUserInfo::CUserInfo(const tagKXUESR& record) : info(record) {}

QString CUserInfo::name() const
{
    return wideToString(info.record()->name);
}

DWORD CUserInfo::areaRole(const GUID& area) const
{
    return areaRoles.value(guidToString(area), unreadRoleId);
}

void CUserInfo::setAreaRole(const GUID& area, DWORD roleId)
{
    areaRoles.insert(guidToString(area), roleId);
}

bool CUserInfo::setPassword(const QString& password)
{
    // Copied before the old string is freed, so a failed allocation loses nothing; the record then
    // owns the copy.
    LPWSTR copy = toWideString(password);
    if (!copy)
        return false;
    CoTaskMemFree(info.record()->password);
    info.record()->password = copy;
    return true;
}
