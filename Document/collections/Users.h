#pragma once
// The project's users: for each user the record (identifier, name, password,
// security value), the role the user has in each area and the custom control
// panel assigned to the user in an area. The root creates the collection,
// routes the user, user-role and user-panel request types to it, and calls it
// when a project is started, cleared, opened or saved and when an area comes or
// goes. The document never checks a password or a right itself.
//
// Passwords are kept only in the user records and in the "UserMap" section of
// the project file, which is written scrambled; they are never logged.
//
// Not thread-safe: called inside the document's update transaction or by the
// root while it starts, opens or saves a project.

#include "RecordCollection.h"
#include "KXInfo.h"
#include "SharedGuids.h"

#include <QDomElement>
#include <QMap>

// What the collection starts a new project with.
struct UsersSettings {
    // The built-in administrator's password in a new project. Empty by default:
    // a new project uses no access management until a password is set.
    QString administratorPassword;
};

// One user. Paths below it are area keys.
class User : public RecordItem<KXUserInfo, tagKXUESR> {
public:
    explicit User(const tagKXUESR& record);

    HRESULT Get(const GUID* type, const QString& path, void* out) override;
    HRESULT Set(const GUID* type, const QString& path, void* record, GUID* change) override;

    // Appends the user's "User" element with its area roles and panels.
    virtual void writeXml(QDomElement& parent) const;
    // Takes the "AreaRole" and "CCPanelMap" children of the user's element.
    void readAreas(const QDomElement& element);
    void removeArea(const QString& area);

private:
    QMap<QString, DWORD> m_areaRoles;
    // Panel GUID texts, upper-case braced form.
    QMap<QString, QString> m_areaPanels;
};

class Users : public RecordCollection<User, tagKXUESR> {
public:
    // Request types: the user record, the user's role in an area (32 bits) and
    // the user's panel in an area (a 16-byte GUID).
    static constexpr GUID userType = DocGuid::User;
    static constexpr GUID areaRoleType = DocGuid::UserAreaRole;
    static constexpr GUID areaPanelType = DocGuid::CustomPanelOfUser;
    static constexpr GUID userInserted = kxGuid("{6A2B31F2-1EFA-4BE9-A557-A7EB69E09A58}");
    static constexpr GUID userRemoved = kxGuid("{AB246B89-4282-4345-BD17-BEDF76C5654E}");
    static constexpr GUID userSet = kxGuid("{B0B1A36F-B3C8-4F77-AE6A-7ED0C23A6E2D}");

    explicit Users(UsersSettings settings = {});
    ~Users() override;

    HRESULT Insert(const GUID* type, const QString& path, void* record, int* index, GUID* change) override;
    HRESULT Remove(const GUID* type, const QString& path, void* record, GUID* change) override;
    // A new project has the built-in administrator; every user gets a role in
    // a new area and loses the role and panel of an area that goes.
    void startNewProject() override { addAdministrator(); }
    void areaInserted(const QString& area) override { addAreaRole(area); }
    void areaRemoved(const QString& areaPath) override { removeArea(areaPath); }

    // Deletes every user.
    void clear();
    // Adds the built-in "Administrator" (null GUID, security 1, the password of
    // the settings), replacing a user under its key.
    HRESULT addAdministrator();
    // Gives every user a role in a new area: 0 for the administrator, 1 for the others.
    void addAreaRole(const QString& area);
    // Drops the area's role and panel from every user.
    void removeArea(const QString& area);

    // Into the "UserMap" element; always succeeds.
    virtual HRESULT writeXml(QDomElement& userMap) const;
    // From the "UserMap" element: E_FAIL at the first damaged user, the users
    // read before it stay.
    HRESULT readXml(const QDomElement& userMap);
    // Whether readXml would take the section; `error` says why not.
    static bool checkXml(const QDomElement& userMap, QString& error);

    [[nodiscard]] const UsersSettings& settings() const { return m_settings; }
    void setSettings(const UsersSettings& settings) { m_settings = settings; }

private:
    HRESULT readUsers(const QDomElement& userMap, QString& error);
    HRESULT readUser(const QDomElement& element, QString& error);

    UsersSettings m_settings;
};
