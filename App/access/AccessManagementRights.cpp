// The per-parameter rights of the roles: read from the role words of a
// device's role-marked parameters, and the role word's two bits per role.
#include "AccessManagementDlg.h"

#include "AccessLog.h"
#include "DevDesc.h"
#include "GuidPath.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

namespace {

// The request field that reads and writes a parameter's role word.
constexpr DWORD roleWordRequest = 256;

} // namespace

// Role r owns bits 2r and 2r+1 of the word, so role 1 starts at bit 2 and bits 0 and 1 are ignored
// here. For role 3 and the word 128, the shift by 6 leaves 2, so the state is 2.
int AccessManagementDlg::rightFromRoleBits(int role, unsigned bits) const
{
    if (role < 1 || role > 4)
        return -1;
    const unsigned b = bits >> (2 * role);
    // The low bit is tested first, so a pair with both bits set reads as 1.
    if (b & 1)
        return 1;
    if (b & 2)
        return 2;
    return 0;
}

// The result sits two bits lower than where rightFromRoleBits looks: role 3 with right 2 gives 2
// << 4 = 32, and only after the caller's shift by 2 is it the 128 that reads back as 2. Right 0
// and an invalid role both give 0.
unsigned AccessManagementDlg::roleBitsFromRight(int role, int right) const
{
    if (role < 1 || role > 4 || (right != 1 && right != 2))
        return 0;
    return unsigned(right) << (2 * (role - 1));
}

// False can mean a failed load or simply no records made. A memory or component that cannot be
// read is skipped, so true does not promise a complete set.
bool AccessManagementDlg::buildPrmRights(const GUID& device, const GUID& amplifier, const QString& model)
{
    MyMemToAttrs memories;
    if (!loadMemories(model, memories))
        return false;
    // A null amplifier makes the device itself the target, with a null owner; the path below still
    // keeps both GUID parts.
    const GUID target = amplifier == GUID_NULL ? device : amplifier;
    const GUID owner = amplifier == GUID_NULL ? GUID_NULL : device;
    const QString base = guidToString(device) + QLatin1Char('/') + guidToString(amplifier);
    bool made = false;
    for (auto it = memories.cbegin(); it != memories.cend(); ++it) {
        if (!isRoleMemory(it.value()))
            continue;
        const QString memoryPath = base + QLatin1Char('/') + it.key();
        const int memId = it.key().toInt();
        KXCptData components;
        KXStrInfo memory(memoryPath);
        if (!getDocRecords(eventList.get(), &DocGuid::Component, memory.record(), components.list()))
            continue;
        for (ULONG c = 0; c < components.count(); ++c) {
            KXElmExData elements;
            KXStrInfo componentPath(memoryPath + QLatin1Char('/') + QString::number(components.items()[c].number));
            if (!getDocRecords(eventList.get(), &DocGuid::ElementExtension, componentPath.record(), elements.list()))
                continue;
            for (ULONG e = 0; e < elements.count(); ++e)
                addPrmRecords(memoryPath, memId, target, owner, elements.items()[e], made);
        }
    }
    return made;
}

void AccessManagementDlg::addPrmRecords(const QString& memoryPath, int memId, const GUID& target, const GUID& device,
                                        const tagKXELM_EX& element, bool& made)
{
    // Index 0 is the Administrator's set and gets no records; roles 1 to 4 index the sets
    // directly, hence the size check.
    if (!element.lists || m_roleSets.size() < std::size_t(roleCount))
        return;
    // One parameter list per cell: 2 rows by 3 columns give lists 0 to 5.
    const int instances = int(element.elm.rows) * int(element.elm.cols);
    KXStrInfo path(memoryPath);
    for (int i = 0; i < instances; ++i) {
        const tagKXPRMS& parameters = element.lists[i];
        for (ULONG p = 0; p < parameters.count && parameters.items; ++p) {
            const tagKXPRM& parameter = parameters.items[p];
            if (!isVisibleName(wideToString(parameter.vals[kxPrmNameSlot].value.str)))
                continue;
            KXPrmInfo copy(parameter);
            copy.record()->select = roleWordRequest;
            // A failed read skips the parameter for all four roles, so their record lists grow in
            // step.
            if (!getDocRecord(eventList.get(), &DocGuid::Parameter, path.record(), copy.record()))
                continue;
            for (int role = 1; role <= 4; ++role) {
                auto record = std::make_unique<CDevPrmSecurity>();
                record->target = target;
                record->device = device;
                record->memId = memId;
                record->prmId = parameter.id;
                record->right = rightFromRoleBits(role, copy.record()->flags);
                m_roleSets[std::size_t(role)]->prmSecurity.push_back(std::move(record));
            }
            made = true;
        }
    }
}
