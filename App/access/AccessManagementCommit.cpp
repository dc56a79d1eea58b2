// OK's write-back: the dialog's users, roles, parameter role words, area
// roles and auto log-on user into the document, in six steps. The first write
// the document refuses ends the write-back: what was written stays (there is
// no rollback), the user is told and the dialog stays open.
#include "AccessManagementDlg.h"

#include "AccessLog.h"
#include "GuidPath.h"
#include "MyMessageBox.h"
#include "PrmValue.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <algorithm>

namespace {

// The request field that reads and writes a parameter's role word.
constexpr DWORD commitRoleWordRequest = 256;
// The role word's bits 2 to 9 hold the four roles; bits 0 and 1 are cleared
// and bits 10 to 31 belong to others.
constexpr DWORD roleWordKept = 0xFFFFFC00u;

// Target, memId, prmId and device must all agree; the right is left out, since it may differ from
// role to role. writePrmRights pairs records by index alone and needs this check before it merges
// them into one word.
bool sameParameter(const CDevPrmSecurity& a, const CDevPrmSecurity& b)
{
    return a.target == b.target && a.memId == b.memId && comparePrmId(a.prmId, b.prmId) == 0 && a.device == b.device;
}

} // namespace

// Runs the steps in table order, so new users are in the document before writeAreaRoles writes
// paths that begin with their ids. This override does not close the dialog itself;
// pushButtonOK_clicked reads m_writeFailed afterwards and then closes it or starts the send.
void AccessManagementDlg::accept()
{
    struct Step {
        bool (AccessManagementDlg::*run)();
        const char* name;
    };
    static const Step steps[] = {
        {&AccessManagementDlg::removeDeletedUsers, "removing users"},
        {&AccessManagementDlg::insertNewUsers, "adding users"},
        {&AccessManagementDlg::updateUsersAndRoles, "updating users and roles"},
        {&AccessManagementDlg::writePrmRights, "writing parameter rights"},
        {&AccessManagementDlg::writeAreaRoles, "writing area roles"},
        {&AccessManagementDlg::writeAutoLogOn, "writing the auto log-on user"},
    };
    m_writeFailed = false;
    for (const Step& step : steps) {
        if ((this->*step.run)())
            continue;
        m_writeFailed = true;
        qCWarning(lcAccess) << "the document refused a write while" << step.name;
        warningBoxWithTexts(this, tr("The access settings could not be written to the project completely."));
        return;
    }
}

// userData still holds the list as it was loaded, so a record whose id is missing from m_users is
// a deleted user: loaded 1, 2, 3 against a present 1, 3 removes 2.
bool AccessManagementDlg::removeDeletedUsers()
{
    for (ULONG u = 0; u < userData.count(); ++u) {
        const tagKXUESR& record = userData.items()[u];
        const bool kept = std::any_of(m_users.cbegin(), m_users.cend(),
                                      [&record](const auto& user) { return user->id() == record.id; });
        if (kept)
            continue;
        // The document reads a whole record area: hand it a holder's.
        const KXUserInfo loaded(record);
        KXStrInfo path(guidToString(record.id));
        if (!removeDocRecord(eventList.get(), &DocGuid::User, path.record(), loaded.record()))
            return false;
    }
    return true;
}

// The reverse of removeDeletedUsers: ids that userData lacks are new. The whole record goes in
// here, so updateUsersAndRoles can pass new users over.
bool AccessManagementDlg::insertNewUsers()
{
    for (const auto& user : m_users) {
        bool loaded = false;
        for (ULONG u = 0; u < userData.count() && !loaded; ++u)
            loaded = userData.items()[u].id == user->id();
        if (loaded)
            continue;
        KXStrInfo path(guidToString(user->id()));
        if (!insertDocRecord(eventList.get(), &DocGuid::User, path.record(), user->info.record(), nullptr))
            return false;
    }
    return true;
}

bool AccessManagementDlg::updateUsersAndRoles()
{
    for (ULONG u = 0; u < userData.count(); ++u) {
        for (const auto& user : m_users) {
            if (user->id() != userData.items()[u].id)
                continue;
            KXStrInfo path(guidToString(user->id()));
            if (!setDocRecord(eventList.get(), &DocGuid::User, path.record(), user->info.record()))
                return false;
        }
    }
    // Index i must mean the same role in both lists, which holds because loadUsersAndRoles builds
    // m_roleSets in the order of roleData. The smallest count keeps both subscripts in range.
    const ULONG roles = std::min<ULONG>({ULONG(roleCount), roleData.count(), ULONG(m_roleSets.size())});
    for (ULONG i = 0; i < roles; ++i) {
        KXStrInfo path(QString::number(roleData.items()[i].id));
        if (!setDocRecord(eventList.get(), &DocGuid::Role, path.record(), m_roleSets[i]->info.record()))
            return false;
    }
    return true;
}

bool AccessManagementDlg::writePrmRights()
{
    // Sets 1 to 4 are read by index below; set 0 takes no part in the role word. Too few sets, or
    // lists of unequal length, count as nothing to write, and the write-back goes on.
    if (m_roleSets.size() < std::size_t(roleCount))
        return true;
    const auto& role1 = m_roleSets[1]->prmSecurity;
    const std::size_t count = role1.size();
    for (int role = 2; role <= 4; ++role) {
        if (m_roleSets[std::size_t(role)]->prmSecurity.size() != count)
            return true;
    }
    // One guard spans all the parameter writes and lives until the function returns, after the
    // notification. If it does not open, nothing has been written and the step fails.
    const UpdateGuard guard(eventList.get(), UpdateMode::Write);
    if (!guard.isOpen())
        return false;
    bool written = true;
    for (std::size_t k = 0; k < count && written; ++k) {
        const CDevPrmSecurity* records[4];
        bool same = true;
        for (int role = 1; role <= 4; ++role) {
            records[role - 1] = m_roleSets[std::size_t(role)]->prmSecurity[k].get();
            same = same && sameParameter(*records[0], *records[role - 1]);
        }
        if (!same)
            continue;
        unsigned bits = 0;
        for (int role = 1; role <= 4; ++role)
            bits += roleBitsFromRight(role, records[role - 1]->right);
        const CDevPrmSecurity& r1 = *records[0];
        // With a device the path is "<device>/<target>/<memId>". Without one the target moves to
        // the front and the null GUID fills the second place: "<target>/<null GUID>/<memId>".
        const QString owner = r1.device == GUID_NULL
                                  ? guidToString(r1.target) + QLatin1Char('/') + QLatin1String(kxNullGuidText)
                                  : guidToString(r1.device) + QLatin1Char('/') + guidToString(r1.target);
        KXStrInfo path(owner + QLatin1Char('/') + QString::number(r1.memId));
        KXPrmInfo parameter;
        parameter.record()->id = r1.prmId;
        parameter.record()->select = commitRoleWordRequest;
        // A parameter the document no longer holds is passed over.
        if (FAILED(eventList->Get(&DocGuid::Parameter, path.record(), parameter.record())))
            continue;
        // Only bits 2 to 9 take the new value. With a word of 0x1403 and bits of 0x55, the mask
        // leaves 0x1400, the shift gives 0x154, and 0x1554 is written.
        parameter.record()->flags = (parameter.record()->flags & roleWordKept) | (bits << 2);
        parameter.record()->select = commitRoleWordRequest;
        written = SUCCEEDED(eventList->Set(&DocGuid::Parameter, path.record(), parameter.record()));
    }
    // Whatever was written is announced, also when a write was refused.
    KXStrInfo empty{QString()};
    clientServices->Notify(&DocGuid::LockWorkEnds, empty.record(), 0, nullptr);
    return written;
}

// The record stays owned by its role set, so the pointer is good only as long as that set exists.
// Null means that no set has the id.
const tagKXROLE* AccessManagementDlg::roleRecordOf(DWORD id) const
{
    const std::size_t roles = std::min(m_roleSets.size(), std::size_t(roleCount));
    for (std::size_t i = 0; i < roles; ++i) {
        if (m_roleSets[i]->id() == id)
            return m_roleSets[i]->info.record();
    }
    return nullptr;
}

bool AccessManagementDlg::writeAreaRoles()
{
    for (const auto& user : m_users) {
        // Loading gives the user with the null GUID no area roles. For the others the role's whole
        // record is written, and loadUsersAndRoles reads the id back from its first bytes.
        if (user->id() == GUID_NULL)
            continue;
        for (ULONG a = 0; a < areaData.count(); ++a) {
            const GUID& area = areaData.items()[a].id;
            const tagKXROLE* role = roleRecordOf(user->areaRole(area));
            if (!role) {
                // No record to write: the area keeps the role it has.
                qCWarning(lcAccess) << "a user's role in area" << guidToString(area)
                                    << "is none of the five roles; it is left as it is";
                continue;
            }
            KXStrInfo path(guidToString(user->id()) + QLatin1Char('/') + guidToString(area));
            if (!setDocRecord(eventList.get(), &DocGuid::UserAreaRole, path.record(), role))
                return false;
        }
    }
    return true;
}

bool AccessManagementDlg::writeAutoLogOn()
{
    // The counterpart of the parsing in loadUsersAndRoles: "<user GUID text>/1" for a user, the
    // null GUID text with "/0" for none. The flag decides on reading, so with 0 the GUID part is
    // ignored.
    const QString value = autoLogOnUser.isEmpty() ? QLatin1String(kxNullGuidText) + QStringLiteral("/0")
                                                  : autoLogOnUser + QStringLiteral("/1");
    KXStrInfo record(value);
    KXStrInfo empty{QString()};
    return SUCCEEDED(clientServices->Set(&DocGuid::AutoLogin, empty.record(), int(kxStrRecordSize), record.record()));
}
