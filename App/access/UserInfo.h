#pragma once
// One user of the access management dialog: its own copy of the user record
// and the role it holds in each area. GUI thread.

#include "KXInfo.h"

#include <QMap>
#include <QString>

class CUserInfo {
public:
    explicit CUserInfo(const tagKXUESR& record);
    CUserInfo(const CUserInfo&) = delete;
    CUserInfo& operator=(const CUserInfo&) = delete;

    [[nodiscard]] QString name() const;
    [[nodiscard]] const GUID& id() const { return info.record()->id; }
    // The role id stored for the area; role 1 for an area the map does not
    // hold, as a user whose role there cannot be read gets.
    [[nodiscard]] DWORD areaRole(const GUID& area) const;
    // Stores the role id under the area's GUID text, replacing an earlier one.
    void setAreaRole(const GUID& area, DWORD roleId);
    // Replaces the password with a copy of the text; false when memory runs
    // out (the old one is then kept).
    bool setPassword(const QString& password);

    KXUserInfo info;
    // Area GUID text (guidToString) -> role id.
    QMap<QString, DWORD> areaRoles;
};
