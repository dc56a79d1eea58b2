#include "UserInfo.h"

#include "GuidPath.h"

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
