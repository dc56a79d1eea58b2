#pragma once
#include <KXRecords.h>

#include <QString>

// The role list image "ROLE_LST.DAT" that a device checks its panel roles
// against: a list chunk holding an info chunk (the 32-byte title record) and
// an item chunk (one 28-byte record per role).
class RoleListData {
public:
    RoleListData() = default;
    virtual ~RoleListData() = default;

    static constexpr int kFixedLength = 152;
    static constexpr int kRecordLength = 28;
    static constexpr int kTextLength = 16;

    // Builds the image of count roles (152 + 28 x count bytes). On success the
    // caller owns *image (task memory, free with CoTaskMemFree). A title longer
    // than 16 bytes is cut; a role password longer than 16 bytes fails the
    // build, since the device would check against a different password.
    bool build(const QString& title, quint32 count, const tagKXROLE* roles, void** image, int* length);
};
