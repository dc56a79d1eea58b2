#pragma once
// The project's five roles: named sets of rights that the main program gives a
// user in an area. Clients rename them and change their rights and passwords,
// but never add or delete one; clearing the document recreates the defaults.
// Keys are the role ids in decimal: "0", "1", "2", "4", "8".
//
// Passwords are kept only in the role records and in the "RoleMap" section of
// the project file, which is written scrambled; they are never logged.
//
// Not thread-safe: called inside the document's update transaction or by the
// root while it starts, opens or saves a project.

#include "RecordCollection.h"
#include "KXInfo.h"
#include "SharedGuids.h"

#include <QDomElement>

class Role : public RecordItem<KXRoleInfo, tagKXROLE> {
public:
    explicit Role(const tagKXROLE& record);

    HRESULT Get(const GUID* type, const QString& path, void* out) override;
    // Takes label, password and security; the id never changes. No change is
    // announced for a role.
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;

    virtual void writeXml(QDomElement& parent) const;
    // Label, security and password from a "Role" element, as Set takes them.
    void readXml(const QDomElement& element);

private:
    void assign(const QString& label, DWORD security, const QString& password);
};

class Roles : public RecordCollection<Role, tagKXROLE> {
public:
    static constexpr GUID roleType = DocGuid::Role;

    Roles();
    ~Roles() override;

    // Insert and Remove stay DocItem's: the role set is fixed (E_FAIL).
    // A new project has the five default roles.
    void startNewProject() override { reset(); }

    // Deletes every role and creates the five default roles; S_OK.
    HRESULT reset();
    // Into the "RoleMap" element; always succeeds.
    virtual HRESULT writeXml(QDomElement& roleMap) const;
    // From the "RoleMap" element onto the existing roles; a "Role" whose "ID"
    // names no role is ignored. Always succeeds.
    HRESULT readXml(const QDomElement& roleMap);

private:
    void createDefaultRoles();
};
