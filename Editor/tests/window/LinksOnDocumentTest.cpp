// The link manager on the shipped document through the editor manager, with a
// recording link window: the link events the document's own notifications
// become, the editable state, the window geometry kept as a project
// preference, the document services, and the component restrictions of
// descriptions the test authors.

#include "CptLinkMng.h"
#include "ListFixture.h"
#include "PrmLinkMng.h"
#include "RecordingLinkDialog.h"
#include "WindowDocFixture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>

#include <functional>

namespace {

const QString kLinkDev = QStringLiteral("{D0000000-0000-4000-8000-000000000021}");
const QString kNoDescDev = QStringLiteral("{D0000000-0000-4000-8000-000000000022}");
const QString kOutsideDev = QStringLiteral("{D0000000-0000-4000-8000-000000000023}");
constexpr DWORD kOn = 0x8000;

// A model on the list fixture's database whose first component limits its
// links (0x400 no absolute link, 0x100 keep offset stays on) and whose second
// gives no limit; the first element of the first component has a label on
// its first row.
const char kLinkModel[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<DeviceDescription>
 <Dev model="LinkModel" version="V1.0" type="Slave" ch="2" ui_type="2" series="GRx"/>
 <Mems>
  <Mem id="1" storage="scn" role="1" alert="0" linkmax="16" label="Amp Control" safe="0">
   <Cpt type="built_in" db="ListFixture" cpt="Fixture Channel" label="Input" library="0" link="1280" uid="1"/>
   <Cpt type="built_in" db="ListFixture" cpt="Fixture Channel" label="Output" library="0" uid="2"/>
   <ElmName elm="1/1/0/0" name="Main"/>
  </Mem>
 </Mems>
</DeviceDescription>
)";

class LinksOnDocument : public WindowDocFixture {
protected:
    void SetUp() override
    {
        DocServerFixture::SetUp();
        prepare();
        QString error;
        ASSERT_TRUE(ListFixture::install(dir.filePath("app"), error)) << error.toStdString();
        writeFile(dir.filePath("app") + "/Devices/LinkModel", kLinkModel);
        startDocument();
        links()->setDialogFactory([this](CPrmLinkMng*) {
            auto made = std::make_unique<RecordingLinkDialog>();
            dialog = made.get();
            return made;
        });
    }
    // The area with the two fixture amplifiers and the authored model in it.
    void addProject()
    {
        ListProject project(list.get());
        ASSERT_EQ(project.addArea(kDocArea, "Hall"), S_OK);
        ASSERT_EQ(project.addDevice(kFormDev1, kDocArea, "Rack A", "TestAmp"), S_OK);
        ASSERT_EQ(project.addDevice(kFormDev2, kDocArea, "Rack B", "TestAmp"), S_OK);
        ASSERT_EQ(project.addDevice(kLinkDev, kDocArea, "Rack C", "LinkModel"), S_OK);
    }
    CPrmLinkMng* links() const { return mng->linkManager(); }
    QStringList delivered() { return deliveredTo(links(), dialog); }
    // A new local link of the memory with the gain as its member.
    QString newLocalLink(const QString& device)
    {
        const QString memory = ampOf(device) + "/1";
        tagKXLINK link{};
        link.type = 1;
        int number = 0;
        EXPECT_TRUE(mng->insertLink(memory, &link, &number));
        tagKXLINK_ITEM gain{};
        stringToGuid(device, gain.device);
        gain.mem = 1;
        gain.prm = kGain;
        const QString path = memory + "/" + QString::number(number);
        EXPECT_TRUE(mng->insertLinkItem(path, &gain));
        return path;
    }

    RecordingLinkDialog* dialog = nullptr;
};

} // namespace

// A link written before the window exists posts nothing; the window then
// reads it as the document holds it. Once the window exists each of the
// document's link notifications reaches its window operation, local links
// with the record read again at their own path.
TEST_F(LinksOnDocument, TheDocumentsLinkNotificationsReachTheWindow)
{
    addProject();
    const QString local = newLocalLink(kFormDev1);
    ASSERT_TRUE(links()->setPrmLinkOn(local, true, true, nullptr));
    EXPECT_EQ(delivered(), QStringList());
    EXPECT_EQ(dialog, nullptr);
    links()->showLinkDialog(true);
    ASSERT_NE(dialog, nullptr);
    delivered();
    KXLinkData memoryLinks;
    ASSERT_TRUE(links()->getLocalLinks(kFormDev1, kxNullGuidText, 1, memoryLinks));
    ASSERT_EQ(memoryLinks.count(), 1u);
    EXPECT_TRUE(memoryLinks.items()[0].flags & kOn) << "the window reads the link as it is now";

    // A global component link of the two amplifiers' components, and a local
    // one of two cards of the second amplifier.
    CWidgetMng* window = openPanel("GroupGainPanel.ui");
    CCptLinkMng(window, mng, kDocArea, ampOf(kFormDev1) + "/1/1", true).addToLink(0, false);
    CCptLinkMng(window, mng, kDocArea, ampOf(kFormDev2) + "/1/1", true).addToLink(1, false);
    const QString cards = ampOf(kFormDev2) + "/17";
    CCptLinkMng(window, mng, kDocArea, cards + "/2", true).addToLink(0, true);
    delivered();
    KXLinkData rows;
    ASSERT_TRUE(links()->getGCLinkRecords(kDocArea, 1, rows));
    ASSERT_GT(rows.count(), 0u);
    const int globalRow = int(rows.items()[0].id);
    KXLinkData cardLinks;
    ASSERT_TRUE(links()->getLCLinkRecords(kFormDev2, kxNullGuidText, 17, cardLinks));
    int cardRow = -1;
    for (ULONG i = 0; i < cardLinks.count() && cardRow < 0; ++i) {
        if (cardLinks.items()[i].cLinkId == 1)
            cardRow = int(cardLinks.items()[i].id);
    }
    ASSERT_GE(cardRow, 0);

    const struct {
        const char* what;
        std::function<bool()> write;
        QString call;
    } cases[] = {
        {"local link off", [&] { return links()->setPrmLinkOn(local, false, true, nullptr); },
         "updateLPLink " + local + " "},
        {"global component link", [&] { return links()->setCptLinkMode(kDocArea + "/1", 0x80008000, false, nullptr); },
         "updateGCLink " + kDocArea + "/1"},
        {"row of a global component link",
         [&] { return links()->setCptRowOn(kDocArea, 1, globalRow, true, false, nullptr); },
         QStringLiteral("updateGCLink %1/1/%2").arg(kDocArea).arg(globalRow)},
        {"row of a local component link", [&] { return links()->setCptRowOn(cards, 1, cardRow, false, true, nullptr); },
         QStringLiteral("updateLCLink %1/1/%2").arg(cards).arg(cardRow)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.write());
        const QStringList calls = delivered();
        EXPECT_FALSE(calls.filter(c.call).isEmpty()) << calls.join(" | ").toStdString();
    }
}

// The document's device state of 2 makes the window read-only whatever the
// user's rights; another state leaves it to the rights.
TEST_F(LinksOnDocument, ADeviceStateOfTwoMakesTheWindowReadOnly)
{
    addProject();
    selectArea(kDocArea);
    links()->showLinkDialog(true);
    const QStringList first = delivered().filter("setEditable");
    ASSERT_EQ(first.size(), 1);
    const QString allowed = first.first();
    setAmpState(kFormDev1, 2);
    EXPECT_EQ(delivered(), QStringList{"setEditable 0"});
    setAmpState(kFormDev1, 1);
    EXPECT_EQ(delivered(), QStringList{allowed});
    links()->showLinkDialog(true);
    EXPECT_EQ(delivered(), QStringList{allowed}) << "shown again, the state is computed again";
}

// An editor window that has bound its controls to parameters has the link
// window show its page again, which marks the selected link's members.
TEST_F(LinksOnDocument, AWindowThatBindsItsControlsHasTheLinkPageShownAgain)
{
    addProject();
    openPanel("GroupGainPanel.ui");
    EXPECT_EQ(dialog, nullptr) << "no link window is made for it";
    links()->showLinkDialog(true);
    delivered();
    CWidgetMng* window = openPanel("GroupGainPanel.ui");
    ASSERT_NE(window->formWidget(), nullptr);
    EXPECT_TRUE(delivered().contains("reselectCurrentPage"));
}

TEST_F(LinksOnDocument, TheWindowGeometryIsAProjectPreferencePlacedOnTheScreen)
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const int w = screen.width();
    const int h = screen.height();
    const struct {
        QString saved;
        QRect placed;
    } cases[] = {
        {"10/20/300/200", QRect(10, 20, 300, 200)},
        {"10/20/300/200/7/8", QRect(10, 20, 300, 200)},
        {"-30/-40/300/200", QRect(0, 0, 300, 200)},
        {QStringLiteral("%1/%2/300/200").arg(w - 100).arg(h - 50), QRect(w - 300, h - 200, 300, 200)},
        {QStringLiteral("50/60/%1/%2").arg(w + 400).arg(h + 300), QRect(0, 0, w, h)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved.toStdString());
        ASSERT_TRUE(mng->storeLinkDialogGeometry(c.saved));
        links()->restoreDialogGeometry();
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->widget.isVisible());
        EXPECT_EQ(dialog->widget.geometry(), c.placed);
    }
    dialog->widget.setGeometry(QRect(30, 40, 320, 210));
    links()->saveDialogGeometry();
    EXPECT_EQ(mng->linkDialogGeometry(), "30/40/320/210");
}

TEST_F(LinksOnDocument, ServicesReadAndWriteTheDocumentsLinks)
{
    addProject();
    selectArea(kDocArea);
    EXPECT_EQ(links()->currentAreaId().toUpper(), kDocArea) << "the current state's area";

    // Names and ranges of the authored model's members.
    EXPECT_EQ(links()->cptName(kLinkDev, kxNullGuidText, 1, 2), "Output");
    EXPECT_EQ(links()->elementName(kLinkDev, kxNullGuidText, 1, 1, 1, 0, 0), "Main") << "the memory's label";
    EXPECT_EQ(links()->elementName(kLinkDev, kxNullGuidText, 1, 1, 1, 1, 0), "Gain") << "the element's name";
    EXPECT_EQ(links()->elementName(kLinkDev, kxNullGuidText, 1, 9, 1, 0, 0), QString());
    const KXPRM_ID level = ListFixture::prmId(1, 1, 0, 0, 1);
    const KXPRM_ID muted = ListFixture::prmId(1, 1, 0, 0, 3);
    EXPECT_EQ(links()->prmName(kLinkDev, kxNullGuidText, 1, level), "Level");
    const PrmRangeTexts range = links()->prmRangeTexts(kLinkDev, kxNullGuidText, 1, level);
    EXPECT_EQ(range.first + ".." + range.second, "0..100");
    EXPECT_FALSE(range.twoState);
    EXPECT_TRUE(links()->prmRangeTexts(kLinkDev, kxNullGuidText, 1, muted).twoState);
    EXPECT_TRUE(links()->prmName(kLinkDev, kxNullGuidText, 9, level).isNull());

    // A global link switched on with its source, then taken apart.
    tagKXLINK_ITEM source{};
    stringToGuid(kFormDev1, source.device);
    source.mem = 1;
    source.prm = kGain;
    tagKXLINK link{};
    int number = 0;
    ASSERT_TRUE(mng->insertPathLink(kDocArea, &link, &number));
    const QString global = kDocArea + "/" + QString::number(number);
    const QString member = global + "/" + CKXEditorMngCore::linkItemToPath(source);
    ASSERT_TRUE(mng->insertPathLinkItem(member, &source));
    ASSERT_TRUE(links()->setPrmLinkOn(global, true, false, &source));
    KXLinkData globals;
    ASSERT_TRUE(links()->getGPLinks(kDocArea, globals));
    ASSERT_EQ(globals.count(), 1u);
    EXPECT_TRUE(globals.items()[0].flags & kOn);
    KXLinkItemData members;
    ASSERT_TRUE(links()->getGPLinkItems(kDocArea, number, members));
    EXPECT_EQ(members.count(), 1u);
    ASSERT_TRUE(links()->removePrmLinkItem(member, false));
    KXLinkItemData left;
    ASSERT_TRUE(links()->getGPLinkItems(kDocArea, number, left));
    EXPECT_EQ(left.count(), 0u);
    ASSERT_TRUE(links()->removePrmLink(global, globals.items()[0], false));
    KXLinkData none;
    links()->getGPLinks(kDocArea, none);
    EXPECT_EQ(none.count(), 0u);
}

// A component of a local component link leaves it at the link's path; the
// other component stays.
TEST_F(LinksOnDocument, AComponentLeavesItsLocalComponentLink)
{
    addProject();
    CWidgetMng* window = openPanel("GroupGainPanel.ui");
    const QString cards = ampOf(kFormDev2) + "/17";
    CCptLinkMng(window, mng, kDocArea, cards + "/2", true).addToLink(0, true);
    CCptLinkMng(window, mng, kDocArea, cards + "/3", true).addToLink(1, true);
    const auto components = [&] {
        QSet<int> found;
        KXLinkData rows;
        EXPECT_TRUE(links()->getLCLinkRecords(kFormDev2, kxNullGuidText, 17, rows));
        for (ULONG i = 0; i < rows.count(); ++i) {
            KXLinkItemData items;
            if (rows.items()[i].cLinkId == 1
                && links()->getLCLinkRecordItems(kFormDev2, kxNullGuidText, 17, int(rows.items()[i].id), items)) {
                for (ULONG k = 0; k < items.count(); ++k)
                    found << items.items()[k].prm.cpt;
            }
        }
        return found;
    };
    ASSERT_EQ(components(), (QSet<int>{2, 3}));
    ASSERT_TRUE(links()->removeCptLinkCpt(cards + "/1/3", true));
    EXPECT_EQ(components(), QSet<int>{2});
    EXPECT_FALSE(links()->removeCptLinkCpt(cards + "/1", true)) << "a short path reads nothing past its end";
}

// The "link" attributes of the authored description, read once per device:
// the description may go once read.
TEST_F(LinksOnDocument, ComponentRestrictionsComeFromTheDevicesDescription)
{
    addProject();
    ListProject project(list.get());
    ASSERT_EQ(project.addDevice(kNoDescDev, kDocArea, "Bare", ""), S_OK);
    // The document may refuse such a name; either way the device has no
    // description to read.
    (void)project.addDevice(kOutsideDev, kDocArea, "Outside", "../Devices/LinkModel");
    const struct {
        QString device;
        int component;
        int restrictions;
    } cases[] = {
        {kLinkDev, 1, 0x400 | 0x100}, {kLinkDev, 2, 0}, {kLinkDev, 9, 0}, {kNoDescDev, 1, -1}, {kOutsideDev, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.device.toStdString() << " " << c.component);
        EXPECT_EQ(links()->cptRestrictions(c.device, 1, c.component), c.restrictions);
    }
    ASSERT_TRUE(QFile::remove(dir.filePath("app") + "/Devices/LinkModel"));
    EXPECT_EQ(links()->cptRestrictions(kLinkDev, 1, 1), 0x500) << "the description is not read again";
}
