// The root's current selection: one area, device, amplifier and user for all
// clients, read as the full records of the selected objects and changed by
// parts, with the device and area collections keeping their own parts.

#include "KXDocCore.h"

#include "CoreGuids.h"
#include "DocPath.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "RecordRoutines.h"
#include "Roles.h"
#include "Users.h"

namespace {

// What the selection flags of the record ask for.
namespace CurPart {
constexpr DWORD Area = 0x01;
constexpr DWORD Device = 0x02;
constexpr DWORD Amp = 0x04;
constexpr DWORD User = 0x08;
constexpr DWORD DeviceCollection = 0x10;
constexpr DWORD AreaCollection = 0x20;
constexpr DWORD Role = 0x40;
} // namespace CurPart

QString keyOf(const GUID& guid)
{
    return guidToString(guid).toLower();
}

} // namespace

HRESULT KXDocCore::getCurrentState(Request& r)
{
    auto* current = static_cast<tagKXCUR*>(r.record);
    if (!current)
        return E_POINTER;
    const DWORD parts = current->flags;
    // Each part is read through the root's own routes into a holder and
    // deep-copied; a failed read ends the read with what was copied so far.
    auto read = [this](const GUID& what, const QString& key, void* out) {
        DocPath at(key);
        return SUCCEEDED(requestGet(&what, at.record(), out));
    };
    const bool hasArea = m_currentArea != GUID_NULL;
    const bool hasDevice = m_currentDevice != GUID_NULL;

    if ((parts & CurPart::Area) && hasArea) {
        KXAreaInfo area;
        if (!read(DocGuid::Area, keyOf(m_currentArea), area.record()) || !copyAreaRecord(area.record(), &current->area))
            return E_FAIL;
    }
    if ((parts & CurPart::Device) && hasDevice) {
        KXDevInfo device;
        if (!read(DocGuid::Device, keyOf(m_currentDevice), device.record())
            || !copyDevRecord(device.record(), &current->dev))
            return E_FAIL;
    }
    // Asked for whenever a device is selected: with no amplifier the path
    // names the null GUID, which the device collection may still answer.
    if ((parts & CurPart::Amp) && hasDevice) {
        KXAmpInfo amp;
        if (!read(DocGuid::Amplifier, concatPath(keyOf(m_currentDevice), keyOf(m_currentAmp)), amp.record())
            || !copyAmpRecord(amp.record(), &current->amp))
            return E_FAIL;
    }
    if (parts & CurPart::User) {
        KXUserInfo user;
        if (!read(Users::userType, keyOf(m_currentUser), user.record())
            || !copyUserRecord(user.record(), &current->user))
            return E_FAIL;
    }
    if ((parts & CurPart::Role) && hasArea) {
        KXRecordArea areaRole{};
        if (!read(Users::areaRoleType, concatPath(keyOf(m_currentUser), keyOf(m_currentArea)), areaRole.bytes))
            return E_FAIL;
        KXRoleInfo role;
        if (!read(Roles::roleType, QString::number(firstWord(areaRole.bytes)), role.record()))
            return E_FAIL;
        // The record routines treat this part as plain bytes and never free
        // its strings, so the role's name and password would leak with every
        // read (and the password would travel to every reader): the part
        // carries the role's number and rights only.
        current->role = tagKXROLE{};
        current->role.id = role.record()->id;
        current->role.security = role.record()->security;
    }
    if ((parts & CurPart::AreaCollection) && hasArea) {
        KXSLinkInfo part;
        if (DocItem* areas = collection(DocCollection::Areas))
            areas->Get(r.type, keyOf(m_currentArea), part.record());
        if (!copySLinkRecord(part.record(), &current->sLink))
            return E_FAIL;
    }
    const QString at = preparePath(r.path);
    if ((parts & CurPart::DeviceCollection) && !at.isEmpty()) {
        DocItem* devs = collection(DocCollection::Devs);
        KXScnInfo part;
        if (!devs || FAILED(devs->Get(r.type, at, part.record())) || !copyScnRecord(part.record(), &current->scn))
            return E_FAIL;
    }
    return S_OK;
}

HRESULT KXDocCore::setCurrentState(Request& r)
{
    auto* current = static_cast<tagKXCUR*>(r.record);
    if (!current)
        return E_POINTER;
    const DWORD parts = current->flags;
    const QString at = preparePath(r.path);
    // Checked first so that a refused write changes no selection.
    if ((parts & CurPart::DeviceCollection) && at.isEmpty())
        return E_FAIL;

    // A new area drops the device and amplifier before the same write may
    // select new ones.
    if (parts & CurPart::Area) {
        m_currentArea = current->area.id;
        m_currentDevice = GUID_NULL;
        m_currentAmp = GUID_NULL;
    }
    if (parts & CurPart::Device) {
        m_currentDevice = current->dev.id;
        m_currentAmp = GUID_NULL;
    }
    if (parts & CurPart::Amp)
        m_currentAmp = current->amp.id;
    if (parts & CurPart::User)
        m_currentUser = current->user.id;
    if (parts & (CurPart::Area | CurPart::Device | CurPart::Amp | CurPart::User))
        reportChange(r.change, DocGuid::CurrentState);

    if (parts & CurPart::DeviceCollection) {
        DocItem* devs = collection(DocCollection::Devs);
        return devs ? devs->Set(r.type, at, current, r.change) : E_FAIL;
    }
    if (parts & CurPart::AreaCollection) {
        DocItem* areas = collection(DocCollection::Areas);
        return areas ? areas->Set(r.type, keyOf(m_currentArea), current, r.change) : E_FAIL;
    }
    return S_OK;
}
