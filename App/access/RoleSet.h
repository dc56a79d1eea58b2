#pragma once
// One role of the access management dialog: its own copy of the role record
// (id, label, function bits, password) and its right on every parameter of
// the devices whose rights were built. GUI thread.

#include "KXInfo.h"

#include <QString>

#include <memory>
#include <vector>

// One role's right on one device parameter.
struct CDevPrmSecurity {
    // The amplifier's GUID for a parameter of an amplifier, else the device's.
    GUID target{};
    // The device's GUID when target is an amplifier, else the null GUID.
    GUID device{};
    int memId = 0;
    KXPRM_ID prmId{};
    // 0 Edit, 1 View, 2 Disable.
    int right = 0;
};

class CRoleSet {
public:
    explicit CRoleSet(const tagKXROLE& record);
    ~CRoleSet();
    CRoleSet(const CRoleSet&) = delete;
    CRoleSet& operator=(const CRoleSet&) = delete;

    [[nodiscard]] QString label() const;
    [[nodiscard]] DWORD id() const { return info.record()->id; }
    // Whether every bit of mask is set in the function bits.
    [[nodiscard]] bool hasRight(DWORD mask) const;
    void setName(const QString& text);
    [[nodiscard]] QString password() const;
    void setPassword(const QString& text);
    // The function bits with bit set or removed; the caller stores them.
    [[nodiscard]] DWORD updateFunctionBit(DWORD bit, bool set) const;
    // Whether a parameter right of this target exists.
    [[nodiscard]] bool hasDeviceSecurity(const GUID& target) const;
    // The first record of this target, memory and parameter address;
    // defaultSecurity (none) when no record matches.
    [[nodiscard]] CDevPrmSecurity* findPrmSecurity(const GUID& target, int memId, const KXPRM_ID& prmId) const;

    KXRoleInfo info;
    // Never set here: what a lookup of a parameter without a record gives.
    std::unique_ptr<CDevPrmSecurity> defaultSecurity;
    std::vector<std::unique_ptr<CDevPrmSecurity>> prmSecurity;
};

// Whether a memory's attribute text ("storage/role/alert/...") marks it for
// role rights: its "role" part is exactly "1".
[[nodiscard]] bool isRoleMemory(const QString& attributes);
