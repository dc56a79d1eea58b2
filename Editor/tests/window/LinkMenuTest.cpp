// The context menu of editor windows on the shipped document, the parameter
// link submenu it offers, joining links from it, the link frames, and the
// editors and requests the window's controls open.

#include "WindowDocFixture.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QTimer>

#include <cstring>
#include <functional>

// A graph stands in for the plug-in's graph classes: a frame it never gets,
// a member it never becomes through the selection.
class KXEGraphProbe : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress MEMBER address)
    Q_PROPERTY(bool drawPrmLinkFrame MEMBER frame)

public:
    using QWidget::QWidget;
    QString address;
    // Held as a plain member so a test can read it without the property system. It starts false,
    // so a true value means that the window has set drawPrmLinkFrame on the graph.
    bool frame = false;
};

// The plug-in builds no placard yet: one that shows a parameter's name.
class KXEPlacard : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress MEMBER address)

public:
    using QWidget::QWidget;
    QString address;
};

// A button that asks for an editor, as the plug-in's do.
class LinkButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress MEMBER address)

public:
    using QWidget::QWidget;
    QString address;
signals:
    // Connected by its SIGNAL text in the last test, so the name and both QString parameters must
    // keep matching the slot's text; a mismatch shows up at run time, not when building.
    void openLinkEditor(QString kind, QString path);
};

// The plug-in builds no library name control yet.
class KXELibraryName : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress MEMBER address)

public:
    using QWidget::QWidget;
    QString address;
};

namespace {

// Three faders on the level of channels 0 to 2 (equal ranges), a number box
// on the mute of channel 0 (another range), a placard on the level, a fader
// on an internal parameter.
const char* const kLinkPanel = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>LinkPanel</class>
 <comment>0={D0000000-0000-4000-8000-000000000001}/{00000000-0000-0000-0000-000000000000}/1/1
3={D0000000-0000-4000-8000-000000000002}/{00000000-0000-0000-0000-000000000000}/1/1
4={D0000000-0000-4000-8000-000000000001}/{00000000-0000-0000-0000-000000000000}/2/1
5={D0000000-0000-4000-8000-000000000001}/{00000000-0000-0000-0000-000000000000}/2</comment>
 <widget class="QWidget" name="LinkPanel">
  <property name="geometry"><rect><x>0</x><y>0</y><width>400</width><height>200</height></rect></property>
  <widget class="KXEFader" name="f0">
   <property name="geometry"><rect><x>10</x><y>10</y><width>30</width><height>150</height></rect></property>
   <property name="namedAddress"><string>_0_5_0_0_1_</string></property>
  </widget>
  <widget class="KXEFader" name="f1">
   <property name="geometry"><rect><x>50</x><y>10</y><width>30</width><height>150</height></rect></property>
   <property name="namedAddress"><string>_0_5_1_0_1_</string></property>
  </widget>
  <widget class="KXEFader" name="f2">
   <property name="geometry"><rect><x>90</x><y>10</y><width>30</width><height>150</height></rect></property>
   <property name="namedAddress"><string>_0_5_2_0_1_</string></property>
  </widget>
  <widget class="KXEFader" name="same">
   <property name="geometry"><rect><x>130</x><y>10</y><width>30</width><height>150</height></rect></property>
   <property name="namedAddress"><string>_0_5_0_0_1_</string></property>
  </widget>
  <widget class="KXENumberBox" name="mute">
   <property name="geometry"><rect><x>200</x><y>10</y><width>48</width><height>16</height></rect></property>
   <property name="namedAddress"><string>_0_5_0_0_3_</string></property>
  </widget>
  <widget class="KXEFader" name="hidden">
   <property name="geometry"><rect><x>260</x><y>10</y><width>30</width><height>150</height></rect></property>
   <property name="namedAddress"><string>_0_5_0_0_5_</string></property>
  </widget>
 </widget>
</ui>
)";

// These ids are what the panel's addresses resolve to. "_0_5_1_0_1_" takes key 0, whose path in
// the form's comment ends in memory 1, component 1. That component becomes the first number and 5,
// 1, 0, 1 follow from the address, which gives kLevel[1]. The last number is the index, 0 when the
// address names none.
const KXPRM_ID kLevel[3] = {{1, 5, 0, 0, 1, 0, 0}, {1, 5, 1, 0, 1, 0, 0}, {1, 5, 2, 0, 1, 0, 0}};
const KXPRM_ID kMute{1, 5, 0, 0, 3, 0, 0};
const KXPRM_ID kLevel3{1, 5, 3, 0, 1, 0, 0};
// The first test asserts that this parameter's name begins with an underscore, which is what marks
// it as internal for these cases.
const KXPRM_ID kHidden{1, 5, 0, 0, 5, 0, 0};

// What a menu offered: "<submenu>/<text>" by item number, with " -" for a
// disabled and " +" for a checked entry; and the entry chosen.
struct MenuProbe {
    // Keyed by the number in the action's data, so if two entries carried the same number the
    // later one would replace the earlier. The texts list beside it keeps every numbered entry in
    // menu order, which the order checks need.
    QMap<int, QString> entries;
    QStringList texts;
    // No entry is expected to carry -1, so this default makes the runner return null, as when the
    // user closes the menu without choosing.
    int choose = -1;
    bool shown = false;

    // The returned function keeps the address of this probe, so the probe must stay in place for
    // as long as a window can still open a menu with it. Each run clears the previous results
    // first, so entries and texts describe the latest menu alone.
    CWidgetMng::MenuRunner runner()
    {
        return [this](QMenu* menu, const QPoint&) {
            entries.clear();
            texts.clear();
            shown = true;
            QAction* pick = nullptr;
            walk(menu, QString(), pick);
            return pick;
        };
    }
    // Goes depth first through the submenus, adding each title to the prefix. The choice comes
    // back through the pick reference, so a match deep inside a submenu reaches the runner. A
    // disabled entry can be picked too; the rights test relies on that to show that choosing it
    // has no effect.
    void walk(QMenu* menu, const QString& prefix, QAction*& pick)
    {
        for (QAction* action : menu->actions()) {
            if (action->menu()) {
                walk(action->menu(), prefix + action->menu()->title() + "/", pick);
                continue;
            }
            // Actions without a number, such as separators, are left out, so positions in texts
            // count numbered entries and not menu rows.
            if (!action->data().isValid())
                continue;
            const int id = action->data().toInt();
            QString text = prefix + action->text();
            // The disabled mark is added before the checked mark, so an entry that is both reads
            // "Levels - +". The expected texts depend on this order.
            if (!action->isEnabled())
                text += " -";
            if (action->isChecked())
                text += " +";
            entries.insert(id, text);
            texts << text;
            if (id == choose)
                pick = action;
        }
    }
};

// Gives each test a running document with two devices in one area and an open panel window built
// from kLinkPanel. Tests send a right click through rightClick(), the window hands its menu to the
// probe instead of showing it, and the checks then read what the probe recorded or ask the
// document through mng. Setup changes the amplifier model before the document starts, which is
// what gives memory 1 and memory 2 their different link restrictions.
class LinkMenu : public WindowDocFixture {
protected:
    void SetUp() override
    {
        // The setup steps are run one by one here, because the model file has to be edited after
        // prepare() and before startDocument().
        DocServerFixture::SetUp();
        prepare();
        // The amplifier's memory 1 lets its parameters join local links.
        const QString model = dir.filePath("app") + "/Devices/TestAmp";
        QFile file(model);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        // The search text has to match the model file character for character, since replace()
        // leaves the data as it is when nothing matches. The expected flags 0 for memory 1 and 5
        // or 4 for memory 2 depend on both replacements.
        text.replace(R"(label="Amp" library="0" link="1")", R"(label="Amp" library="0" link="0")");
        // Memory 2 keeps its components out of local links, but for the
        // level of channel 0.
        text.replace(R"(label="Out" library="0" link="1" uid="1"/>)",
                     R"(label="Out" library="0" link="5" uid="1"/><PrmLink prm="1/5/0/0/1/0" link="1"/>)");
        writeFile(model, text);
        startDocument();
        addArea(kDocArea);
        for (const QString& device : {kFormDev1, kFormDev2})
            ASSERT_EQ(insertDevice(device, kDocArea), S_OK);
        giveAdminRole(kDocArea, 1);
        // Role 1 starts with every rights bit set, so a test that needs a missing right takes away
        // a single bit from here.
        setRoleRights(1, 0xFFFFFFFF);
        selectArea(kDocArea);
        // The form has to be on disk before the window is built; the check after it confirms that
        // the window found and loaded it.
        writeFile(panelFile(), kLinkPanel);
        panel = openPanelWindow();
        ASSERT_NE(panel->formWidget(), nullptr);
        panel->setMenuRunner(probe.runner());
        // Dialogs sent to this runner are counted and answered with 0, the value of
        // QDialog::Rejected, so none of them can block a test. Tests that expect a clean join
        // check that the count is still 0.
        panel->setModalRunner([this](QDialog*) {
            ++warnings;
            return 0;
        });
    }
    // Googletest calls this even when a test stopped at a failed ASSERT, so edit mode and the
    // admin password are put back on that way out too. Both calls need mng, hence they come before
    // the base class takes its own part down.
    void TearDown() override
    {
        mng->setEditMode(false);
        setAdminPassword(QString());
        WindowDocFixture::TearDown();
    }
    QString panelFile() const { return mng->dataFolder() + "/UI/CCPanel/" + kDocPanel + ".ui"; }
    // The window belongs to the windows list and the returned pointer is a plain view of it. The
    // label is COM memory allocated for the record, so it is freed here, and not before the
    // constructor that is given the record has returned.
    CWidgetMng* openPanelWindow()
    {
        tagKXCCPANEL record{};
        stringToGuid(kDocPanel, record.id);
        record.label = toWideString(QStringLiteral("Desk"));
        windows.push_back(std::make_unique<CWidgetMng>(mng, kDocArea + "/" + kDocPanel, record, EDITOR_CCPANEL));
        CoTaskMemFree(record.label);
        return windows.back().get();
    }
    static QString mem() { return ampOf(kFormDev1) + "/1"; }
    // Members built here belong to memory 1 of the first device, the same memory mem() names. The
    // remaining fields stay zero through the empty initialiser.
    static tagKXLINK_ITEM item(const KXPRM_ID& id)
    {
        tagKXLINK_ITEM member{};
        stringToGuid(kFormDev1, member.device);
        member.mem = 1;
        member.prm = id;
        return member;
    }
    // A local link of the memory with the members; its number.
    int localLink(std::initializer_list<KXPRM_ID> members, const QString& name = QString())
    {
        KXLinkInfo link;
        // Type 1 goes with the local links here; firstMemberFlag() asks for its link with the same
        // type.
        link.record()->type = 1;
        link.record()->label = toWideString(name);
        // The document picks the number and hands it back, and members can be added only under the
        // path that ends in it. Failures are reported with EXPECT because ASSERT can't be used in
        // a function that returns a value.
        int number = 0;
        EXPECT_TRUE(mng->insertLink(mem(), link.record(), &number));
        for (const KXPRM_ID& id : members) {
            const tagKXLINK_ITEM member = item(id);
            EXPECT_TRUE(mng->insertLinkItem(mem() + "/" + QString::number(number), &member));
        }
        return number;
    }
    QStringList localMembers(int number)
    {
        KXLinkItemData items;
        // A failed read gives a marker that equals no list of ids, so it can't pass for a link
        // without members.
        if (!mng->getLinkItemList(mem() + "/" + QString::number(number), items.list()))
            return {"<unread>"};
        QStringList ids;
        for (ULONG i = 0; i < items.count(); ++i)
            ids << prmIdToString(items.items()[i].prm);
        return ids;
    }
    QList<DWORD> localNumbers()
    {
        // Keeps the order in which the document lists the links. The Add Group test takes the last
        // number as the new link's.
        KXLinkData links;
        EXPECT_TRUE(mng->getLinkList(mem(), links.list()));
        QList<DWORD> numbers;
        for (ULONG i = 0; i < links.count(); ++i)
            numbers << links.items()[i].id;
        return numbers;
    }
    // Bit 15 of the link's flag word, read through its mask.
    bool firstMemberFlag(int number)
    {
        KXLinkInfo link;
        link.record()->id = DWORD(number);
        link.record()->type = 1;
        // The mask sits in the upper half of the word: bit 15 is 0x8000, and shifted up by 16 it
        // becomes 0x80000000. The answer is then tested against 0x8000. A link that can't be read
        // also gives false.
        link.record()->flags = 0x80000000;
        return mng->getLink(mem() + "/" + QString::number(number), link.record()) && (link.record()->flags & 0x8000);
    }
    QWidget* child(const char* name) const { return panel->formWidget()->findChild<QWidget*>(name); }
    // A right click on the control (the form when null) through the
    // window's filter; the entries it offered.
    QMap<int, QString> rightClick(QWidget* on, int choose = -1, CWidgetMng* window = nullptr)
    {
        window = window ? window : panel;
        // A null control means the form itself. The point is then 3 pixels in from the bottom
        // right corner, (397, 197) on a form of 400 by 200, which lies clear of all the panel's
        // controls.
        QWidget* target = on ? on : window->formWidget();
        probe.choose = choose;
        probe.shown = false;
        const QPoint at =
            on ? QPoint(2, 2) : QPoint(window->formWidget()->width() - 3, window->formWidget()->height() - 3);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        // sendEvent delivers at once, so the menu has been built, recorded and answered when it
        // returns. Without the shown check, a click that opened no menu would hand back the
        // entries of an earlier one.
        QCoreApplication::sendEvent(target, &event);
        EXPECT_TRUE(probe.shown);
        return probe.entries;
    }
    // Reads the menu of the last right click. A number the menu didn't offer gives an empty text,
    // so a missing entry fails a comparison instead of stopping the test.
    QString linkEntry(int id) const { return probe.entries.value(id); }

    CWidgetMng* panel = nullptr;
    MenuProbe probe;
    int warnings = 0;
};

} // namespace

TEST_F(LinkMenu, TheSubmenuOffersTheLinksTheParameterFits)
{
    // The fixture database's parameters as these cases name them.
    ASSERT_TRUE(panel->readParameterName(mem(), kHidden).startsWith("_"));
    ASSERT_FALSE(panel->readParameterName(mem(), kLevel[0]).startsWith("_"));

    // The four links are made in this order because the item numbers follow the order of the
    // offered links, not the links' own numbers. The internal one is passed over, so the empty
    // link becomes 0x2001, "Levels" 0x2002 and the mute link 0x2003, and nothing is left for
    // 0x2004.
    const int hidden = localLink({kHidden});
    const int empty = localLink({});
    const int named = localLink({kLevel[1]}, "Levels");
    const int other = localLink({kMute});
    const QString local = "Add Parameter to Parameter Link/Local Link/";
    rightClick(child("f0"));
    EXPECT_EQ(linkEntry(0x2001), local + QString("Link %1").arg(empty)) << "the hidden link takes no number";
    EXPECT_EQ(linkEntry(0x2002), local + "Levels");
    EXPECT_EQ(linkEntry(0x2003), local + QString("Link %1 -").arg(other)) << "range 0 to 1 against -99 to 0";
    EXPECT_FALSE(probe.entries.contains(0x2004));
    EXPECT_FALSE(probe.texts.join("|").contains(QString("Link %1").arg(hidden)));
    EXPECT_EQ(linkEntry(0x2000), local + "Add Group");
    EXPECT_EQ(linkEntry(0x1000), "Add Parameter to Parameter Link/Global Link/Add Group");

    // Linked already: the local side is closed, its own link checked.
    const tagKXLINK_ITEM member = item(kLevel[0]);
    // Puts the level of channel 0 into "Levels" behind the menu's back, so the next right click
    // has to find the membership in the document.
    ASSERT_TRUE(mng->insertLinkItem(mem() + "/" + QString::number(named), &member));
    rightClick(child("f0"));
    EXPECT_EQ(linkEntry(0x2001), local + QString("Link %1 -").arg(empty));
    EXPECT_EQ(linkEntry(0x2002), local + "Levels - +");
    EXPECT_EQ(linkEntry(0x2000), local + "Add Group -");
    EXPECT_EQ(linkEntry(0x1000), "Add Parameter to Parameter Link/Global Link/Add Group");

    // An internal parameter may not join a link: no submenu at all.
    rightClick(child("hidden"));
    // The slash matters: it matches the submenu's titles in the prefix but not the separate entry
    // "Open Parameter Link".
    EXPECT_FALSE(probe.texts.join("|").contains("Parameter Link/"));
}

TEST_F(LinkMenu, AddGroupJoinsTheSelectedControlsOfTheSameRangeOnce)
{
    // The graph sits on the level of channel 3, which has the same range as the faders. If it were
    // allowed to join, it would show as a fourth member.
    auto* graph = new KXEGraphProbe(panel->formWidget());
    graph->address = QStringLiteral("_0_5_3_0_1_");
    graph->setGeometry(300, 10, 40, 40);
    panel->setupWidget(graph);
    mng->setEditMode(true);
    panel->clearSelection();
    for (const char* name : {"f0", "f1", "f2", "same", "mute"})
        ASSERT_TRUE(panel->selectWidget(child(name), true)) << name;
    panel->addToSelection(graph);
    const QList<DWORD> before = localNumbers();
    // Number 0 asks for a new link, and false as the last argument makes it a local one. Of the
    // six selected controls three parameters remain: "same" repeats the level of f0, "mute" has
    // another range and the graph is left out.
    panel->joinLink(0, child("f0"), false);
    const QList<DWORD> after = localNumbers();
    ASSERT_EQ(after.size(), before.size() + 1);
    const int made = int(after.last());
    EXPECT_EQ(localMembers(made),
              (QStringList{prmIdToString(kLevel[0]), prmIdToString(kLevel[1]), prmIdToString(kLevel[2])}))
        << "the same parameter once, no other range, no graph";
    EXPECT_TRUE(firstMemberFlag(made)) << "waiting for its first member";

    // Joining an empty link marks it the same way.
    const int empty = localLink({});
    // With nothing selected, the join takes just the control it is given.
    panel->clearSelection();
    panel->joinLink(empty, child("mute"), false);
    EXPECT_EQ(localMembers(empty), QStringList{prmIdToString(kMute)});
    EXPECT_TRUE(firstMemberFlag(empty));
    EXPECT_EQ(warnings, 0);
}

// The global counterpart: true as the last argument puts the link under the area's path instead of
// the memory's. Its members are therefore read through the path functions with the area and the
// link's id.
TEST_F(LinkMenu, AddGroupMakesAGlobalLinkOfTheAreaWithTheControl)
{
    KXLinkData before;
    mng->getPathLinkList(kDocArea, before.list());
    panel->joinLink(0, child("f0"), true);
    KXLinkData made;
    ASSERT_TRUE(mng->getPathLinkList(kDocArea, made.list()));
    ASSERT_EQ(made.count(), before.count() + 1);
    KXLinkItemData members;
    const QString link = kDocArea + "/" + QString::number(made.items()[made.count() - 1].id);
    ASSERT_TRUE(mng->getPathLinkItemList(link, members.list()));
    ASSERT_EQ(members.count(), 1u);
    EXPECT_EQ(prmIdToString(members.items()[0].prm), prmIdToString(kLevel[0]));
    EXPECT_EQ(warnings, 0);

    // The link now holds the parameter: the menu checks it and closes the
    // global side.
    rightClick(child("f0"));
    // Global entries count from 0x1000 as local ones do from 0x2000. Just the ending is compared,
    // so the check doesn't depend on the label the new link was given.
    EXPECT_TRUE(linkEntry(0x1001).endsWith(" - +")) << linkEntry(0x1001).toStdString();
    EXPECT_EQ(linkEntry(0x1000), "Add Parameter to Parameter Link/Global Link/Add Group -");
}

TEST_F(LinkMenu, TheModelsRestrictionsBlockLocalAndGlobalLinks)
{
    // Key 4 leads to memory 2, whose components carry 5, that is bits 0 and 2. The level of
    // channel 1 has no entry of its own and keeps 5. The level of channel 0 has an entry with 1,
    // which takes bit 0 away and leaves 4. A sixth number in the address doesn't change that.
    const struct {
        const char* address;
        int flags;
    } cases[] = {
        {"_0_5_0_0_1_", 0},
        {"_4_5_1_0_1_", 5},
        // The entry of the parameter lifts only the bits it names.
        {"_4_5_0_0_1_", 4},
        {"_4_5_0_0_1_0_", 4},
        // A path without its four parts names no component.
        {"_5_5_0_0_1_", 0},
        {"", 0},
    };
    // One control serves all cases: its address is rewritten before each call, so linkBlockFlags()
    // has to read it afresh each time.
    auto* control = new KXEGraphProbe(panel->formWidget());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        control->address = c.address;
        EXPECT_EQ(panel->linkBlockFlags(control), c.flags);
    }
}

TEST_F(LinkMenu, FramesFallBackFromTheSixNumberToTheFiveNumberAddress)
{
    tagKXLINK_ITEMS items{};
    tagKXLINK_ITEM members[1] = {item(kLevel[1])};
    // With index 7 the six number address is "_0_5_1_0_1_7_", which no control carries. The lookup
    // then has to drop the index and find f1 under "_0_5_1_0_1_".
    members[0].prm.index = 7;
    items.count = 1;
    items.items = members;
    auto* graph = new KXEGraphProbe(panel->formWidget());
    graph->address = QStringLiteral("_0_5_1_0_1_");
    panel->setupWidget(graph);
    // The graph is registered under the very address f1 has, so the lookup can reach it, and its
    // frame staying false shows that it is passed over by kind.
    panel->registerNamedAddress(graph->address, graph);
    panel->showLinkFrames(items);
    EXPECT_TRUE(child("f1")->property("drawPrmLinkFrame").toBool()) << "_0_5_1_0_1_7_ has no control";
    EXPECT_FALSE(child("f0")->property("drawPrmLinkFrame").toBool());
    EXPECT_FALSE(graph->frame);
    // An empty list takes the frames away again, even though the items pointer is still set: the
    // count decides.
    items.count = 0;
    panel->showLinkFrames(items);
    EXPECT_FALSE(child("f1")->property("drawPrmLinkFrame").toBool());
}

TEST_F(LinkMenu, TheMenuFollowsKindModeAndRights)
{
    // Run mode on a control: the meters and the peak hold, the link
    // submenu, the editors; "Reset" only with an amplifier online.
    rightClick(child("f0"));
    // Compares the first three numbered entries as a list, so their order in the menu is checked
    // along with their texts.
    EXPECT_EQ(probe.texts.mid(0, 3), (QStringList{"Design Mode", "Peak Hold/On", "Peak Hold/Reset -"}));
    EXPECT_TRUE(linkEntry(8).startsWith("Level Meter Enable"));
    EXPECT_TRUE(probe.texts.contains("Open Parameter Link"));
    EXPECT_TRUE(probe.texts.contains("Close All Editor Windows"));
    EXPECT_FALSE(probe.texts.contains("Device Properties...")) << "a panel has no device of its own";
    setAmpState(kFormDev1, 3);
    rightClick(child("f0"));
    EXPECT_EQ(linkEntry(7), "Peak Hold/Reset");

    // Without rights bit 0: no design mode and no link entry, with or
    // without access management.
    for (bool managed : {false, true}) {
        SCOPED_TRACE(managed);
        setAdminPassword(managed ? QStringLiteral("secret") : QString());
        // Clears bit 0 and leaves all other rights, so the disabled entries below can be put down
        // to that one bit.
        setRoleRights(1, 0xFFFFFFFE);
        rightClick(child("f0"));
        EXPECT_EQ(linkEntry(0), "Design Mode -");
        EXPECT_EQ(linkEntry(0x2000), "Add Parameter to Parameter Link/Local Link/Add Group -");
        // The probe picks entry 0 although it is disabled, which a real menu would not allow. Edit
        // mode must stay off even then.
        rightClick(child("f0"), 0);
        EXPECT_FALSE(mng->editMode());
    }
    // The rest of the test enters design mode from the menu, which needs the password gone and bit
    // 0 back.
    setAdminPassword(QString());
    setRoleRights(1, 0xFFFFFFFF);

    // Design mode from the menu, then the panel's edit entries.
    rightClick(child("f0"), 0);
    ASSERT_TRUE(mng->editMode());
    ASSERT_TRUE(panel->selectWidget(child("f1"), true));
    rightClick(child("f0"));
    EXPECT_EQ(linkEntry(0), "Design Mode +");
    EXPECT_FALSE(probe.texts.contains("Level Meter Enable"));
    EXPECT_EQ(linkEntry(15), "Display Order/Top");
    EXPECT_EQ(linkEntry(16), "Display Order/Bottom");
    EXPECT_EQ(panel->selectedWidgets(), QList<QWidget*>{child("f0")}) << "an unselected control takes the selection";
    ASSERT_TRUE(panel->selectWidget(child("f1"), true));
    rightClick(child("f0"));
    EXPECT_EQ(panel->selectedWidgets().size(), 2) << "a selected control keeps it";
    // The tab order and panel setting entries are looked for on the form's empty area, not on a
    // control.
    rightClick(nullptr);
    EXPECT_EQ(linkEntry(2), "Tab Order");
    EXPECT_EQ(linkEntry(3), "Custom Control Panel Setting...");
    rightClick(nullptr, 2);
    EXPECT_EQ(panel->tabOrderMode(), 1);
    rightClick(nullptr);
    EXPECT_EQ(linkEntry(2), "Tab Order +");
    rightClick(nullptr, 2);

    // Cancelling changes nothing beyond the selection.
    rightClick(child("mute"), -1);
    EXPECT_TRUE(mng->editMode());
    EXPECT_EQ(panel->selectedWidgets(), QList<QWidget*>{child("mute")});
}

TEST_F(LinkMenu, ComponentsPlacardsFullScreenAndPropertiesShapeTheMenu)
{
    KXCptInfo cpt;
    ASSERT_TRUE(mng->getCpt(mem() + "/1", cpt));
    // Only the form of component 1 is written. The component at 17/1 exists in the document but
    // has no form, which is what makes its editor entry appear disabled later on.
    writeFile(CKXEditorMngCore::formsFolder() + "/" + wideToString(cpt.record()->dbName) + "/"
                  + wideToString(cpt.record()->name) + ".ui",
              kPlainComponentForm);
    KXCptInfo setup;
    ASSERT_TRUE(mng->getCpt(ampOf(kFormDev1) + "/17/1", setup));
    const QString setupForm = wideToString(setup.record()->name);
    // An empty name would make the expected text "Open  Editor -" say nothing about which
    // component is meant.
    ASSERT_FALSE(setupForm.isEmpty());
    writeFile(dir.filePath("app") + "/UI/SignalPath/TestAmp.ui", R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Path</class>
 <widget class="QWidget" name="Path">
  <property name="geometry"><rect><x>0</x><y>0</y><width>300</width><height>60</height></rect></property>
  <widget class="QLabel" name="plain">
   <property name="geometry"><rect><x>10</x><y>10</y><width>40</width><height>20</height></rect></property>
  </widget>
  <widget class="QLabel" name="common">
   <property name="geometry"><rect><x>60</x><y>10</y><width>40</width><height>20</height></rect></property>
  </widget>
  <widget class="QLabel" name="missing">
   <property name="geometry"><rect><x>110</x><y>10</y><width>40</width><height>20</height></rect></property>
  </widget>
 </widget>
</ui>
)");
    KXAmpInfo amp;
    ASSERT_TRUE(mng->getAmp(ampOf(kFormDev1), amp.record()));
    windows.push_back(std::make_unique<CWidgetMng>(mng, ampOf(kFormDev1), *amp.record(), EDITOR_AMP_SGPR));
    CWidgetMng* view = windows.back().get();
    ASSERT_NE(view->formWidget(), nullptr);
    view->setMenuRunner(probe.runner());
    const auto on = [view](const char* name) { return view->formWidget()->findChild<QWidget*>(name); };
    // What the plug-in's signal path buttons carry.
    on("plain")->setProperty("linkComponentID", "x/y/1/1");
    on("common")->setProperty("linkComponentID", "x/y/17/1");
    on("missing")->setProperty("linkComponentID", "x/y/17/9");

    rightClick(on("plain"), -1, view);
    EXPECT_EQ(linkEntry(19), "Open Component Editor");
    EXPECT_EQ(linkEntry(20), "Device Properties...");
    EXPECT_TRUE(probe.texts.join("|").contains("Add Component to Component Link/"));
    rightClick(on("common"), -1, view);
    EXPECT_EQ(linkEntry(19), QString("Open %1 Editor -").arg(setupForm)) << "its form is missing";
    EXPECT_FALSE(probe.texts.join("|").contains("Add Component to Component Link/"));
    rightClick(on("missing"), -1, view);
    EXPECT_FALSE(probe.entries.contains(19));
    // Emptied first, so the requests gathered below come from this one click.
    sink1.notes.clear();
    rightClick(on("plain"), 19, view);
    QStringList opened;
    for (const Note& note : sink1.notes) {
        if (note.event == text(DocGuid::WindowRequest))
            opened << note.path;
    }
    EXPECT_EQ(opened, QStringList{mem() + "/1"});

    // A placard shows a parameter, it never joins a link.
    auto* placard = new KXEPlacard(panel->formWidget());
    placard->address = "_0_5_0_0_1_";
    placard->setGeometry(300, 100, 40, 20);
    panel->setupWidget(placard);
    rightClick(placard);
    EXPECT_FALSE(probe.texts.join("|").contains("Parameter Link/"));

    // Full screen in any window closes design mode.
    panel->setFullScreen(true);
    rightClick(child("f0"));
    EXPECT_EQ(linkEntry(0), "Design Mode -");
    panel->setFullScreen(false);

    // "Properties..." keeps the controls of the clicked one's class.
    mng->setEditMode(true);
    panel->clearSelection();
    for (const char* name : {"f0", "f1", "mute"})
        ASSERT_TRUE(panel->selectWidget(child(name), true)) << name;
    // The clicked fader opens its dialog, which the user cancels.
    QString shown;
    // Declared after the text the timer writes to, so it is destroyed first. A timer that hasn't
    // fired by then is dropped with it and can't write to a variable that is gone.
    QObject context;
    // Has to be queued before the click, because the dialog holds the call until it is closed. The
    // timer fires inside the dialog's own event loop, notes the title and rejects it. If no dialog
    // opens, the title stays empty and the check fails.
    QTimer::singleShot(0, &context, [&shown] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shown = dialog->windowTitle();
            dialog->reject();
        }
    });
    rightClick(child("f1"), 4);
    EXPECT_EQ(shown, "Slider Properties");
    EXPECT_EQ(panel->selectedWidgets(), (QList<QWidget*>{child("f0"), child("f1")}));
    QDir().mkpath(QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR));
    // Replaces the probe's runner to save a picture of the menu. The event below is sent by hand
    // because rightClick() expects the probe to have been run.
    panel->setMenuRunner([](QMenu* menu, const QPoint&) -> QAction* {
        menu->grab().save(QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR) + "/edit-menu.png");
        return nullptr;
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), child("f0")->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(child("f0"), &event);
}

TEST_F(LinkMenu, ControlsAskForEditorsRelativeToTheirWindow)
{
    // The component editors the requests name need their forms.
    KXCptInfo cpt;
    ASSERT_TRUE(mng->getCpt(mem() + "/1", cpt));
    const QString formFile = CKXEditorMngCore::formsFolder() + "/" + wideToString(cpt.record()->dbName) + "/"
                             + wideToString(cpt.record()->name) + ".ui";
    writeFile(formFile, kPlainComponentForm);
    const QString d = kFormDev1;
    const QString a = d + "/" + kxNullGuidText;
    KXAmpInfo amp;
    ASSERT_TRUE(mng->getAmp(a, amp.record()));
    windows.push_back(std::make_unique<CWidgetMng>(mng, a, *amp.record(), EDITOR_AMP_SGPR));
    CWidgetMng* signalPath = windows.back().get();
    windows.push_back(std::make_unique<CWidgetMng>(mng, a + "/1/1", *cpt.record(), EDITOR_CPT));
    CWidgetMng* editor = windows.back().get();

    auto* button = new LinkButton(panel->formWidget());
    button->address = "_0_5_0_0_1_";
    QObject::connect(button, SIGNAL(openLinkEditor(QString, QString)), panel, SLOT(openLinkEditor(QString, QString)));
    // Runs one action and returns the window requests it caused as "kind path". Requests of a kind
    // outside the three known ones come back as "other", so they still fail the comparison.
    const auto requests = [this](const std::function<void()>& ask) {
        sink1.notes.clear();
        ask();
        QStringList seen;
        for (const Note& note : sink1.notes) {
            if (note.event != text(DocGuid::WindowRequest))
                continue;
            tagKXOPENWND request{};
            // Copies no more than the note holds and no more than the struct takes. The struct
            // starts zeroed, so fields beyond a short note read as zero.
            std::memcpy(&request, note.data.constData(), std::min<std::size_t>(note.data.size(), sizeof request));
            const QString kind = guidToString(request.kind) == text(DocGuid::Component)          ? "CptEditor"
                                 : guidToString(request.kind) == text(DocGuid::Amplifier)        ? "AmpDetail"
                                 : guidToString(request.kind) == text(DocGuid::PropertiesWindow) ? "AmpProp"
                                                                                                 : "other";
            seen << kind + " " + note.path;
        }
        return seen;
    };
    // Each action is run later in the loop and refers to the windows and the button by reference,
    // so all of them must live until the loop ends. The same "AmpDetail" family of calls ends in
    // different requests depending on the window asked: the component editor turns it into a
    // request for its own component.
    const struct {
        const char* what;
        std::function<void()> ask;
        QString expected;
    } cases[] = {
        {"AmpDetail in a component editor", [&] { editor->openLinkEditor("AmpDetail", ""); },
         "CptEditor " + a + "/1/1"},
        {"a path as the kind in a signal path", [&] { signalPath->openLinkEditor("x/y/1/1", ""); },
         "CptEditor " + a + "/1/1"},
        {"a path and a sub-path", [&] { signalPath->openLinkEditor("x/y/1", "1"); }, "CptEditor " + a + "/1/1"},
        {"DeviceProperty from key 3 of a panel",
         [&] {
             // The button's address decides the device: key 3 of the form's comment leads to the
             // second device. The address is put back afterwards because the SlotOut case that
             // follows expects key 0, the first device.
             button->address = "_3_5_0_0_1_";
             emit button->openLinkEditor("DeviceProperty", "");
             button->address = "_0_5_0_0_1_";
         },
         "AmpProp " + ampOf(kFormDev2)},
        {"SlotOut", [&] { emit button->openLinkEditor("SlotOut", ""); }, "AmpDetail " + a},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(requests(c.ask), QStringList{c.expected});
    }

    sink1.notes.clear();
    panel->exitApp();
    ASSERT_FALSE(sink1.notes.isEmpty());
    EXPECT_EQ(sink1.notes.last().event, text(DocGuid::ExitApp));
    EXPECT_EQ(sink1.notes.last().path, QString());

    auto* name = new KXELibraryName(panel->formWidget());
    QString out;
    // Without an addressed name control the result is empty, yet the name is still passed out.
    // Once the control has an address, the result is that address without its key: "_3_12_0_0_0_"
    // becomes "_12_0_0_0_".
    EXPECT_EQ(panel->setLibName("Lib", out), QString()) << "no control with an address";
    EXPECT_EQ(out, "Lib");
    name->address = "_3_12_0_0_0_";
    EXPECT_EQ(panel->setLibName("Lib", out), "_12_0_0_0_");
}

#include "LinkMenuTest.moc"
