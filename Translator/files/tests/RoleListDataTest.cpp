#include "FilesTestSupport.h"
#include "TestPaths.h"

#include <ComRuntime.h>
#include <GuidPath.h>
#include <RoleListData.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct RoleSpec {
    quint32 rights;
    const char* password;
};

// Builds the image of the roles and hands it back as bytes.
bool buildRoles(const QString& title, const std::vector<RoleSpec>& specs, QByteArray& image)
{
    std::vector<tagKXROLE> roles(specs.size());
    for (size_t i = 0; i < specs.size(); ++i) {
        roles[i].id = quint32(1u << i);
        roles[i].security = specs[i].rights;
        roles[i].password = toWideString(QString::fromUtf8(specs[i].password));
    }
    void* data = nullptr;
    int length = -1;
    const bool built = RoleListData().build(title, quint32(roles.size()), roles.data(), &data, &length);
    for (tagKXROLE& r : roles)
        CoTaskMemFree(r.password);
    image = built ? QByteArray(static_cast<const char*>(data), length) : QByteArray();
    CoTaskMemFree(data);
    return built;
}

} // namespace

// The image as the device reads it, byte for byte (the golden file follows
// the layout table): two roles, the second's index 00 01, a password in
// Windows-1252 and a title cut to 16 bytes.
TEST(RoleListData, BuildsTheImageTheDeviceReads)
{
    QByteArray image;
    ASSERT_TRUE(buildRoles(QStringLiteral("Front of house #1"), {{0x0F, "caf\u00e9"}, {0x12345678, ""}}, image));
    QFile golden(QString::fromUtf8(FILES_GOLDEN) + QStringLiteral("/ROLE_LST.DAT"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(image.size(), 152 + 2 * 28);
    EXPECT_EQ(image.toHex(), golden.readAll().toHex());
    EXPECT_EQ(image.mid(152 + 28 + 20, 2), QByteArray::fromHex("0001"));
}

TEST(RoleListData, NoRolesGiveTheBareImage)
{
    QByteArray image;
    ASSERT_TRUE(buildRoles(QString(), {}, image));
    EXPECT_EQ(image.size(), 152);
    EXPECT_EQ(image.mid(36, 4), testBe32(112));
    EXPECT_EQ(image.mid(112, 40), testChunk("_ROLE_ITEM_", 0, 28));
}

// A password the device field cannot hold is refused rather than cut: the
// device would otherwise check a password nobody set. Exactly 16 bytes fit.
TEST(RoleListData, RefusesAPasswordLongerThanItsField)
{
    QByteArray image;
    EXPECT_TRUE(buildRoles(QStringLiteral("t"), {{1, "0123456789abcdef"}}, image));
    EXPECT_EQ(image.mid(156, 16), QByteArray("0123456789abcdef"));
    EXPECT_FALSE(buildRoles(QStringLiteral("t"), {{1, "0123456789abcdefg"}}, image));
    EXPECT_TRUE(image.isEmpty());
}
