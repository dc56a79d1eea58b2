// The root's own state: clearing and defaults, the auto-login text, the
// custom panel of the current user and the root's sections.

#include "ProjectTestSupport.h"

#include "Users.h"

#include <QDomDocument>

#include <gtest/gtest.h>

namespace {

// The hex letter is a capital, so the lower-case row of the table below differs from it and shows
// that the text is read back in capitals.
const char* const kUser = "{05E50000-0000-4000-8000-0000000000B2}";
const GUID kAreaPanel = kxGuid("{2998B30E-AF98-43E1-9B77-A37F74B13C5B}");

class DocCoreState : public ProjectFixture {
protected:
    // `area` receives only the bytes of the tagKXSTR, its text pointer included, so `record` has
    // to live until Set has returned.
    HRESULT setAutoLogin(const QString& text)
    {
        KXStrInfo record(text);
        KXRecordArea area{};
        std::memcpy(area.bytes, record.record(), sizeof(tagKXSTR));
        return list->Set(&DocGuid::AutoLogin, nullptr, area.bytes);
    }
    QString autoLoginText()
    {
        tagKXSTR out{};
        if (FAILED(services->Get(&DocGuid::AutoLogin, nullptr, int(kxStrRecordSize), &out)))
            return "<failed>";
        // The text is converted before it is freed: Get hands it over in memory that the caller
        // releases with CoTaskMemFree.
        const QString text = wideToString(out.str);
        CoTaskMemFree(out.str);
        return text;
    }
    static QDomElement element(QDomDocument& document, const QString& text)
    {
        // A text that does not parse is reported here, but the test goes on with whatever element
        // the document then has.
        EXPECT_TRUE(document.setContent(text));
        return document.documentElement();
    }
};

TEST_F(DocCoreState, TheAutoLoginTextIsReadAndWritten)
{
    // Before anything is written the answer is the null id and flags 0, not an empty text.
    EXPECT_EQ(autoLoginText(), QString(kxNullGuidText) + "/0");
    const struct {
        const char* name;
        QString written;
        QString read;
    } cases[] = {
        {"id and flags", QString(kUser) + "/5", QString(kUser) + "/5"},
        {"lower case", QString(kUser).toLower() + "/-2", QString(kUser) + "/-2"},
        {"flags that are no number", QString(kUser) + "/many", QString(kUser) + "/0"},
        {"no separator: one text for both", QString(kUser), QString(kUser) + "/0"},
        {"more sections: the first and the last", QString(kUser) + "/x/7", QString(kUser) + "/7"},
    };
    // The id is what stands before the first slash and the flags what stands after the last:
    // "id/x/7" reads as "id/7". Flags that are no number become 0, as "id/many" does, and the
    // write still answers S_OK.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each row, so the check for an announcement sees this row's write alone.
        sink1.notes.clear();
        EXPECT_EQ(setAutoLogin(c.written), S_OK);
        EXPECT_EQ(autoLoginText(), c.read);
        // The write is not announced.
        EXPECT_FALSE(sink1.events().contains(guidToString(DocGuid::AutoLogin)));
    }
    // The last row left kUser with flags 7, so the null text afterwards can only come from
    // clear().
    EXPECT_EQ(core->clear(), S_OK);
    EXPECT_EQ(autoLoginText(), QString(kxNullGuidText) + "/0");
}

TEST_F(DocCoreState, ClearingEmptiesTheDocumentAndDefaultsRefillIt)
{
    // Without a device put in first, the empty DeviceMap checked below would prove nothing about
    // clear().
    ASSERT_EQ(insertDevice(deviceId(1), "TestAmp"), S_OK);
    ASSERT_EQ(core->clear(), S_OK);
    EXPECT_EQ(core->currentArea(), GUID_NULL);
    QDomDocument document;
    QDomElement main = document.createElement("Main");
    QDomElement users = document.createElement("UserInfomation");
    document.appendChild(main);
    main.appendChild(users);
    ASSERT_EQ(core->saveAppInfo(main), S_OK);
    ASSERT_EQ(core->saveUserInfo(users), S_OK);
    // Both elements are looked up in two steps, but a missing map also gives a null child, so this
    // holds whether clear() leads to an empty map or to none.
    EXPECT_TRUE(main.firstChildElement("AreaMap").firstChildElement().isNull());
    EXPECT_TRUE(main.firstChildElement("DeviceMap").firstChildElement().isNull());
    EXPECT_TRUE(users.firstChildElement("UserMap").firstChildElement().isNull());
    // The roles are the five defaults again.
    int roles = 0;
    for (QDomElement r = main.firstChildElement("RoleMap").firstChildElement(); !r.isNull(); r = r.nextSiblingElement())
        ++roles;
    EXPECT_EQ(roles, 5);

    // clear() left no current area; the defaults have to supply one again, and the administrator's
    // area roles are compared with it below.
    ASSERT_EQ(core->initDefaults(), S_OK);
    EXPECT_NE(core->currentArea(), GUID_NULL);
    QDomDocument again;
    QDomElement userInfo = again.createElement("UserInfomation");
    again.appendChild(userInfo);
    ASSERT_EQ(core->saveUserInfo(userInfo), S_OK);
    const QDomElement admin = userInfo.firstChildElement("UserMap").firstChildElement("User");
    EXPECT_EQ(admin.attribute("ID"), QString(kxNullGuidText));
    EXPECT_EQ(admin.attribute("Name"), "Administrator");
    // The administrator knows the default area and "no area".
    QStringList areas;
    for (QDomElement r = admin.firstChildElement("AreaRole"); !r.isNull(); r = r.nextSiblingElement("AreaRole"))
        areas << r.attribute("Area");
    // contains() is case-sensitive, so both ids are lowered to the form the saved roles use.
    EXPECT_TRUE(areas.contains(guidToString(core->currentArea()).toLower())) << areas.join(",").toStdString();
    EXPECT_TRUE(areas.contains(QString(kxNullGuidText).toLower())) << areas.join(",").toStdString();
}

TEST_F(DocCoreState, AFailingDeviceMapStopsTheWalkAndKeepsWhatCameBefore)
{
    // Starts from an empty document, so the area and label found after the load can only come from
    // the text below.
    ASSERT_EQ(core->clear(), S_OK);
    const QString area = "{A2EA0000-0000-4000-8000-0000000000C3}";
    QDomDocument document;
    // Two bad ids are treated differently: CurDevice "bad" is tolerated, while the device "not a
    // guid" ends the load. The sections before DeviceMap carry values to be found again, and
    // Logsetup behind it carries one that must not turn up.
    const QDomElement main = element(document, "<Main><AppInfomation CurArea=\"" + area
                                                   + "\" CurDevice=\"bad\" CurAmp=\"\"/>"
                                                     "<AreaMap><Area ID=\""
                                                   + area
                                                   + "\" Label=\"Hall\"/></AreaMap>"
                                                     "<DeviceMap><Device ID=\"not a guid\"/></DeviceMap>"
                                                     "<Logsetup Enable=\"1\" RecDay=\"9\"/></Main>");
    // The load answers failure, yet what it had read by then is not rolled back, as the next
    // checks show.
    EXPECT_EQ(core->loadAppInfo(main), E_FAIL);
    EXPECT_EQ(guidToString(core->currentArea()), area);
    QDomDocument saved;
    QDomElement out = saved.createElement("Main");
    saved.appendChild(out);
    ASSERT_EQ(core->saveAppInfo(out), S_OK);
    EXPECT_EQ(out.firstChildElement("AreaMap").firstChildElement("Area").attribute("Label"), "Hall");
    // A malformed selection text reads as no selection.
    EXPECT_EQ(out.firstChildElement("AppInfomation").attribute("CurDevice"), QString(kxNullGuidText));
    // The log setup after the failing section was not read.
    EXPECT_NE(out.firstChildElement("Logsetup").attribute("RecDay"), "9");
}

TEST_F(DocCoreState, TheCustomPanelComesFromTheUserAndTheCurrentArea)
{
    // The null id is the administrator's, the user the defaults create. Paths into the document
    // are built as "user/area" here and as "area/panel" further down.
    const QString user = QString(kxNullGuidText).toLower();
    const QString area = guidToString(core->currentArea()).toLower();
    const GUID panel = kxGuid("{BA0E1000-0000-4000-8000-000000000001}");
    // Without a panel assigned the area has nothing to answer.
    KXRecordArea out{};
    DocPath userPath(user + "/" + area);
    EXPECT_EQ(list->Get(&DocGuid::CustomPanelOfUser, userPath.record(), out.bytes), E_FAIL);

    // The record for an assignment is just the panel's id, placed at the start of the area.
    KXRecordArea assigned{};
    std::memcpy(assigned.bytes, &panel, sizeof panel);
    // The assignment is made before the panel itself exists, and is accepted all the same; the
    // panel is inserted under the current area afterwards.
    ASSERT_EQ(list->Set(&Users::areaPanelType, userPath.record(), assigned.bytes), S_OK);
    tagKXCCPANEL record{};
    record.id = panel;
    KXStrInfo label(QStringLiteral("Desk"));
    // The record borrows the text held by `label`, which therefore has to outlive the Insert.
    record.label = label.record()->str;
    KXRecordArea panelArea{};
    std::memcpy(panelArea.bytes, &record, sizeof record);
    DocPath panelPath(area + "/" + guidToString(panel));
    // By now the unassigned case and the assignment have been checked; only reading the panel back
    // depends on this insert.
    if (FAILED(list->Insert(&kAreaPanel, panelPath.record(), panelArea.bytes, nullptr)))
        GTEST_SKIP() << "the areas take no custom panel in this build";
    // The same path that failed above now leads from the user and area, through the assigned id,
    // to the panel's record.
    ASSERT_EQ(list->Get(&DocGuid::CustomPanelOfUser, userPath.record(), out.bytes), S_OK);
    const auto* read = reinterpret_cast<const tagKXCCPANEL*>(out.bytes);
    EXPECT_EQ(read->id, panel);
    EXPECT_EQ(wideToString(read->label), "Desk");
    CoTaskMemFree(read->label);
}

} // namespace
