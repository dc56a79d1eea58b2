/*
 * Keeps users in a collection keyed by the text of their GUIDs and moves them into and out of XML.
 * Inserting or removing a whole user acts on the collection, while User::Get and User::Set pick by
 * request type between the record, the role in an area and the panel in an area, with the path as
 * the area key. Loading and checking share one route, through readUsers to readUser, which
 * completes a user before storing it. Area changes run over the collection and edit the two area
 * maps that each user holds.
 */
#include "Users.h"

#include "DocLog.h"
#include "DocXml.h"

#include <new>

namespace {

// The writer and the readers share these names. Elements with another name are passed over without
// an error, so a changed text would make the entries of files already saved vanish on loading.
const QString userTag = QStringLiteral("User");
const QString areaRoleTag = QStringLiteral("AreaRole");
const QString panelMapTag = QStringLiteral("CCPanelMap");

} // namespace

// ---- User ----------------------------------------------------------------------------------

User::User(const tagKXUESR& record) : RecordItem(record) {}

HRESULT User::Get(const GUID* type, const QString& path, void* out)
{
    if (isRequestType(type, Users::userType)) {
        if (!out)
            return E_POINTER;
        return copyUserRecord(m_info.record(), static_cast<tagKXUESR*>(out)) ? S_OK : E_FAIL;
    }
    if (isRequestType(type, Users::areaRoleType)) {
        const auto it = m_areaRoles.constFind(path);
        // An area without a role gives the same result as a null buffer.
        if (it == m_areaRoles.cend() || !out)
            return E_POINTER;
        const DWORD role = it.value();
        std::memcpy(out, &role, sizeof role);
        return S_OK;
    }
    if (isRequestType(type, Users::areaPanelType)) {
        // A user who was never given a panel leaves the caller's buffer alone.
        if (m_areaPanels.isEmpty())
            return S_OK;
        const auto it = m_areaPanels.constFind(path);
        // Once the user has a panel, only its own area is answered: with a panel for area A, a
        // request for area B gives E_POINTER, whereas a user with no panel gives S_OK.
        if (it == m_areaPanels.cend() || !out)
            return E_POINTER;
        GUID panel{};
        if (!stringToGuid(it.value(), panel)) {
            qCWarning(lcDoc) << "A user's panel of area" << path << "is no GUID";
            return E_FAIL;
        }
        std::memcpy(out, &panel, sizeof panel);
        return S_OK;
    }
    return DocItem::Get(type, path, out);
}

HRESULT User::Set(const GUID* type, const QString& path, void* record, GUID* change)
{
    const bool user = isRequestType(type, Users::userType);
    const bool role = isRequestType(type, Users::areaRoleType);
    const bool panel = isRequestType(type, Users::areaPanelType);
    if (!user && !role && !panel)
        return DocItem::Set(type, path, record, change);
    if (!record)
        return E_POINTER;
    if (user) {
        if (!m_info.setRecord(*static_cast<const tagKXUESR*>(record)))
            return E_FAIL;
    } else if (role) {
        DWORD value = 0;
        std::memcpy(&value, record, sizeof value);
        m_areaRoles.insert(path, value);
    } else {
        GUID id{};
        std::memcpy(&id, record, sizeof id);
        // A write leaves the user with a single panel, whatever area the earlier one was for:
        // writing area A and then area B keeps only B.
        m_areaPanels.clear();
        m_areaPanels.insert(path, guidToString(id));
    }
    // Reached only after a successful write. Record, role and panel changes share this one change
    // GUID.
    reportChange(change, Users::userSet);
    return S_OK;
}

void User::writeXml(QDomElement& parent) const
{
    const tagKXUESR* r = m_info.record();
    QDomElement e = docxml::appendElement(parent, userTag);
    e.setAttribute(QStringLiteral("ID"), guidToString(r->id));
    e.setAttribute(QStringLiteral("Name"), wideToString(r->name));
    e.setAttribute(QStringLiteral("Password"), wideToString(r->password));
    e.setAttribute(QStringLiteral("Security"), QString::number(r->security));
    for (auto it = m_areaRoles.cbegin(); it != m_areaRoles.cend(); ++it) {
        QDomElement role = docxml::appendElement(e, areaRoleTag);
        role.setAttribute(QStringLiteral("Area"), it.key());
        role.setAttribute(QStringLiteral("Role"), QString::number(it.value()));
    }
    for (auto it = m_areaPanels.cbegin(); it != m_areaPanels.cend(); ++it) {
        QDomElement panel = docxml::appendElement(e, panelMapTag);
        panel.setAttribute(QStringLiteral("Area"), it.key());
        panel.setAttribute(QStringLiteral("Panel"), it.value());
    }
}

void User::readAreas(const QDomElement& element)
{
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString area = e.attribute(QStringLiteral("Area"));
        if (area.isEmpty())
            continue;
        // A role element without "Role" counts as 1, the value addAreaRole gives ordinary users.
        // The panel text below is stored unchecked; a damaged one shows up only when Get converts
        // it, as E_FAIL with a warning. A repeated area takes the later entry.
        if (e.tagName() == areaRoleTag)
            m_areaRoles.insert(area, docxml::toDword(e.attribute(QStringLiteral("Role"), QStringLiteral("1"))));
        else if (e.tagName() == panelMapTag)
            m_areaPanels.insert(area, e.attribute(QStringLiteral("Panel")));
    }
}

void User::removeArea(const QString& area)
{
    m_areaRoles.remove(area);
    m_areaPanels.remove(area);
}

// ---- Users ---------------------------------------------------------------------------------

Users::Users(UsersSettings settings) : RecordCollection(userType), m_settings(std::move(settings)) {}

Users::~Users() = default;

HRESULT Users::Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change)
{
    if (!isRequestType(type, userType))
        return DocObjMap::Insert(type, path, record, index, change);
    QString rest;
    // A taken key is refused here, so an insert cannot replace a user, unlike storeItem.
    if (findItem(path, rest))
        return E_FAIL;
    return insertRecord(path, record, userInserted, change);
}

HRESULT Users::Remove(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (!isRequestType(type, userType))
        return DocObjMap::Remove(type, path, record, change);
    return removeRecord(path, userRemoved, change);
}

void Users::clear()
{
    clearItems();
}

HRESULT Users::addAdministrator()
{
    try {
        KXStrInfo name(QStringLiteral("Administrator"));
        KXStrInfo password(m_settings.administratorPassword);
        tagKXUESR record{};
        record.id = GUID_NULL;
        // The record only points at the texts held by name and password, so both must live until
        // the User has been built from it.
        record.name = name.record()->str;
        record.password = password.record()->str;
        record.security = 1;
        storeItem(QLatin1String(kxNullGuidText), std::make_unique<User>(record));
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    return S_OK;
}

void Users::addAreaRole(const QString& area)
{
    for (User* user : *this) {
        KXUserInfo info;
        // A user whose record cannot be copied is passed over and gets no role for the area.
        if (FAILED(user->Get(&userType, QString(), info.record())))
            continue;
        DWORD role = info.record()->id == GUID_NULL ? 0 : 1;
        user->Set(&areaRoleType, area, &role, nullptr);
    }
}

void Users::removeArea(const QString& area)
{
    for (User* user : *this)
        user->removeArea(area);
}

HRESULT Users::writeXml(QDomElement& userMap) const
{
    for (const User* user : *this)
        user->writeXml(userMap);
    return S_OK;
}

HRESULT Users::readXml(const QDomElement& userMap)
{
    QString error;
    // Nothing is cleared first: users already held stay unless the section has the same key. Call
    // clear beforehand to end up with the section's users alone.
    if (FAILED(readUsers(userMap, error))) {
        qCWarning(lcDoc).noquote() << "User section:" << error;
        return E_FAIL;
    }
    return S_OK;
}

bool Users::checkXml(const QDomElement& userMap, QString& error)
{
    // Running the real reader on a throwaway collection keeps the check and the load in agreement
    // and leaves the project's users untouched.
    Users scratch;
    return SUCCEEDED(scratch.readUsers(userMap, error));
}

HRESULT Users::readUsers(const QDomElement& userMap, QString& error)
{
    for (QDomElement e = userMap.firstChildElement(userTag); !e.isNull(); e = e.nextSiblingElement(userTag)) {
        if (FAILED(readUser(e, error)))
            return E_FAIL;
    }
    return S_OK;
}

HRESULT Users::readUser(const QDomElement& element, QString& error)
{
    const QString id = element.attribute(QStringLiteral("ID"));
    // A missing ID skips the element, but an ID that is no GUID stops the reading. With IDs of
    // none, a valid one and "abc", the first is ignored, the second is stored and the third gives
    // E_FAIL.
    if (id.isEmpty())
        return S_OK;
    tagKXUESR record{};
    if (!stringToGuid(id, record.id)) {
        error = QStringLiteral("the User element \"%1\" has no GUID for its ID").arg(id);
        return E_FAIL;
    }
    try {
        // The default applies only when the attribute is missing; a Name that is present but empty
        // stays empty.
        KXStrInfo name(element.attribute(QStringLiteral("Name"), QStringLiteral("USER")));
        KXStrInfo password(element.attribute(QStringLiteral("Password"), QString()));
        record.name = name.record()->str;
        record.password = password.record()->str;
        record.security = docxml::toDword(element.attribute(QStringLiteral("Security"), QStringLiteral("0")));
        auto user = std::make_unique<User>(record);
        user->readAreas(element);
        // Keys are matched case-sensitively, so the ID is lowered whatever case the file uses. Two
        // elements whose IDs differ only in case share a key, and the later one wins. Storing
        // comes last, so running out of memory while building leaves a user already under the key
        // in place.
        storeItem(id.toLower(), std::move(user));
    } catch (const std::bad_alloc&) {
        error = QStringLiteral("out of memory");
        return E_FAIL;
    }
    return S_OK;
}
