/*
 * Wraps one role record and the parameter rights built for it. Function bits are read and combined
 * here but not written back, while lookups walk prmSecurity in order.
 */
#include "RoleSet.h"

#include "GuidPath.h"
#include "PrmValue.h"

CRoleSet::CRoleSet(const tagKXROLE& record) : info(record) {}

CRoleSet::~CRoleSet() = default;

QString CRoleSet::label() const
{
    return wideToString(info.record()->label);
}

// With bits 5 (binary 101), mask 4 gives true and mask 6 false, as bit 2 is missing; mask 0 gives
// true.
bool CRoleSet::hasRight(DWORD mask) const
{
    return (info.record()->security & mask) == mask;
}

void CRoleSet::setName(const QString& text)
{
    info.setName(text);
}

QString CRoleSet::password() const
{
    return wideToString(info.record()->password);
}

void CRoleSet::setPassword(const QString& text)
{
    info.setPassword(text);
}

DWORD CRoleSet::updateFunctionBit(DWORD bit, bool set) const
{
    const DWORD bits = info.record()->security;
    // With bits 5, setting 2 gives 7 and removing 4 gives 1.
    return set ? bits | bit : bits & ~bit;
}

bool CRoleSet::hasDeviceSecurity(const GUID& target) const
{
    for (const auto& record : prmSecurity) {
        if (record->target == target)
            return true;
    }
    return false;
}

// The role keeps ownership of the result, which can be null and lasts only as long as its record
// does.
CDevPrmSecurity* CRoleSet::findPrmSecurity(const GUID& target, int memId, const KXPRM_ID& prmId) const
{
    for (const auto& record : prmSecurity) {
        if (record->target == target && record->memId == memId && comparePrmId(record->prmId, prmId) == 0)
            return record.get();
    }
    return defaultSecurity.get();
}

bool isRoleMemory(const QString& attributes)
{
    return pathPart(attributes, 1) == QLatin1String("1");
}
