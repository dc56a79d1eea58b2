// The editor manager's document access: every member against a reference
// table of its data type, operation, transaction and index, a refused
// transaction, the exact-result read, and the brackets against the document.

#include "EditorHostFixture.h"

#include "ComRuntime.h"
#include "DocServerFixture.h"
#include "EditorDocFixture.h"
#include "DocServerPaths.h"
#include "KXData.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "TestPaths.h"

#include <cstring>
#include <functional>

namespace {

// One row per member: how to call it and what the host must have recorded afterwards. The two
// table tests below run over the same rows, so a new member needs one row to be checked both for
// its normal call and for a refused transaction.
struct AccessCase {
    // Shown in the failure trace, and compared by expectedCalls to find the members that take no
    // path.
    const char* member;
    // Written out as text instead of through the DocGuid constants, so a changed constant shows up
    // as a difference.
    const char* type;
    // The event-list call as the host records it, without type and path.
    const char* op;
    // 0 read, 1 write.
    int mode;
    // For inserts: "index" or "no index".
    const char* index;
    // Gives the member's own success; the rows that expect an index also demand that it came back.
    std::function<bool(CKXEditorMngCore&)> call;
};

// Names nothing real; it just has to turn up unchanged in the recorded call.
const QString accessPath = QStringLiteral("p/q");

// The members as the editor's windows and dialogs will call them; the path
// column of the document is "p/q" except for the two whole-project lists.
const std::vector<AccessCase>& accessCases()
{
    using M = CKXEditorMngCore;
    // Built once and shared by the tests. The lambdas capture nothing and create a fresh record
    // for each call, so no row depends on another having run.
    static const std::vector<AccessCase> cases = {
        {"getPrm", "{9C355F33-02E1-4979-B376-64F198BC5368}", "Get", 0, nullptr,
         [](M& m) {
             // Value-initialised, so its fields are zero and hold no stray pointers when the
             // member gets it.
             tagKXPRM r{};
             return m.getPrm(accessPath, &r);
         }},
        {"getElmExList", "{385D770B-E79E-4575-A37F-ACA72496E4A9}", "GetList", 0, nullptr,
         [](M& m) {
             tagKXELM_EXS r{};
             return m.getElmExList(accessPath, &r);
         }},
        {"getDev", "{05BD5C4B-7E87-45A6-A8AA-CDED545E469D}", "Get", 0, nullptr,
         [](M& m) {
             tagKXDEV r{};
             return m.getDev(accessPath, &r);
         }},
        {"getAmp", "{0882F4F2-AE3F-44A7-A75A-0746A08588D2}", "Get", 0, nullptr,
         [](M& m) {
             tagKXAMP r{};
             return m.getAmp(accessPath, &r);
         }},
        {"getCCPanel", "{2998B30E-AF98-43E1-9B77-A37F74B13C5B}", "Get", 0, nullptr,
         [](M& m) {
             tagKXCCPANEL r{};
             return m.getCCPanel(accessPath, &r);
         }},
        {"getCCPanelList", "{2998B30E-AF98-43E1-9B77-A37F74B13C5B}", "GetList", 0, nullptr,
         [](M& m) {
             // Same type as getCCPanel above; only the operation tells the single panel from the
             // list.
             tagKXCCPANELS r{};
             return m.getCCPanelList(accessPath, &r);
         }},
        {"getUserCCPanel", "{C4FFCEE8-0D78-4AAF-B4D7-66697A15976E}", "Get", 0, nullptr,
         [](M& m) {
             // The same record structure as getCCPanel, but under a type of its own; mixing up the
             // two types would still compile.
             tagKXCCPANEL r{};
             return m.getUserCCPanel(accessPath, &r);
         }},
        {"getSolo", "{543B66AF-8A38-4168-9A48-F39FAEBAE3E5}", "Get", 0, nullptr,
         [](M& m) {
             tagKXSOLO r{};
             return m.getSolo(accessPath, &r);
         }},
        {"setSolo", "{543B66AF-8A38-4168-9A48-F39FAEBAE3E5}", "Set", 1, nullptr,
         [](M& m) {
             tagKXSOLO r{};
             return m.setSolo(accessPath, &r);
         }},
        {"setSoloItems", "{543B66AF-8A38-4168-9A48-F39FAEBAE3E5}", "SetParams", 1, nullptr,
         [](M& m) {
             // Shares the solo type with setSolo but goes out as SetParams instead of Set.
             KXSoloItemData r;
             return m.setSoloItems(accessPath, r);
         }},
        {"getFs", "{75282A26-29F3-4688-831A-5E788A1343E9}", "Get", 0, nullptr,
         [](M& m) {
             // The value is a bare DWORD here, as with getCurSceneNo and getDevState, not a
             // record.
             DWORD r = 0;
             return m.getFs(accessPath, &r);
         }},
        {"createGpLink", "{68F9041A-817E-43FF-8293-88F866FF689E}", "Insert", 1, "no index",
         [](M& m) { return m.createGpLink(accessPath); }},
        {"addGpLinkItem", "{9EE38FFB-D188-46D1-85CD-4B297BB544C8}", "Insert", 1, "no index",
         [](M& m) {
             // Inserts like this one have no index parameter, and the host must see that none was
             // asked for.
             tagKXLINK_ITEM r{};
             return m.addGpLinkItem(accessPath, &r);
         }},
        {"setGpLinkOffset", "{D835A280-8E0D-4F39-979A-AFADC875D516}", "Set", 1, nullptr,
         [](M& m) {
             // Writes under a type separate from those that create, clear and delete the group
             // link.
             tagKXLINK_OFFSET r{};
             return m.setGpLinkOffset(accessPath, &r);
         }},
        {"clearGpLink", "{516AE657-8BB4-4CA5-9821-1884F8F73991}", "Set", 1, nullptr,
         [](M& m) { return m.clearGpLink(accessPath); }},
        {"deleteGpLink", "{D63AC265-CF30-4DF0-BE55-314307A8FBDA}", "Remove", 1, nullptr,
         [](M& m) { return m.deleteGpLink(accessPath); }},
        {"getCurSceneNo", "{D28B127A-5D8C-4112-BB87-4D9B5ACB7B54}", "Get", 0, nullptr,
         [](M& m) {
             DWORD r = 0;
             return m.getCurSceneNo(accessPath, &r);
         }},
        {"getGp", "{DDADAA08-906D-429C-BE2F-DA22776AD176}", "Get", 0, nullptr,
         [](M& m) {
             tagKXGP r{};
             return m.getGp(accessPath, &r);
         }},
        {"getAreaList", "{B9E01546-3997-4081-AE89-940609A318F2}", "GetList", 0, nullptr,
         [](M& m) {
             // Takes no path, like getDevList below; expectedCalls leaves the path column empty
             // for these two.
             KXAreaData r;
             return m.getAreaList(r);
         }},
        {"getDevList", "{05BD5C4B-7E87-45A6-A8AA-CDED545E469D}", "GetList", 0, nullptr,
         [](M& m) {
             KXDevData r;
             return m.getDevList(r);
         }},
        {"getAmpList", "{0882F4F2-AE3F-44A7-A75A-0746A08588D2}", "GetList", 0, nullptr,
         [](M& m) {
             // Unlike the area and device lists this one depends on a path, so it must appear in
             // the call.
             KXAmpData r;
             return m.getAmpList(accessPath, r);
         }},
        {"getScn", "{D9C9CC59-5A39-4563-9AC4-728A55D36687}", "Get", 0, nullptr,
         [](M& m) {
             KXScnInfo r;
             return m.getScn(accessPath, r);
         }},
        {"getScnList", "{D9C9CC59-5A39-4563-9AC4-728A55D36687}", "GetList", 0, nullptr,
         [](M& m) {
             KXScnData r;
             return m.getScnList(accessPath, r);
         }},
        {"getSLink", "{ACDAE9E2-9017-4A76-90D3-139EE2E1BC71}", "Get", 0, nullptr,
         [](M& m) {
             KXSLinkInfo r;
             return m.getSLink(accessPath, r);
         }},
        {"getSLinkList", "{ACDAE9E2-9017-4A76-90D3-139EE2E1BC71}", "GetList", 0, nullptr,
         [](M& m) {
             KXSLinkData r;
             return m.getSLinkList(accessPath, r);
         }},
        {"getCur", "{9FAECFC0-D809-4FD5-940D-E221DDC2F510}", "Get", 0, nullptr,
         [](M& m) {
             KXCurInfo r;
             // Handed the raw record inside the holder, where getScn and getSLink take the holder
             // itself.
             return m.getCur(accessPath, r.record());
         }},
        {"getMemList", "{D6F47731-862C-4198-88CD-895C41B1D122}", "GetList", 0, nullptr,
         [](M& m) {
             tagKXMEMS r{};
             return m.getMemList(accessPath, &r);
         }},
        {"getCpts", "{D79B891D-E6B7-452A-982B-3341B33093C8}", "GetList", 0, nullptr,
         [](M& m) {
             KXCptData r;
             return m.getCpts(accessPath, r);
         }},
        {"getCpt", "{D79B891D-E6B7-452A-982B-3341B33093C8}", "Get", 0, nullptr,
         [](M& m) {
             KXCptInfo r;
             return m.getCpt(accessPath, r);
         }},
        {"getItemLabel", "{677817B2-37C9-4CBC-9379-35EC7536AEBE}", "Get", 0, nullptr,
         [](M& m) {
             KXStrInfo r;
             return m.getItemLabel(accessPath, r);
         }},
        {"getElm", "{933CBD4D-E7BC-4952-B1E0-50694E62D9F7}", "Get", 0, nullptr,
         [](M& m) {
             KXElmInfo r;
             return m.getElm(accessPath, r);
         }},
        {"getCptPreset", "{EE8AC39A-4B29-4360-93BC-180F3113224B}", "Get", 0, nullptr,
         [](M& m) {
             KXCptPresetInfo r;
             return m.getCptPreset(accessPath, r);
         }},
        {"setCptPreset", "{EE8AC39A-4B29-4360-93BC-180F3113224B}", "Set", 1, nullptr,
         [](M& m) {
             // Reads and writes of a component preset share one type and differ in operation and
             // transaction mode.
             KXCptPresetInfo r;
             return m.setCptPreset(accessPath, r);
         }},
        {"cmpCptPreset", "{5706B2B1-7D02-4D5C-8CE0-B04BFE0FAF04}", "Get", 0, nullptr,
         [](M& m) {
             // A comparison is a Get under its own type, inside a read transaction. The row passes
             // because the host answers S_OK; the other answers are tested further down.
             tagKXCPT_PRESET r{};
             return m.cmpCptPreset(accessPath, &r);
         }},
        {"insertLink", "{D25485F0-5276-46EA-8563-4797343763D3}", "Insert", 1, "index",
         [](M& m) {
             tagKXLINK r{};
             // Starts at 0 and must come back as 41, the index the recording host hands out. A
             // member that makes the right call but drops the index fails here.
             int i = 0;
             return m.insertLink(accessPath, &r, &i) && i == 41;
         }},
        {"removeLink", "{D25485F0-5276-46EA-8563-4797343763D3}", "Remove", 1, nullptr,
         [](M& m) {
             tagKXLINK r{};
             // Removing a link passes a record along with the path, while removing a link item
             // further down needs the path alone.
             return m.removeLink(accessPath, &r);
         }},
        {"getLink", "{D25485F0-5276-46EA-8563-4797343763D3}", "Get", 0, nullptr,
         [](M& m) {
             tagKXLINK r{};
             return m.getLink(accessPath, &r);
         }},
        {"getLinkList", "{D25485F0-5276-46EA-8563-4797343763D3}", "GetList", 0, nullptr,
         [](M& m) {
             tagKXLINKS r{};
             return m.getLinkList(accessPath, &r);
         }},
        {"setLink", "{D25485F0-5276-46EA-8563-4797343763D3}", "Set", 1, nullptr,
         [](M& m) {
             tagKXLINK r{};
             return m.setLink(accessPath, &r);
         }},
        {"insertLinkItem", "{6012936F-BD4D-42E5-8E84-034FD45D1F57}", "Insert", 1, "no index",
         [](M& m) {
             tagKXLINK_ITEM r{};
             return m.insertLinkItem(accessPath, &r);
         }},
        {"removeLinkItem", "{6012936F-BD4D-42E5-8E84-034FD45D1F57}", "Remove", 1, nullptr,
         [](M& m) { return m.removeLinkItem(accessPath); }},
        {"getLinkItemList", "{6012936F-BD4D-42E5-8E84-034FD45D1F57}", "GetList", 0, nullptr,
         [](M& m) {
             tagKXLINK_ITEMS r{};
             return m.getLinkItemList(accessPath, &r);
         }},
        {"insertPathLink", "{339233B3-FDF6-4C0B-B29C-6F077A8A36B3}", "Insert", 1, "index",
         [](M& m) {
             // The path links repeat the operations of the plain links with the same structures
             // under two other types, so the type column is what catches a mix-up.
             tagKXLINK r{};
             int i = 0;
             return m.insertPathLink(accessPath, &r, &i) && i == 41;
         }},
        {"removePathLink", "{339233B3-FDF6-4C0B-B29C-6F077A8A36B3}", "Remove", 1, nullptr,
         [](M& m) {
             tagKXLINK r{};
             return m.removePathLink(accessPath, &r);
         }},
        {"getPathLinkList", "{339233B3-FDF6-4C0B-B29C-6F077A8A36B3}", "GetList", 0, nullptr,
         [](M& m) {
             tagKXLINKS r{};
             return m.getPathLinkList(accessPath, &r);
         }},
        {"insertPathLinkItem", "{272FF7A5-8D6A-41CD-9270-45840DBF78F2}", "Insert", 1, "no index",
         [](M& m) {
             tagKXLINK_ITEM r{};
             return m.insertPathLinkItem(accessPath, &r);
         }},
        {"removePathLinkItem", "{272FF7A5-8D6A-41CD-9270-45840DBF78F2}", "Remove", 1, nullptr,
         [](M& m) { return m.removePathLinkItem(accessPath); }},
        {"getPathLinkItemList", "{272FF7A5-8D6A-41CD-9270-45840DBF78F2}", "GetList", 0, nullptr,
         [](M& m) {
             tagKXLINK_ITEMS r{};
             return m.getPathLinkItemList(accessPath, &r);
         }},
        {"insertCLink", "{C6292764-DCCE-42A9-A7A5-91BC4389542C}", "Insert", 1, "index",
         [](M& m) {
             tagKXLINK r{};
             int i = 0;
             return m.insertCLink(accessPath, &r, &i) && i == 41;
         }},
        {"removeCLink", "{C6292764-DCCE-42A9-A7A5-91BC4389542C}", "Remove", 1, nullptr,
         [](M& m) {
             tagKXLINK r{};
             return m.removeCLink(accessPath, &r);
         }},
        {"insertCptLink", "{A1506E66-0206-4BED-8803-866A10A414FC}", "Insert", 1, "index",
         [](M& m) {
             tagKXLINK r{};
             int i = 0;
             return m.insertCptLink(accessPath, &r, &i) && i == 41;
         }},
        {"removeCptLink", "{A1506E66-0206-4BED-8803-866A10A414FC}", "Remove", 1, nullptr,
         [](M& m) {
             tagKXLINK r{};
             return m.removeCptLink(accessPath, &r);
         }},
        {"setCptLink", "{A1506E66-0206-4BED-8803-866A10A414FC}", "Set", 1, nullptr,
         [](M& m) {
             // Uses the type of insertCptLink; setCptPathLink below takes the same record but
             // another type.
             tagKXLINK r{};
             return m.setCptLink(accessPath, &r);
         }},
        {"getCptLinkList", "{A1506E66-0206-4BED-8803-866A10A414FC}", "GetList", 0, nullptr,
         [](M& m) {
             tagKXLINKS r{};
             return m.getCptLinkList(accessPath, &r);
         }},
        {"insertCptLinkItem", "{1AC79807-37A3-4556-AEE7-AF9375896BCD}", "Insert", 1, "no index",
         [](M& m) {
             tagKXLINK_ITEM r{};
             return m.insertCptLinkItem(accessPath, &r);
         }},
        {"removeCptLinkItem", "{1AC79807-37A3-4556-AEE7-AF9375896BCD}", "Remove", 1, nullptr,
         [](M& m) { return m.removeCptLinkItem(accessPath); }},
        {"setCptPathLink", "{5E2AF193-5E26-41E6-8629-7B48CCA7C0F5}", "Set", 1, nullptr,
         [](M& m) {
             tagKXLINK r{};
             return m.setCptPathLink(accessPath, &r);
         }},
        {"getCptPathLinkList", "{5E2AF193-5E26-41E6-8629-7B48CCA7C0F5}", "GetList", 0, nullptr,
         [](M& m) {
             tagKXLINKS r{};
             return m.getCptPathLinkList(accessPath, &r);
         }},
        {"getCptPathLinkItemList", "{9D7C15E4-C0DD-483E-BE4A-BD976559774A}", "GetList", 0, nullptr,
         [](M& m) {
             // The items have a type of their own, apart from the list of component path links
             // above.
             tagKXLINK_ITEMS r{};
             return m.getCptPathLinkItemList(accessPath, &r);
         }},
        {"getDevState", "{BB4FE79D-1D9F-4997-BC4E-66D7288B41AA}", "Get", 0, nullptr,
         [](M& m) {
             DWORD r = 0;
             return m.getDevState(accessPath, &r);
         }},
    };
    return cases;
}

// Builds the three entries a member must leave behind. For insertLink they are "Begin1", "Insert"
// with the type, "p/q" and "index", then "End"; a read starts with "Begin0" and has no index part.
QStringList expectedCalls(const AccessCase& c)
{
    // Wrapped in QByteArray because comparing two const char pointers would compare addresses, not
    // text.
    const bool wholeProject = QByteArray(c.member) == "getAreaList" || QByteArray(c.member) == "getDevList";
    // With an empty path the line ends in a space, which is how the host writes it as well.
    QString call = QStringLiteral("%1 %2 %3").arg(c.op, c.type, wholeProject ? QString() : accessPath);
    if (c.index)
        call += QLatin1Char(' ') + QLatin1String(c.index);
    return {QStringLiteral("Begin%1").arg(c.mode), call, QStringLiteral("End")};
}

} // namespace

using DocAccess = EditorOnHost;

TEST_F(DocAccess, EveryMemberCallsItsTypeAndOperationInsideItsOwnTransaction)
{
    ASSERT_EQ(start(), S_OK);
    for (const AccessCase& c : accessCases()) {
        SCOPED_TRACE(c.member);
        // Drops what start() and the previous row recorded, so the comparison covers exactly one
        // member.
        host.calls.clear();
        EXPECT_TRUE(c.call(*mng()));
        // Compares the whole list in order, so an extra call, a missing end or a call outside the
        // brackets fails too.
        EXPECT_EQ(host.calls, expectedCalls(c));
    }
}

// A member whose transaction was refused has nothing to close. An end at this point could close a
// transaction that somebody else had opened.
TEST_F(DocAccess, ARefusedTransactionMakesNoCallAndEndsNothing)
{
    ASSERT_EQ(start(), S_OK);
    // Set after start(), so the editor itself comes up with transactions working.
    host.beginResult = E_FAIL;
    for (const AccessCase& c : accessCases()) {
        SCOPED_TRACE(c.member);
        host.calls.clear();
        EXPECT_FALSE(c.call(*mng()));
        // The refused begin is the whole record: neither the event-list call nor an end may follow
        // it.
        EXPECT_EQ(host.calls, QStringList{QStringLiteral("Begin%1").arg(c.mode)});
    }
    host.calls.clear();
    tagKXPRM prm{};
    // Not in the table because its bracket is optional; asked for one, it must obey a refusal like
    // the others.
    mng()->setPrm(accessPath, &prm, true);
    EXPECT_EQ(host.calls, QStringList{"Begin1"});
}

TEST_F(DocAccess, TheOptionalBracketAndTheExactResult)
{
    ASSERT_EQ(start(), S_OK);
    tagKXPRM prm{};
    tagKXCPT_PRESET preset{};
    const QString prmSet = "Set {9C355F33-02E1-4979-B376-64F198BC5368} p/q";
    // A library preset has a type different from the one setCptPreset writes.
    const QString presetSet = "Set {EA7F647F-7F64-4832-B762-553EDB9E9AC9} p/q";
    // The last argument decides whether the member opens its own transaction. With false the bare
    // Set is expected, for a caller that already holds one.
    struct {
        std::function<void()> call;
        QStringList calls;
    } const optional[] = {
        {[&] { mng()->setPrm(accessPath, &prm, true); }, {"Begin1", prmSet, "End"}},
        {[&] { mng()->setPrm(accessPath, &prm, false); }, {prmSet}},
        {[&] { mng()->setLibCptPreset(accessPath, &preset, true); }, {"Begin1", presetSet, "End"}},
        {[&] { mng()->setLibCptPreset(accessPath, &preset, false); }, {presetSet}},
    };
    for (const auto& c : optional) {
        host.calls.clear();
        c.call();
        EXPECT_EQ(host.calls, c.calls);
    }

    // A preset that differs is a success code, but not a match.
    host.getResult = S_FALSE;
    EXPECT_FALSE(mng()->cmpCptPreset(accessPath, &preset));
    tagKXDEV dev{};
    // The host still answers S_FALSE here. An ordinary read counts any success code, whereas the
    // comparison above needs exactly S_OK.
    EXPECT_TRUE(mng()->getDev(accessPath, &dev));
    host.getResult = E_FAIL;
    EXPECT_FALSE(mng()->cmpCptPreset(accessPath, &preset));
}

// The current selection is read before it is written back, so a failed read must prevent the
// write; otherwise a half-filled record would reach the document.
TEST_F(DocAccess, CurrentAmplifierIsWrittenOnlyWhenBothRecordsAreRead)
{
    ASSERT_EQ(start(), S_OK);
    host.calls.clear();
    EXPECT_TRUE(mng()->setCurAmp(accessPath));
    // Joining the matches makes a second Set visible as well: the text would then hold a semicolon
    // and differ.
    EXPECT_EQ(host.calls.filter("Set").join(';'), "Set {9FAECFC0-D809-4FD5-940D-E221DDC2F510} p/q");

    host.calls.clear();
    host.getResult = E_FAIL;
    EXPECT_FALSE(mng()->setCurAmp(accessPath));
    EXPECT_TRUE(host.calls.filter("Set").isEmpty());
    // The first failed read ends the work; the second record is not asked for.
    EXPECT_EQ(host.calls.filter("Get").size(), 1);
}

TEST_F(DocAccess, MeterPreferenceGoesToTheDocumentAndTheCopyFollowsTheList)
{
    host.preferenceLists.insert(
        "{AB6177CB-D56C-4984-A6CE-6BD09ED9437E}",
        {{"{37F52B1C-C180-4578-8C9B-7DCCAE662D6F}", 0}, {"{E8BE62B5-2178-4735-8DDA-7A7A0073F393}", 1}});
    ASSERT_EQ(start(), S_OK);
    // Starts as true while the list holds 0, so the false below shows that the call really wrote
    // it.
    bool on = true;
    EXPECT_TRUE(mng()->loadPrefFlag1(on));
    EXPECT_FALSE(on);
    EXPECT_FALSE(mng()->prefFlag1());
    // Comes from the second entry of the same list, whose value is 1.
    EXPECT_TRUE(mng()->peakHold());

    host.calls.clear();
    EXPECT_TRUE(mng()->setPrefFlag1(true));
    EXPECT_EQ(host.calls, QStringList{"SetValue {C5933050-B9B9-4229-BB13-B11986A9801B} "
                                      "{37F52B1C-C180-4578-8C9B-7DCCAE662D6F}"});
    // Setting the flag sends it to the document and leaves the manager's copy alone. The copy
    // still holds the 0 read from the list earlier.
    EXPECT_FALSE(mng()->prefFlag1());
}

TEST_F(DocAccess, PeakHoldResetSendsTheDeviceListWheneverItIsRead)
{
    RecordingTranslator translator;
    host.translator = &translator;
    // The handler below captures these two by reference, so changing them between the calls steers
    // what the host answers next.
    ULONG devices = 0;
    bool readable = true;
    host.onGetList = [&](const GUID& type, const QString&, void* out) {
        if (type != DocGuid::Device || !readable)
            return E_FAIL;
        auto* list = static_cast<tagKXDEVS*>(out);
        list->count = devices;
        // The array comes from CoTaskMemAlloc because it passes to the caller. Zeroing it leaves
        // no wild string pointers in the records; an empty list has a null pointer.
        list->items = devices ? static_cast<tagKXDEV*>(CoTaskMemAlloc(devices * sizeof(tagKXDEV))) : nullptr;
        if (list->items)
            std::memset(static_cast<void*>(list->items), 0, devices * sizeof(tagKXDEV));
        return S_OK;
    };
    ASSERT_EQ(start(), S_OK);
    // The record size fills the first placeholder now and the device count fills the other one
    // below. The two spaces enclose an empty path.
    const QString request =
        QStringLiteral("Request {C91528E4-ECA0-4387-B3C2-DEB7A0BDFE41}  %1 %2").arg(kxDevRecordSize);
    devices = 2;
    mng()->resetPeakHold();
    // An empty list is still a list that was read, so a request with count 0 goes out.
    devices = 0;
    mng()->resetPeakHold();
    readable = false;
    mng()->resetPeakHold();
    // Three resets but two requests: the one whose device list could not be read sends nothing.
    EXPECT_EQ(translator.calls, (QStringList{request.arg(2), request.arg(0)}));
    EXPECT_EQ(translator.refs(), 1u) << "every reference taken came back";
}

// ---- against the document ------------------------------------------------------------------------

class EditorOnShippedDocument : public EditorOnDocument {
protected:
    void SetUp() override
    {
        EditorOnDocument::SetUp();
        // Registered before the document is created, which relies on the server being found.
        registerServer(TARNEL_DOC_SERVER);
        createDocumentAndEditor();
    }
};

TEST_F(EditorOnShippedDocument, AdvisesOnTheDocumentAndLeavesNothingBehind)
{
    ASSERT_EQ(editor->Initialize(init.get()), S_OK);
    // Kept in a local because Uninitialize sets the editor's own cookie back to 0, and the last
    // check needs the old number.
    const DWORD cookie = editorObject->cookie();
    EXPECT_NE(cookie, 0u);
    ASSERT_NE(editorObject->manager(), nullptr);
    // S_FALSE is the answer for an unchanged object: starting up must not mark the editor as
    // modified.
    EXPECT_EQ(editor.query<IPersistStream>()->IsDirty(), S_FALSE);

    EXPECT_EQ(editor->Uninitialize(), S_OK);
    EXPECT_EQ(editorObject->cookie(), 0u);
    EXPECT_EQ(editorObject->manager(), nullptr);
    // The document no longer knows the sink.
    EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
}

// The end-of-update event is the visible sign that a transaction was closed, so its presence in
// the sink shows which writes brought their own bracket.
TEST_F(EditorOnShippedDocument, OnlyABracketedWriteEndsWithTheEndOfUpdate)
{
    ASSERT_EQ(editor->Initialize(init.get()), S_OK);
    CKXEditorMngCore* mng = editorObject->manager();
    ASSERT_NE(mng, nullptr);
    const QString endOfUpdate = "{945061EC-2FA3-4364-823D-AF9FE926E4C7}";
    const QString device = "{11111111-2222-3333-4444-555555555555}/{66666666-7777-8888-9999-AAAAAAAAAAAA}";

    tagKXSOLO solo{1, 0};
    // Cleared after the start-up, whose own events would otherwise count.
    sink1.notes.clear();
    mng->setSolo(device, &solo);
    EXPECT_TRUE(sink1.events().contains(endOfUpdate));

    tagKXPRM prm{};
    // Cleared once for both writes: none after the first and exactly one after the second means
    // the event belongs to the bracketed write.
    sink1.notes.clear();
    mng->setPrm(device + "/0/0/0/0/0/0", &prm, false);
    EXPECT_FALSE(sink1.events().contains(endOfUpdate));
    mng->setPrm(device + "/0/0/0/0/0/0", &prm, true);
    EXPECT_EQ(sink1.events().count(endOfUpdate), 1);

    // A member inside the caller's transaction leaves that transaction open.
    ASSERT_EQ(list->BeginUpdate(1), S_OK);
    tagKXDEV dev{};
    EXPECT_FALSE(mng->getDev(device, &dev));
    // Had getDev closed the caller's transaction, there would be nothing left to end here.
    EXPECT_EQ(list->EndUpdate(), S_OK);
}

TEST_F(DocAccess, CalibrationCommandsGoToTheTranslatorWhenThereIsOne)
{
    RecordingTranslator translator;
    ASSERT_EQ(start(), S_OK);
    // Without a translator the command fails. The one set below, after start(), is still found, so
    // the manager asks the host at the time of the call.
    EXPECT_FALSE(mng()->startCalibration(accessPath, false, true));

    host.translator = &translator;
    // From here on this name hides the fixture's start(), which has to be called before it.
    const QString start = "Request {E81DE9BB-5B9B-4898-96A8-3F7B98C63347} p/q 4 ";
    const QString stop = "Request {E6B20AE1-4953-4599-A218-2A141686E3E1} p/q 4 ";
    // The start argument picks the request type, and the option arrives reversed as the last
    // number: false sends 1, true sends 0.
    const struct {
        bool option;
        bool start;
        QString call;
    } cases[] = {
        {false, true, start + "1"},
        {true, true, start + "0"},
        {false, false, stop + "1"},
        {true, false, stop + "0"},
    };
    for (const auto& c : cases) {
        translator.calls.clear();
        EXPECT_TRUE(mng()->startCalibration(accessPath, c.option, c.start));
        EXPECT_EQ(translator.calls, QStringList{c.call});
    }
    // A failed request must come back as false, and the reference count below shows that the
    // translator is released on this way out too.
    translator.result = E_FAIL;
    EXPECT_FALSE(mng()->startCalibration(accessPath, false, true));
    EXPECT_EQ(translator.refs(), 1u);
}
