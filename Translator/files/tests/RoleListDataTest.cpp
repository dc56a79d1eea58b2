#include "FilesTestSupport.h"

#include <ComRuntime.h>
#include <GuidPath.h>
#include <RoleListData.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct RoleSpec
{
    quint32 rights;
    const char *password;
};

// Builds the image of the roles and hands it back as bytes.
bool buildRoles(const QString &title, const std::vector<RoleSpec> &specs, QByteArray &image)
{
    std::vector<tagKXROLE> roles(specs.size());
    for (size_t i = 0; i < specs.size(); ++i) {
        roles[i].id = quint32(1u << i);
        roles[i].security = specs[i].rights;
        roles[i].password = toWideString(QString::fromUtf8(specs[i].password));
    }
    void *data = nullptr;
    int length = -1;
    const bool built = RoleListData().build(title, quint32(roles.size()), roles.data(), &data, &length);
    for (tagKXROLE &r : roles)
        CoTaskMemFree(r.password);
    image = built ? QByteArray(static_cast<const char *>(data), length) : QByteArray();
    CoTaskMemFree(data);
    return built;
}

QByteArray roleRecord(quint32 rights, const QByteArray &password, quint16 index)
{
    return testBe32(rights) + testPadded(password, 16) + testBe16(index) + QByteArray(6, '\0');
}

} // namespace

// The image as the device reads it, byte for byte: two roles, the second's
// index 00 01, a password in Windows-1252 and a title cut to 16 bytes.
TEST(RoleListData, BuildsTheImageTheDeviceReads)
{
    QByteArray image;
    ASSERT_TRUE(buildRoles(QStringLiteral("Front of house #1"), {{0x0F, "caf\u00e9"}, {0x12345678, ""}}, image));
    const QByteArray info = testChunk("_ROLE_INFO_", 1, 32) + testPadded("Front of house #", 32);
    const QByteArray items = testChunk("_ROLE_ITEM_", 2, 28) + roleRecord(0x0F, "caf\xe9", 0)
        + roleRecord(0x12345678, "", 1);
    const QByteArray expected = testChunk("_ROLE_LIST_", 1, 112 + 2 * 28) + info + items;
    EXPECT_EQ(image.size(), 152 + 2 * 28);
    EXPECT_EQ(image.toHex(), expected.toHex());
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
