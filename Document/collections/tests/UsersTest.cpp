// The users of a project: the built-in administrator, user writes with their
// change GUIDs, roles and panels per area (also as the root keeps them up to
// date), and the "UserMap" section.

#include "CollectionTestSupport.h"
#include "CoreGuids.h"
#include "DocPath.h"
#include "KXData.h"
#include "KXDocCore.h"
#include "Roles.h"
#include "Users.h"

#include <gtest/gtest.h>

namespace {

const QString adminKey = "{00000000-0000-0000-0000-000000000000}";
const QString user1 = "{50000000-0000-0000-0000-000000000001}";
const QString user2 = "{50000000-0000-0000-0000-000000000002}";
// The area ids end in a hex letter so that case makes a difference: the root test inserts areaA in
// upper case and looks for its roles in lower case.
const QString areaA = "{60000000-0000-0000-0000-00000000000a}";
const QString areaB = "{60000000-0000-0000-0000-00000000000b}";
const GUID panelX = kxGuid("{70000000-0000-0000-0000-0000000000AA}");

// A user record whose strings live as long as it does.
struct UserRecord {
    // The strings n and p end with the constructor, so the record that points to them is handed to
    // info while they still exist. Use record() only while this object lives.
    KXUserInfo info;
    UserRecord(const QString& id, const QString& name, const QString& password, DWORD security)
    {
        KXStrInfo n(name);
        KXStrInfo p(password);
        tagKXUESR r{};
        stringToGuid(id, r.id);
        r.name = n.record()->str;
        r.password = p.record()->str;
        r.security = security;
        info.setRecord(r);
    }
    tagKXUESR* record() { return info.record(); }
};

HRESULT insertUser(DocItem& users, const QString& id, const QString& name, const QString& password = QString(),
                   GUID* change = nullptr)
{
    // The record ends with this call, yet tests read the user's name and password later, so the
    // collection must not depend on the caller's strings. Security is always 0 here; tests that
    // need another value build a UserRecord themselves.
    UserRecord r(id, name, password, 0);
    return users.Insert(&Users::userType, id, r.record(), nullptr, change);
}

// The area types are addressed by the user key and the area id joined with a slash. The panel is
// taken by value so that its address can be passed on as the data.
HRESULT setPanel(DocItem& users, const QString& user, const QString& area, GUID panel)
{
    return users.Set(&Users::areaPanelType, user + "/" + area, &panel, nullptr);
}

// Reads the role a user has in an area; the HRESULT when there is none.
HRESULT roleOf(DocItem& users, const QString& user, const QString& area, DWORD& role)
{
    // The two failures differ: E_FAIL means that the user does not exist, E_POINTER that the user
    // exists but has no role in this area.
    return users.Get(&Users::areaRoleType, user + "/" + area, &role);
}

class UsersCollection : public ::testing::Test {
protected:
    // Only tests on this fixture start with the administrator. A Users object made inside a test
    // starts without one until addAdministrator is called or a section brings it.
    void SetUp() override { ASSERT_EQ(users.addAdministrator(), S_OK); }

    Users users;
};

TEST_F(UsersCollection, WritesAnswerTheirResultsAndChanges)
{
    // This record carries the id of user2 but is written under the key of user1, which a set
    // accepts.
    UserRecord other(user2, "other", "pw", 3);
    DWORD role = 4;
    GUID panel = panelX;
    // The steps share one collection and build on each other. The set steps need the user from the
    // first step, and the last remove fails because the one before it took the user away. Role and
    // panel writes report the same change as a write of the user record, and a refused step must
    // leave the change at GUID_NULL.
    runSteps({
        {"insert", [&](GUID* c) { return insertUser(users, user1, "one", "secret", c); }, S_OK, Users::userInserted},
        {"insert a taken key", [&](GUID* c) { return insertUser(users, user1, "again", "", c); }, E_FAIL, GUID_NULL},
        {"set the record", [&](GUID* c) { return users.Set(&Users::userType, user1, other.record(), c); }, S_OK,
         Users::userSet},
        {"set a role", [&](GUID* c) { return users.Set(&Users::areaRoleType, user1 + "/" + areaA, &role, c); }, S_OK,
         Users::userSet},
        {"set a panel", [&](GUID* c) { return users.Set(&Users::areaPanelType, user1 + "/" + areaA, &panel, c); }, S_OK,
         Users::userSet},
        {"set an absent user", [&](GUID* c) { return users.Set(&Users::userType, user2, other.record(), c); }, E_FAIL,
         GUID_NULL},
        {"insert a role", [&](GUID* c) { return users.Insert(&Users::areaRoleType, user1, &role, nullptr, c); }, E_FAIL,
         GUID_NULL},
        {"remove a role", [&](GUID* c) { return users.Remove(&Users::areaRoleType, user1, &role, c); }, E_FAIL,
         GUID_NULL},
        {"an unknown type", [&](GUID* c) { return users.Set(&unknownType, user1, &role, c); }, E_FAIL, GUID_NULL},
        {"remove", [&](GUID* c) { return users.Remove(&Users::userType, user1, nullptr, c); }, S_OK,
         Users::userRemoved},
        {"remove an absent key", [&](GUID* c) { return users.Remove(&Users::userType, user1, nullptr, c); }, E_FAIL,
         GUID_NULL},
    });
}

TEST_F(UsersCollection, ASetReplacesTheWholeRecordUnderTheSameKey)
{
    ASSERT_EQ(insertUser(users, user1, "one", "old"), S_OK);
    // Afterwards the record says user2 while it is still stored under user1. Looking up user2
    // fails, so the key and the id inside the record can differ.
    UserRecord replacement(user2, "renamed", "new", 7);
    ASSERT_EQ(users.Set(&Users::userType, user1, replacement.record(), nullptr), S_OK);
    KXUserInfo out;
    ASSERT_EQ(users.Get(&Users::userType, user1, out.record()), S_OK);
    EXPECT_EQ(guidToString(out.record()->id).toLower(), user2);
    EXPECT_EQ(wideToString(out.record()->name), "renamed");
    EXPECT_EQ(wideToString(out.record()->password), "new");
    EXPECT_EQ(out.record()->security, 7u);
    EXPECT_EQ(users.Get(&Users::userType, user2, out.record()), E_FAIL);
    EXPECT_EQ(users.Get(&Users::userType, user1, nullptr), E_POINTER);
}

TEST_F(UsersCollection, KeepsOneRoleAndAtMostOnePanelPerArea)
{
    ASSERT_EQ(insertUser(users, user1, "one"), S_OK);
    DWORD role = 0;
    // An area without a role is reported as a missing output, not a failure.
    EXPECT_EQ(roleOf(users, user1, areaA, role), E_POINTER);
    // Here the user itself is absent, which is a plain failure.
    EXPECT_EQ(roleOf(users, user2, areaA, role), E_FAIL);

    // A user who never had a panel leaves the buffer alone.
    GUID panel = kxGuid("{12345678-1234-1234-1234-123456789ABC}");
    const GUID untouched = panel;
    EXPECT_EQ(users.Get(&Users::areaPanelType, user1 + "/" + areaA, &panel), S_OK);
    EXPECT_EQ(panel, untouched);

    const GUID panelY = kxGuid("{70000000-0000-0000-0000-0000000000BB}");
    // The second panel replaces the first although it is for another area, so a user has one panel
    // in total. Asking for areaA then gives E_POINTER, unlike the S_OK of a user who has no panel
    // at all.
    ASSERT_EQ(setPanel(users, user1, areaA, panelX), S_OK);
    ASSERT_EQ(setPanel(users, user1, areaB, panelY), S_OK);
    EXPECT_EQ(users.Get(&Users::areaPanelType, user1 + "/" + areaA, &panel), E_POINTER);
    ASSERT_EQ(users.Get(&Users::areaPanelType, user1 + "/" + areaB, &panel), S_OK);
    EXPECT_EQ(panel, panelY);

    // Lists exist only for the user records.
    KXUserData list;
    EXPECT_EQ(users.GetList(&Users::areaRoleType, user1, list.list()), E_FAIL);
    EXPECT_EQ(users.GetList(&Users::userType, "", nullptr), E_POINTER);
}

TEST_F(UsersCollection, ListsTheAdministratorFirstThenByKey)
{
    // Inserted in reverse, so the expected order can only come from the keys.
    ASSERT_EQ(insertUser(users, user2, "two"), S_OK);
    ASSERT_EQ(insertUser(users, user1, "one"), S_OK);
    KXUserData list;
    ASSERT_EQ(users.GetList(&Users::userType, "ignored", list.list()), S_OK);
    QStringList names;
    for (ULONG i = 0; i < list.count(); ++i)
        names << wideToString(list.items()[i].name);
    EXPECT_EQ(names, (QStringList{"Administrator", "one", "two"}));
}

TEST_F(UsersCollection, TheAdministratorsPasswordComesFromTheSettings)
{
    KXUserInfo admin;
    ASSERT_EQ(users.Get(&Users::userType, adminKey, admin.record()), S_OK);
    EXPECT_EQ(admin.record()->id, GUID_NULL);
    EXPECT_EQ(wideToString(admin.record()->name), "Administrator");
    // An empty password must arrive as an empty string and not as a null pointer. The check stops
    // the test before the pointer is used.
    ASSERT_NE(admin.record()->password, nullptr);
    EXPECT_EQ(wideToString(admin.record()->password), "");
    EXPECT_EQ(admin.record()->security, 1u);

    // The password is given when the collection is built and is used once addAdministrator runs.
    Users configured(UsersSettings{"chosen"});
    ASSERT_EQ(configured.addAdministrator(), S_OK);
    KXUserInfo chosen;
    ASSERT_EQ(configured.Get(&Users::userType, adminKey, chosen.record()), S_OK);
    EXPECT_EQ(wideToString(chosen.record()->password), "chosen");
    // Adding it again replaces the one there.
    ASSERT_EQ(configured.addAdministrator(), S_OK);
    EXPECT_EQ(configured.count(), 1);
}

TEST_F(UsersCollection, UsersWithRolesAndPanelsSurviveASaveAndALoad)
{
    // The password contains characters that XML has to escape, including the quote that would end
    // an attribute.
    ASSERT_EQ(insertUser(users, user1, "one", "pass <&\"> word"), S_OK);
    ASSERT_EQ(insertUser(users, user2, "two", "second"), S_OK);
    // Each call gives a role in that area to the users already there, so both users are inserted
    // first. The administrator gets role 0 and the others get 1; the Set below then changes user2
    // in areaB to 8.
    users.addAreaRole(areaA);
    users.addAreaRole(areaB);
    DWORD role = 8;
    ASSERT_EQ(users.Set(&Users::areaRoleType, user2 + "/" + areaB, &role, nullptr), S_OK);
    ASSERT_EQ(setPanel(users, user1, areaA, panelX), S_OK);
    const QString saved = savedSection("UserMap", [&](QDomElement& e) { EXPECT_EQ(users.writeXml(e), S_OK); });

    QDomDocument doc;
    const QDomElement section = parsedSection(doc, saved);
    const QDomElement first = section.firstChildElement("User");
    EXPECT_EQ(first.attribute("ID"), adminKey);
    const QDomElement one = first.nextSiblingElement("User");
    // The children are collected in file order. Roles come first, sorted by area, then the panel.
    // The roles of user1 were never set directly; they come from addAreaRole.
    QStringList children;
    for (QDomElement e = one.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        children << e.tagName() + ":" + e.attribute("Area");
    EXPECT_EQ(children, (QStringList{"AreaRole:" + areaA, "AreaRole:" + areaB, "CCPanelMap:" + areaA}));
    EXPECT_EQ(one.firstChildElement("CCPanelMap").attribute("Panel"), guidToString(panelX));

    Users reread;
    ASSERT_EQ(reread.readXml(section), S_OK);
    // Writing the reread users again must give the same text, which also covers attributes that
    // the checks below do not look at.
    EXPECT_EQ(savedSection("UserMap", [&](QDomElement& e) { reread.writeXml(e); }), saved);
    KXUserInfo back;
    ASSERT_EQ(reread.Get(&Users::userType, user1, back.record()), S_OK);
    EXPECT_EQ(wideToString(back.record()->password), "pass <&\"> word");
    ASSERT_EQ(roleOf(reread, user2, areaB, role), S_OK);
    EXPECT_EQ(role, 8u);
    // The administrator is saved like any other user, so the roles it has per area come back from
    // the file too.
    ASSERT_EQ(roleOf(reread, adminKey, areaA, role), S_OK);
    EXPECT_EQ(role, 0u);
    GUID panel{};
    ASSERT_EQ(reread.Get(&Users::areaPanelType, user1 + "/" + areaA, &panel), S_OK);
    EXPECT_EQ(panel, panelX);
}

TEST(UsersSection, ReadingTakesDefaultsAndTheLaterOfTwoEqualIds)
{
    // The user without an ID is skipped and does not fail the read. The third User has the same ID
    // as the first and replaces it completely: it has no Name or Password, so these fall back to
    // "USER" and empty instead of keeping "first" and "p1". The unreadable Security becomes 0, and
    // the AreaRole without a Role counts as role 1.
    const QString xml = QStringLiteral(R"(<UserMap>
  <User ID="%1" Name="first" Password="p1"/>
  <User Name="no id"/>
  <User ID="%1" Security="x"><AreaRole Area="%2"/><AreaRole Role="3"/><CCPanelMap Area="%3" Panel="%4"/></User>
  <Other ID="%2"/>
</UserMap>)")
                            .arg(user1.toUpper(), areaA, areaB, guidToString(panelX));
    Users users;
    QDomDocument doc;
    ASSERT_EQ(users.readXml(parsedSection(doc, xml)), S_OK);
    // No built-in user is added: the users are the file's.
    EXPECT_EQ(users.keys(), QStringList{user1});
    // The file gives the ID in upper case, but the user is found under the lower-case key.
    KXUserInfo user;
    ASSERT_EQ(users.Get(&Users::userType, user1, user.record()), S_OK);
    EXPECT_EQ(wideToString(user.record()->name), "USER");
    EXPECT_EQ(wideToString(user.record()->password), "");
    EXPECT_EQ(user.record()->security, 0u);
    DWORD role = 0;
    ASSERT_EQ(roleOf(users, user1, areaA, role), S_OK);
    EXPECT_EQ(role, 1u);
    GUID panel{};
    ASSERT_EQ(users.Get(&Users::areaPanelType, user1 + "/" + areaB, &panel), S_OK);
    EXPECT_EQ(panel, panelX);

    // An ID that is present but is no GUID fails the section, unlike a missing one. The user read
    // before it stays.
    Users damaged;
    QDomDocument bad;
    const QString badXml =
        QStringLiteral(R"(<UserMap><User ID="%1"/><User ID="{not a guid}" Password="hidden"/></UserMap>)").arg(user1);
    // The message handler has to be a lambda without captures, which can reach a static list but
    // not a local one. A static list outlives the test, so it is cleared first in case the test is
    // repeated.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; });
    // EXPECT and not ASSERT: a failure here must not leave the test before the previous handler is
    // put back, or later messages would still go to this list.
    EXPECT_EQ(damaged.readXml(parsedSection(bad, badXml)), E_FAIL);
    qInstallMessageHandler(previous);
    EXPECT_EQ(damaged.keys(), QStringList{user1});
    // The damage is reported, the password of the damaged user is not.
    ASSERT_FALSE(logged.isEmpty());
    EXPECT_FALSE(logged.join('\n').contains("hidden"));
}

// ---- as the root keeps them ---------------------------------------------------------------------

// An area collection that takes every insert and remove.
class AreasDouble : public DocItem {
public:
    // Nothing is stored. The S_OK lets an area request succeed, so the test sees what the root
    // then does to the users.
    HRESULT Insert(const GUID*, const QString&, void*, int*, GUID*) override { return S_OK; }
    HRESULT Remove(const GUID*, const QString&, void*, GUID*) override { return S_OK; }
};

TEST(UsersInTheRoot, ANewDocumentHasTheAdministratorAndTheFiveRoles)
{
    // Built without collections of its own, so the core uses its defaults. The lists are requested
    // through the core, as a client would do it.
    KXDocCore core(nullptr, QString());
    DocPath empty("");
    KXUserData users;
    ASSERT_EQ(core.requestGetList(&Users::userType, empty.record(), users.list()), S_OK);
    ASSERT_EQ(users.count(), 1u);
    EXPECT_EQ(wideToString(users.items()[0].name), "Administrator");
    KXRoleData roles;
    ASSERT_EQ(core.requestGetList(&Roles::roleType, empty.record(), roles.list()), S_OK);
    EXPECT_EQ(roles.count(), 5u);
}

TEST(UsersInTheRoot, AreasComingAndGoingUpdateEveryUser)
{
    // Only the area collection is swapped. This has to happen before the set is moved into the
    // core.
    DocCollections collections = KXDocCore::defaultCollections();
    collections.areas = std::make_unique<AreasDouble>();
    KXDocCore core(nullptr, QString(), std::move(collections));
    // The pointer belongs to the core and is used only while the core lives. The cast gives null
    // if the collection is of another type, which the check below catches.
    auto* users = dynamic_cast<Users*>(core.collection(DocCollection::Users));
    ASSERT_NE(users, nullptr);
    ASSERT_EQ(insertUser(*users, user1, "one"), S_OK);

    tagKXAREA area{};
    // Both the record and the path use the upper-case id, while the lookups below use lower case,
    // so the id has to be brought to one form on the way to the users.
    stringToGuid(areaA.toUpper(), area.id);
    DocPath areaPath(areaA.toUpper());
    ASSERT_EQ(core.requestInsert(&DocGuid::Area, areaPath.record(), &area, nullptr, nullptr), S_OK);
    // Starts at 9, which is neither expected answer, so a Get that wrote nothing would be noticed.
    DWORD role = 9;
    ASSERT_EQ(roleOf(*users, adminKey, areaA, role), S_OK);
    EXPECT_EQ(role, 0u);
    ASSERT_EQ(roleOf(*users, user1, areaA, role), S_OK);
    EXPECT_EQ(role, 1u);
    // A user inserted later gets no role in the areas there are.
    ASSERT_EQ(insertUser(*users, user2, "two"), S_OK);
    EXPECT_EQ(roleOf(*users, user2, areaA, role), E_POINTER);

    // This is the user's only panel, and it belongs to the area that is removed next. The removal
    // has to clear both the roles and this panel.
    ASSERT_EQ(setPanel(*users, user1, areaA, panelX), S_OK);
    ASSERT_EQ(core.requestRemove(&DocGuid::Area, areaPath.record(), &area, nullptr), S_OK);
    EXPECT_EQ(roleOf(*users, user1, areaA, role), E_POINTER);
    EXPECT_EQ(roleOf(*users, adminKey, areaA, role), E_POINTER);
    // With its only panel gone the user has none: the buffer stays as it was.
    GUID panel{};
    // S_OK with an untouched buffer is the answer for a user without a panel. Had a panel for
    // another area been left, the answer would be E_POINTER.
    EXPECT_EQ(users->Get(&Users::areaPanelType, user1 + "/" + areaA, &panel), S_OK);
    EXPECT_EQ(panel, GUID_NULL);
}

} // namespace
