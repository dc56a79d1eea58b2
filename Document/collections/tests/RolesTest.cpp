// The five roles of a project: the defaults, writes without a change, the fixed
// role set, and the "RoleMap" section.

#include "CollectionTestSupport.h"
#include "KXData.h"
#include "Roles.h"

#include <gtest/gtest.h>

namespace {

// Arguments for a role write. The constructor sets id and security directly in the record and
// passes the two strings through KXRoleInfo. The pointer from record() comes out of info, so the
// object has to stay alive while that pointer is in use.
struct RoleRecord {
    KXRoleInfo info;
    RoleRecord(DWORD id, const QString& label, DWORD security, const QString& password)
    {
        info.record()->id = id;
        info.record()->security = security;
        info.setName(label);
        info.setPassword(password);
    }
    tagKXROLE* record() { return info.record(); }
};

// id, label, security, password of every role in list order.
QStringList describeRoles(DocItem& roles)
{
    // A function that returns a value cannot use the ASSERT macros, so a failed GetList is
    // recorded as a test failure and the rows are still built from whatever the list holds.
    KXRoleData list;
    EXPECT_EQ(roles.GetList(&Roles::roleType, "ignored", list.list()), S_OK);
    QStringList rows;
    for (ULONG i = 0; i < list.count(); ++i) {
        const tagKXROLE& r = list.items()[i];
        EXPECT_NE(r.password, nullptr);
        // Security is printed in hex without padding, so 0 reads "0" and 0xFFFF0000 reads
        // "ffff0000". The brackets keep an empty password visible as "[]".
        rows << QStringLiteral("%1 %2 %3 [%4]")
                    .arg(r.id)
                    .arg(wideToString(r.label))
                    .arg(r.security, 0, 16)
                    .arg(wideToString(r.password));
    }
    return rows;
}

// The ids go 0, 1, 2, 4, 8 while the labels count from 0 to 4. Index 4 of this list is therefore
// the role with id 8, which later tests replace through expected[4].
const QStringList defaults = {"0 Role 0 ffffffff []", "1 Role 1 ffff0000 []", "2 Role 2 ffff0000 []",
                              "4 Role 3 ffff0000 []", "8 Role 4 ffff0000 []"};

class RolesCollection : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(roles.reset(), S_OK); }

    Roles roles;
    // As the root routes to it.
    DocItem& routed = roles;
};

TEST_F(RolesCollection, ResetGivesTheFiveDefaultRolesAgain)
{
    EXPECT_EQ(describeRoles(routed), defaults);
    RoleRecord changed(0, "Boss", 1, "pw");
    ASSERT_EQ(routed.Set(&Roles::roleType, "0", changed.record(), nullptr), S_OK);
    ASSERT_EQ(roles.reset(), S_OK);
    EXPECT_EQ(describeRoles(routed), defaults);
}

TEST_F(RolesCollection, ASetChangesLabelRightsAndPasswordButNeverTheIdOrTheSet)
{
    // The record carries id 77 but is written on path "4". Reading it back gives id 4, so the path
    // picks the role and the id in the record is ignored.
    RoleRecord changed(77, "Operator", 0x12345678u, "secret");
    GUID change = GUID_NULL;
    ASSERT_EQ(routed.Set(&Roles::roleType, "4", changed.record(), &change), S_OK);
    // Role writes announce nothing.
    EXPECT_EQ(change, GUID_NULL);
    KXRoleInfo out;
    ASSERT_EQ(routed.Get(&Roles::roleType, "4", out.record()), S_OK);
    EXPECT_EQ(out.record()->id, 4u);
    EXPECT_EQ(wideToString(out.record()->label), "Operator");
    EXPECT_EQ(out.record()->security, 0x12345678u);
    EXPECT_EQ(wideToString(out.record()->password), "secret");

    // No role has id 3, so both reading and writing it fail. Below, Insert fails even for the free
    // id 16 and Remove even for the existing role 4.
    EXPECT_EQ(routed.Get(&Roles::roleType, "3", out.record()), E_FAIL);
    EXPECT_EQ(routed.Set(&Roles::roleType, "3", changed.record(), nullptr), E_FAIL);
    EXPECT_EQ(routed.Get(&Roles::roleType, "4", nullptr), E_POINTER);
    EXPECT_EQ(routed.GetList(&Roles::roleType, "", nullptr), E_POINTER);
    EXPECT_EQ(routed.Insert(&Roles::roleType, "16", changed.record(), nullptr, &change), E_FAIL);
    EXPECT_EQ(routed.Remove(&Roles::roleType, "4", changed.record(), &change), E_FAIL);
    EXPECT_EQ(describeRoles(routed).size(), 5);
}

TEST_F(RolesCollection, RolesSurviveASaveAndALoad)
{
    // The label needs escaping in XML, and the security value has its top bit set, so it must be
    // stored as the unsigned number 2147483663.
    RoleRecord changed(8, "Guest <&>", 0x8000000Fu, "guest pw");
    ASSERT_EQ(routed.Set(&Roles::roleType, "8", changed.record(), nullptr), S_OK);
    const QString saved = savedSection("RoleMap", [&](QDomElement& e) { EXPECT_EQ(roles.writeXml(e), S_OK); });

    QDomDocument doc;
    const QDomElement section = parsedSection(doc, saved);
    // A default role's empty password is written as an empty attribute.
    const QDomElement first = section.firstChildElement("Role");
    EXPECT_EQ(first.attribute("ID"), "0");
    EXPECT_TRUE(first.hasAttribute("Password"));
    EXPECT_EQ(first.attribute("Password"), "");
    EXPECT_EQ(first.attribute("Security"), "4294967295");

    // The reset puts the five roles in place before the section is read, because a section adds no
    // role of its own.
    Roles reread;
    ASSERT_EQ(reread.reset(), S_OK);
    ASSERT_EQ(reread.readXml(section), S_OK);
    QStringList expected = defaults;
    expected[4] = "8 Guest <&> 8000000f [guest pw]";
    EXPECT_EQ(describeRoles(reread), expected);
}

TEST_F(RolesCollection, ASectionChangesOnlyTheRolesItNames)
{
    // Id 3 is not in the set, "08" is compared as text and so does not match "8", and Other is not
    // a role tag. These are skipped without failing the read. Only the last element takes effect,
    // and its unreadable Security becomes 0.
    const QString xml = R"(<RoleMap>
  <Role ID="3" Label="no such role" Security="1" Password="x"/>
  <Role ID="08" Label="not the key" Security="1"/>
  <Other ID="1" Label="not a role"/>
  <Role ID="8" Label="Fifth" Security="bad"/>
</RoleMap>)";
    QDomDocument doc;
    ASSERT_EQ(roles.readXml(parsedSection(doc, xml)), S_OK);
    QStringList expected = defaults;
    expected[4] = "8 Fifth 0 []";
    EXPECT_EQ(describeRoles(routed), expected);
}

} // namespace
