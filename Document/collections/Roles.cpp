#include "Roles.h"

#include "DocXml.h"

#include <new>

namespace {

const QString roleTag = QStringLiteral("Role");

} // namespace

// ---- Role ----------------------------------------------------------------------------------

Role::Role(const tagKXROLE& record) : RecordItem(record) {}

HRESULT Role::Get(const GUID* type, const QString& path, void* out)
{
    if (!isRequestType(type, Roles::roleType))
        return DocItem::Get(type, path, out);
    if (!out)
        return E_POINTER;
    return copyRoleRecord(m_info.record(), static_cast<tagKXROLE*>(out)) ? S_OK : E_FAIL;
}

HRESULT Role::Set(const GUID* type, const QString& path, void* record, GUID* change)
{
    if (!isRequestType(type, Roles::roleType))
        return DocItem::Set(type, path, record, change);
    if (!record)
        return E_POINTER;
    const auto* in = static_cast<const tagKXROLE*>(record);
    assign(wideToString(in->label), in->security, wideToString(in->password));
    return S_OK;
}

void Role::assign(const QString& label, DWORD security, const QString& password)
{
    m_info.setName(label);
    m_info.setPassword(password);
    m_info.record()->security = security;
}

void Role::writeXml(QDomElement& parent) const
{
    const tagKXROLE* r = m_info.record();
    QDomElement e = docxml::appendElement(parent, roleTag);
    e.setAttribute(QStringLiteral("ID"), QString::number(r->id));
    e.setAttribute(QStringLiteral("Label"), wideToString(r->label));
    e.setAttribute(QStringLiteral("Security"), QString::number(r->security));
    e.setAttribute(QStringLiteral("Password"), wideToString(r->password));
}

void Role::readXml(const QDomElement& element)
{
    assign(element.attribute(QStringLiteral("Label")), docxml::toDword(element.attribute(QStringLiteral("Security"))),
           element.attribute(QStringLiteral("Password")));
}

// ---- Roles ---------------------------------------------------------------------------------

Roles::Roles() : RecordCollection(roleType) {}

Roles::~Roles() = default;

HRESULT Roles::reset()
{
    clearItems();
    createDefaultRoles();
    return S_OK;
}

void Roles::createDefaultRoles()
{
    for (int n = 0; n <= 4; ++n) {
        try {
            KXStrInfo label(QStringLiteral("Role %1").arg(n));
            tagKXROLE record{};
            record.id = n == 0 ? 0u : 1u << (n - 1);
            record.security = n == 0 ? 0xFFFFFFFFu : 0xFFFF0000u;
            record.label = label.record()->str;
            // The role's copy holds the empty text as its password.
            auto role = std::make_unique<Role>(record);
            storeItem(QString::number(record.id), std::move(role));
        } catch (const std::bad_alloc&) {
            return;
        }
    }
}

HRESULT Roles::writeXml(QDomElement& roleMap) const
{
    for (const Role* role : *this)
        role->writeXml(roleMap);
    return S_OK;
}

HRESULT Roles::readXml(const QDomElement& roleMap)
{
    for (QDomElement e = roleMap.firstChildElement(roleTag); !e.isNull(); e = e.nextSiblingElement(roleTag)) {
        if (Role* role = item(e.attribute(QStringLiteral("ID"))))
            role->readXml(e);
    }
    return S_OK;
}
