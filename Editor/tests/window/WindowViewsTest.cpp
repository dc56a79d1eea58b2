// Group views, component editors, the names, scenes and online state of a
// window, and its stored geometry, on the shipped document with fixture
// amplifiers and forms in the application folder.

#include "PluginControl.h"
#include "ProbeControl.h"
#include "WindowDocFixture.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QSignalSpy>
#include <QTest>

namespace {

// Record ids are made from this key, and document paths append it to the area's, as kDocArea + "/"
// + kGroup. Both must name the same group, since openGroup() reads the record back by that path.
const QString kGroup = QStringLiteral("{6B000000-0000-4000-8000-000000000001}");

// A form with one template text and one step button over "gain".
const char* const kGroupForm = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>GroupView</class>
 <widget class="QWidget" name="GroupView">
  <property name="geometry"><rect><x>0</x><y>0</y><width>160</width><height>60</height></rect></property>
  <widget class="KXEValueText" name="gainText">
   <property name="geometry"><rect><x>10</x><y>20</y><width>70</width><height>16</height></rect></property>
   <property name="templateNamedID"><string>gain</string></property>
   <property name="parameterType"><number>2</number></property>
  </widget>
  <widget class="KXERelativeStepButton" name="gainUp">
   <property name="geometry"><rect><x>90</x><y>18</y><width>20</width><height>20</height></rect></property>
   <property name="stepValue"><number>2</number></property>
   <property name="templateNamedID"><string>gain</string></property>
   <property name="parameterType"><number>2</number></property>
  </widget>
 </widget>
</ui>
)";

// The level band and the meter type menu of a group view: a value graph
// and a step button over "gain", and a group meter over the gains beside the
// menu that chooses whether it shows their highest or lowest.
const char* const kBandForm = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>GroupView</class>
 <widget class="QWidget" name="GroupView">
  <property name="geometry"><rect><x>0</x><y>0</y><width>200</width><height>140</height></rect></property>
  <widget class="KXEValueGraph" name="gainBand">
   <property name="geometry"><rect><x>10</x><y>10</y><width>12</width><height>105</height></rect></property>
   <property name="templateNamedID"><string>gain</string></property>
   <property name="parameterType"><number>2</number></property>
  </widget>
  <widget class="KXERelativeStepButton" name="gainUp">
   <property name="geometry"><rect><x>30</x><y>10</y><width>20</width><height>20</height></rect></property>
   <property name="stepValue"><number>20</number></property>
   <property name="templateNamedID"><string>gain</string></property>
   <property name="parameterType"><number>2</number></property>
  </widget>
  <widget class="KXEGroupThermalMeter" name="gainMeter">
   <property name="geometry"><rect><x>60</x><y>10</y><width>44</width><height>110</height></rect></property>
   <property name="templateNamedID"><string>gain</string></property>
  </widget>
  <widget class="KXEMeterTypeMenu" name="meterType">
   <property name="geometry"><rect><x>110</x><y>10</y><width>36</width><height>20</height></rect></property>
   <property name="widgetIndex"><number>0</number></property>
  </widget>
 </widget>
</ui>
)";

// Prepares files, document, area and devices, but leaves the group to each test, because the tests
// differ in members. The open helpers put each manager into windows, which owns it; the pointer
// they return is dead after windows.clear().
class WindowViews : public WindowDocFixture {
protected:
    // The qualified base call bypasses any SetUp of WindowDocFixture, so prepare() and
    // startDocument() are called here by hand, with the parameter table, forms and models written
    // between them. The area goes in before the devices whose records refer to it.
    void SetUp() override
    {
        DocServerFixture::SetUp();
        prepare();
        const QString app = dir.filePath("app");
        // The parameter type table of ui type 2 (the fixture model's):
        // "gain" is memory 1, component 1, element 5, parameter 1.
        writeFile(app + "/Devices/UIType2", R"(<?xml version="1.0"?>
<Desc><UIDesc><PrmTypes><PrmType id="gain" address="1/1/5/0/0/1" ch="0"/></PrmTypes></UIDesc></Desc>
)");
        // One and the same form under several names: a test learns which file a view chose from
        // formFile(), never from the controls it finds.
        for (const char* form : {"2", "2_1", "3", "4"})
            writeFile(app + "/UI/Gp/" + form + ".ui", kGroupForm);
        // The fixture model again with other ui types.
        QFile model(app + "/Devices/TestAmp");
        // A fatal assertion in SetUp makes GoogleTest skip the test body, so no test runs with
        // half of the models in place.
        ASSERT_TRUE(model.open(QIODevice::ReadOnly));
        const QByteArray text = model.readAll();
        for (const char* uiType : {"3", "4"}) {
            // Each pass starts from a fresh copy. Had the first pass changed text itself, the
            // second would find no ui_type="2" left to replace. The pass for "3" writes
            // Devices/TestAmp3 with model="TestAmp3" and ui_type="3".
            QByteArray other = text;
            other.replace("model=\"TestAmp\"", "model=\"TestAmp" + QByteArray(uiType) + "\"")
                .replace("ui_type=\"2\"", "ui_type=\"" + QByteArray(uiType) + "\"");
            writeFile(app + "/Devices/TestAmp" + uiType, other);
        }
        // Started only now, so the document finds the parameter table and all three models already
        // on disk.
        startDocument();
        KXAreaInfo area;
        stringToGuid(kDocArea, area.record()->id);
        area.setName(QStringLiteral("Hall"));
        // The size passed is that of the plain record, not of the KXAreaInfo wrapper around it;
        // the device and group inserts follow the same rule.
        ASSERT_EQ(insertInWrite(DocGuid::Area, kDocArea, area.record(), sizeof(tagKXAREA)), S_OK);
        for (const QString& device : {kFormDev1, kFormDev2})
            ASSERT_EQ(insertAreaDevice(device), S_OK);
    }
    // Returns the HRESULT rather than asserting, so that a failure is reported at the caller's
    // line. The model name must match a file below Devices, from which the ui type comes. Number
    // 10 and label "Rack" reappear in the expected window titles and amplifier names.
    HRESULT insertAreaDevice(const QString& id, const QString& model = QStringLiteral("TestAmp"))
    {
        KXDevInfo device;
        stringToGuid(id, device.record()->id);
        stringToGuid(kDocArea, device.record()->area);
        device.record()->no = 10;
        device.setLabel(QStringLiteral("Rack"));
        device.record()->desc = toWideString(model);
        return insertInWrite(DocGuid::Device, id, device.record(), sizeof(tagKXDEV));
    }
    // The group "Gains" of the area with channel 0 of both amplifiers (or
    // of the devices given).
    void insertGroup(const QStringList& members = {kFormDev1, kFormDev2})
    {
        // The group record goes in first, then its members below the group's path. The assertions
        // here end only this helper: after a failed insert the calling test still runs on.
        KXGpInfo group;
        stringToGuid(kGroup, group.record()->id);
        group.setName(QStringLiteral("Gains"));
        ASSERT_EQ(insertInWrite(DocGuid::Group, kDocArea + "/" + kGroup, group.record(), sizeof(tagKXGP)), S_OK);
        for (const QString& device : members) {
            // The zeroed item gets just its device id. Amplifier and channel are carried by the
            // path, whose tail is the device, the amplifier and "0" for the channel.
            tagKXGP_ITEM item{};
            stringToGuid(device, item.dev);
            ASSERT_EQ(insertInWrite(DocGuid::GroupMember, kDocArea + "/" + kGroup + "/" + ampOf(device) + "/0", &item,
                                    sizeof item),
                      S_OK);
        }
    }
    // Uses EXPECT because GoogleTest's ASSERT macros need a function returning void. The manager
    // is therefore created even when the group cannot be read, and the caller always gets a
    // non-null pointer; whether a form was found shows in formWidget().
    CWidgetMng* openGroup(EDITOR_TYPE kind = EDITOR_GP_DETAIL)
    {
        KXGpInfo group;
        EXPECT_TRUE(mng->getGp(kDocArea + "/" + kGroup, group.record()));
        windows.push_back(std::make_unique<CWidgetMng>(mng, kDocArea + "/" + kGroup, *group.record(), kind));
        return windows.back().get();
    }
    // Reads the record by the first four parts of the path but hands the window the whole path. A
    // request ending in "/1/1/Gate  A" thus reads component "/1/1", while the element name still
    // reaches the window.
    CWidgetMng* openComponent(const QString& path)
    {
        KXCptInfo component;
        EXPECT_TRUE(mng->getCpt(pathHead(4, path), component));
        windows.push_back(std::make_unique<CWidgetMng>(mng, path, *component.record(), EDITOR_CPT));
        return windows.back().get();
    }
    CWidgetMng* openAmp(const QString& device, EDITOR_TYPE kind = EDITOR_AMP_DETAIL)
    {
        KXAmpInfo amp;
        EXPECT_TRUE(mng->getAmp(ampOf(device), amp.record()));
        windows.push_back(std::make_unique<CWidgetMng>(mng, ampOf(device), *amp.record(), kind));
        return windows.back().get();
    }
};

TEST_F(WindowViews, AGroupViewBindsItsTemplateControlsToEveryMemberThroughOneGroupLink)
{
    // The gains are set before the view opens, ten apart, so that the first text shown can be told
    // from either member and the distance checked later.
    setGain(kFormDev1, "-20");
    setGain(kFormDev2, "-30");
    insertGroup();
    CWidgetMng* view = openGroup();
    ASSERT_NE(view->formWidget(), nullptr) << "the form of the members' ui type, Gp/2.ui";
    EXPECT_TRUE(view->formFile().endsWith("/UI/Gp/2.ui"));
    EXPECT_EQ(view->window()->windowTitle(), "Group Detail - Gains");
    // Members are collected under their ui type, each as amplifier path plus channel. Both fixture
    // amplifiers are of type 2, so one entry holds both, in the order they were inserted.
    EXPECT_EQ(view->uiTypeMembers().value("2"), (QStringList{ampOf(kFormDev1) + "/0", ampOf(kFormDev2) + "/0"}));
    EXPECT_EQ(view->groupNames(), QStringList{"Gains"});
    EXPECT_EQ(view->windowKey(), kDocArea + "/" + kGroup);
    EXPECT_TRUE(view->isEditorFor(kDocArea + "/" + kGroup, EDITOR_GP_DETAIL));

    QWidget* text = control<QWidget>(view, "gainText");
    QWidget* button = control<QWidget>(view, "gainUp");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(button, nullptr);
    // The table address 1/1/5/0/0/1 is split in two. Its head, memory and component, goes into the
    // address map as ".../1/1" under the member's index; its tail follows that index in the
    // control's address. Member 1 therefore gives "_1_5_0_0_1_", resolved through map entry "1".
    EXPECT_EQ(text->property("templateNamedAddressList").toStringList(), (QStringList{"_0_5_0_0_1_", "_1_5_0_0_1_"}));
    EXPECT_EQ(view->addressMap().value("0"), ampOf(kFormDev1) + "/1/1");
    EXPECT_EQ(view->addressMap().value("1"), ampOf(kFormDev2) + "/1/1");
    // The number is read from the button, not written down here, because the test only needs it to
    // be shared now and to come back later.
    const int link = button->property("linkID").toInt();
    EXPECT_EQ(text->property("linkID").toInt(), link) << "both controls of widget index 0 share one link";
    EXPECT_EQ(view->linkedWidgetCount(), 2);
    EXPECT_EQ(text->property("shownText").toString(), "-30") << "the lower gain";

    view->window()->show();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    // The step's exact effect is left open: the checks ask that the first gain changed and that
    // the difference stayed -30 - (-20) = -10. toInt() gives 0 for text that is no whole number,
    // so the gains must remain integers.
    const QString moved1 = gainOf(kFormDev1);
    const QString moved2 = gainOf(kFormDev2);
    EXPECT_NE(moved1, "-20") << "the link the view made moved the first gain";
    EXPECT_EQ(moved2.toInt() - moved1.toInt(), -10) << "and kept the distance";
    EXPECT_EQ(text->property("shownText").toString(), moved2);

    // QPixmap::save does not create folders, so the folder has to exist first. The result of
    // saving is not checked: the picture is for looking at and decides nothing.
    QDir().mkpath(QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR));
    view->window()->grab().save(QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR) + "/group-view.png");

    // A second view of the group takes the same link and keeps it working
    // when the first closes; once the last closes the number is free again.
    CWidgetMng* second = openGroup(EDITOR_GP_CH);
    ASSERT_NE(second->formWidget(), nullptr);
    EXPECT_EQ(control<QWidget>(second, "gainUp")->property("linkID").toInt(), link);
    // Processing events after the close lets whatever it queued run, so the click below meets a
    // link that the first view has already given up.
    view->closeWindow();
    QCoreApplication::processEvents();
    second->window()->show();
    QWidget* secondButton = control<QWidget>(second, "gainUp");
    QTest::mouseClick(secondButton, Qt::LeftButton, Qt::NoModifier, secondButton->rect().center());
    EXPECT_NE(gainOf(kFormDev1), moved1) << "the link outlives the first view";
    EXPECT_EQ(gainOf(kFormDev2).toInt() - gainOf(kFormDev1).toInt(), -10);
    // With this close the last holder is gone. Were the link still registered, the third view
    // could also show the same number by sharing it, so the check below speaks of the number
    // alone.
    second->closeWindow();
    QCoreApplication::processEvents();
    CWidgetMng* third = openGroup();
    ASSERT_NE(third->formWidget(), nullptr);
    EXPECT_EQ(control<QWidget>(third, "gainUp")->property("linkID").toInt(), link)
        << "the last release removed the link, so its number is taken anew";
}

namespace {

// The rows of a value graph's picture where its middle column has the colour.
QList<int> rowsOf(const QImage& picture, const QColor& colour)
{
    QList<int> rows;
    // Goes from top to bottom, so the rows come out ascending and a smaller row means a higher
    // level. Colours are compared exactly: a blended pixel does not count, and a colour that is
    // absent gives an empty list.
    for (int y = 0; y < picture.height(); ++y) {
        if (picture.pixelColor(picture.width() / 2, y) == colour)
            rows << y;
    }
    return rows;
}

} // namespace

TEST_F(WindowViews, AGroupViewsBandFollowsItsMembersLevelsAndItsMeterTypeIsKeptBetweenOpenings)
{
    // Replaces the form that SetUp stored under this name. It must happen before openGroup(),
    // which loads the file.
    writeFile(dir.filePath("app") + "/UI/Gp/2.ui", kBandForm);
    // Forty apart, so that the two lines are far enough from each other to leave rows of band
    // between them.
    setGain(kFormDev1, "-20");
    setGain(kFormDev2, "-60");
    insertGroup();
    CWidgetMng* view = openGroup();
    ASSERT_NE(view->formWidget(), nullptr);
    QWidget* band = control<QWidget>(view, "gainBand");
    QWidget* up = control<QWidget>(view, "gainUp");
    QWidget* meter = control<QWidget>(view, "gainMeter");
    QWidget* menu = control<QWidget>(view, "meterType");
    ASSERT_TRUE(band && up && meter && menu);
    // Sharing the button's link is what lets one click on the button move the band as well.
    EXPECT_EQ(band->property("linkID").toInt(), up->property("linkID").toInt()) << "the band is on the level's link";
    EXPECT_EQ(band->property("templateNamedAddressList").toStringList(), (QStringList{"_0_5_0_0_1_", "_1_5_0_0_1_"}));
    EXPECT_EQ(menu->property("groupID").toString(), meter->property("groupID").toString());
    EXPECT_FALSE(menu->property("groupID").toString().isEmpty()) << "the view tells the menu its group";
    view->window()->show();
    // Meters set themselves up from the event loop.
    QCoreApplication::processEvents();

    // The upper line at the higher gain, the lower one at the lower gain,
    // the band between; a step of the group moves both lines up by as much.
    const QColor upper = band->property("upperColor").value<QColor>();
    const QColor lower = band->property("lowerColor").value<QColor>();
    const QColor section = band->property("sectionColor").value<QColor>();
    QImage picture = band->grab().toImage();
    const QList<int> upperRows = rowsOf(picture, upper);
    const QList<int> lowerRows = rowsOf(picture, lower);
    // Exactly one row each: the lines are one pixel thick. This has to be fatal, because first()
    // below must not be called on an empty list.
    ASSERT_EQ(upperRows.size(), 1);
    ASSERT_EQ(lowerRows.size(), 1);
    // The + 1 demands at least one row between the lines. With the upper line at row 30 and the
    // lower at row 60, the band must fill the 60 - 30 - 1 = 29 rows from 31 to 59.
    EXPECT_LT(upperRows.first() + 1, lowerRows.first()) << "two members apart draw a band";
    EXPECT_EQ(rowsOf(picture, section).size(), lowerRows.first() - upperRows.first() - 1);
    QTest::mouseClick(up, Qt::LeftButton, Qt::NoModifier, up->rect().center());
    ASSERT_NE(gainOf(kFormDev1), "-20");
    picture = band->grab().toImage();
    // Rows count downwards, so old row minus new row is positive for a line that rises: from row
    // 30 to row 20 gives 10.
    const int moved = upperRows.first() - rowsOf(picture, upper).value(0);
    EXPECT_GT(moved, 0) << "the higher member's line rose";
    // Each line's row is truncated on its own.
    EXPECT_NEAR(lowerRows.first() - rowsOf(picture, lower).value(0), moved, 1) << "and the lower one with it";

    // The menu, pressed, offers Min and Max: Min has the meter show the
    // lower gain in place of the higher.
    EXPECT_EQ(meter->property("levelType").toInt(), 1);
    const QImage highest = meter->grab().toImage();
    // Press and release are sent separately, because the press alone brings up the popup. It is
    // then handled in between, and the release keeps the button from being left down.
    QTest::mousePress(menu, Qt::LeftButton, Qt::NoModifier, menu->rect().center());
    auto* popup = menu->findChild<QMenu*>();
    ASSERT_TRUE(popup);
    // Fatal, since at(0) on an empty action list would abort the whole program instead of failing
    // one test.
    ASSERT_EQ(popup->actions().size(), 2);
    EXPECT_EQ(popup->actions().at(0)->text(), "Min");
    // Triggering the action makes the choice without a click on the popup. It does not close the
    // menu either, hence the hide() that follows.
    popup->actions().at(0)->trigger();
    popup->hide();
    QTest::mouseRelease(menu, Qt::LeftButton, Qt::NoModifier, menu->rect().center());
    EXPECT_EQ(meter->property("levelType").toInt(), 0);
    const QImage lowest = meter->grab().toImage();
    EXPECT_NE(lowest, highest) << "the meter shows another member";
    QDir().mkpath(QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR));
    view->window()->grab().save(QString::fromUtf8(TARNEL_EDITOR_SCREENSHOT_DIR) + "/group-view-band.png");

    // Closed and opened again, the view's menu and meter keep the choice.
    view->closeWindow();
    // Destroys the manager, so the next opening can take the choice only from what was stored.
    // From here on view and all its control pointers are dead; just the picture in lowest is still
    // used.
    windows.clear();
    QCoreApplication::processEvents();
    QFile settings(dir.filePath("app") + "/UI/file.xml");
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << "the choice went to the settings file";
    EXPECT_TRUE(settings.readAll().contains("KXEMeterTypeMenu"));
    CWidgetMng* again = openGroup();
    ASSERT_NE(again->formWidget(), nullptr);
    QWidget* meterAgain = control<QWidget>(again, "gainMeter");
    ASSERT_TRUE(meterAgain);
    EXPECT_EQ(meterAgain->property("levelType").toInt(), 0);
    // Shown and given a turn of the event loop like the first view, because the pictures are
    // compared pixel by pixel. The document has kept running, so the gains are still those after
    // the step.
    again->window()->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(meterAgain->grab().toImage(), lowest);
}

TEST_F(WindowViews, AGroupOfMixedUiTypesTakesTheFormOfType4ElseTheLowest)
{
    const QString dev3 = QStringLiteral("{D0000000-0000-4000-8000-000000000003}");
    const QString dev4 = QStringLiteral("{D0000000-0000-4000-8000-000000000004}");
    // The two models exist since SetUp, which wrote TestAmp3 with ui type 3 and TestAmp4 with ui
    // type 4.
    ASSERT_EQ(insertAreaDevice(dev3, "TestAmp3"), S_OK);
    ASSERT_EQ(insertAreaDevice(dev4, "TestAmp4"), S_OK);
    struct Case {
        QStringList members;
        const char* form;
    };
    // Types 2 and 4 give 4.ui, although 2 is lower. Types 3 and 2 give 2.ui; type 3 is listed
    // first there on purpose, so that a view simply taking its first member's type would fail.
    const Case cases[] = {{{kFormDev1, dev4}, "/UI/Gp/4.ui"}, {{dev3, kFormDev1}, "/UI/Gp/2.ui"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        insertGroup(c.members);
        CWidgetMng* view = openGroup();
        ASSERT_NE(view->formWidget(), nullptr);
        EXPECT_TRUE(view->formFile().endsWith(c.form)) << qPrintable(view->formFile());
        // The view goes before the group it shows is removed. The removal makes room for the next
        // pass, which inserts a group under the same key; it is bracketed by BeginUpdate and
        // EndUpdate.
        windows.clear();
        DocPath group(kDocArea + "/" + kGroup);
        ASSERT_EQ(list->BeginUpdate(1), S_OK);
        ASSERT_EQ(list->Remove(&DocGuid::Group, group.record(), nullptr), S_OK);
        ASSERT_EQ(list->EndUpdate(), S_OK);
    }
}

TEST_F(WindowViews, AGroupWithoutMembersOrWithAnUnknownUiTypeGivesNoForm)
{
    KXGpInfo group;
    stringToGuid(kGroup, group.record()->id);
    ASSERT_EQ(insertInWrite(DocGuid::Group, kDocArea + "/" + kGroup, group.record(), sizeof(tagKXGP)), S_OK);
    // The manager itself exists even so; only its form is missing, which is why the result can be
    // dereferenced without a check.
    EXPECT_EQ(openGroup()->formWidget(), nullptr) << "no members";

    // A member whose amplifier the document does not know.
    const QString strayDevice = "{D0000000-0000-4000-8000-0000000000FF}";
    tagKXGP_ITEM item{};
    stringToGuid(strayDevice, item.dev);
    // The tail of a member path has three parts: device, amplifier, channel. The insert is
    // expected to succeed although no such device was ever added, so the failure has to show up in
    // the view, not in the document.
    const QString stray = strayDevice + "/" + QString(kxNullGuidText) + "/0";
    ASSERT_EQ(insertInWrite(DocGuid::GroupMember, kDocArea + "/" + kGroup + "/" + stray, &item, sizeof item), S_OK);
    EXPECT_EQ(openGroup()->formWidget(), nullptr) << "a member that cannot be read";
}

TEST_F(WindowViews, AComponentEditorOpensItsFormByFolderAndNameAndMatchesItsComponent)
{
    KXCptInfo component;
    const QString cpt = ampOf(kFormDev1) + "/1/1";
    ASSERT_TRUE(mng->getCpt(cpt, component));
    // Folder and file name are taken from the component's own record, as UI/<dbName>/<name>.ui, so
    // the test does not depend on what the shipped document calls this component. Both forms must
    // be on disk before an editor opens.
    const QString folder = wideToString(component.record()->dbName);
    const QString form = wideToString(component.record()->name);
    writeFile(dir.filePath("app") + "/UI/" + folder + "/" + form + ".ui", kPlainComponentForm);
    writeFile(dir.filePath("app") + "/UI/" + folder + "/Gate  A.ui", kPlainComponentForm);
    setGain(kFormDev1, "-12");

    CWidgetMng* editor = openComponent(cpt);
    ASSERT_NE(editor->formWidget(), nullptr);
    const QString label = wideToString(component.record()->label);
    // The title gives the device number twice, in decimal and in hexadecimal: 10 is 0A, followed
    // by an h and the device label.
    EXPECT_EQ(editor->window()->windowTitle(), label + " - 10(0Ah):Rack");
    EXPECT_EQ(editor->addressMap().value("0"), cpt);
    QWidget* text = control<QWidget>(editor, "gainText");
    EXPECT_EQ(editor->widgetsAt("_0_5_0_0_1_"), QList<QWidget*>{text});
    // Unlike a group view's key, this one holds no document path, just form name and component
    // label.
    EXPECT_EQ(editor->windowKey(), form + "/" + label);

    // An element of the component: its name without the part after the two
    // blanks, and the same component for a four-part request.
    CWidgetMng* element = openComponent(cpt + "/Gate  A");
    ASSERT_NE(element->formWidget(), nullptr);
    EXPECT_EQ(element->name(), label + "-(Gate)");
    EXPECT_EQ(element->addressMap().value("0"), cpt);
    // An element editor answers to its bare component as well as to its own element, but not to a
    // sibling: "Gate  A" and "Gate  B" differ only after the two blanks, and that is enough.
    EXPECT_TRUE(element->isEditorFor(cpt, EDITOR_CPT));
    EXPECT_TRUE(element->isEditorFor(cpt + "/Gate  A", EDITOR_CPT));
    EXPECT_FALSE(element->isEditorFor(cpt + "/Gate  B", EDITOR_CPT));

    // A form name that is no plain name opens nothing.
    EXPECT_EQ(openComponent(cpt + "/..")->formWidget(), nullptr);
}

TEST_F(WindowViews, NameControlsShowTheAmplifierAndTheCurrentScene)
{
    CWidgetMng* panel = openPanel("GroupGainPanel.ui");
    ASSERT_NE(panel->formWidget(), nullptr);
    QWidget* amp = pluginControl(QStringLiteral("KXEAmpName"), panel->formWidget());
    QWidget* scene = pluginControl(QStringLiteral("KXESceneName"), panel->formWidget());
    // Each label gets its device and amplifier ids before setupWidget(), so that the window knows
    // whose names to fill in when fillNameWidgets() runs.
    for (QWidget* label : {amp, scene}) {
        label->setProperty("devID", kFormDev1);
        label->setProperty("ampID", kxNullGuidText);
        panel->setupWidget(label);
    }
    panel->fillNameWidgets(1);
    EXPECT_EQ(amp->property("ampName").toString(), "Rack") << "an amplifier numbered 0 shows its device's label";

    // Without a current scene of the amplifier the scene name is left alone.
    panel->fillNameWidgets(0);
    EXPECT_EQ(scene->property("text").toString(), "");
}

TEST_F(WindowViews, SceneReportsBecomeSceneEntriesAndTheViewsCaption)
{
    CWidgetMng* view = openAmp(kFormDev1);
    ASSERT_NE(view, nullptr);
    // Connected before the first report. The counts below add up over the whole test, so each step
    // expects exactly one entry more than the last, or none.
    QSignalSpy spy(view, &CWidgetMng::changeCurrentScene);
    // A plain record, zeroed by hand. Its label is allocated by the test and has no owner that
    // frees it, so it must live through both reports and be released explicitly afterwards.
    tagKXSCN scene{};
    scene.no = 3;
    scene.label = toWideString(QStringLiteral("Intro"));
    view->sceneRecalled(ampOf(kFormDev1) + "/1", scene);
    // The caption is number and label joined by a slash: scene 3 called "Intro" gives "3/Intro".
    EXPECT_EQ(view->currentScene(), "3/Intro");
    ASSERT_EQ(spy.size(), 1);

    // Another amplifier's report: an entry of kind 1, the view unchanged.
    view->sceneRecalled(ampOf(kFormDev2), scene);
    EXPECT_EQ(view->currentScene(), "3/Intro");
    // The signal is sent for a foreign amplifier too; only the view's own caption depends on whose
    // scene it was.
    ASSERT_EQ(spy.size(), 2);
    const auto entry = spy.at(1).at(0).value<SCENE_RECALL_INFO>();
    EXPECT_EQ(entry.kind, 1);
    EXPECT_EQ(entry.number, 3);
    EXPECT_EQ(entry.name, "Intro");
    CoTaskMemFree(scene.label);

    // A scene link of another area emits nothing; one of the view's area
    // gives kind 0 with the link's number.
    view->sceneLinkRecalled("{AE000000-0000-4000-8000-0000000000FF}/4");
    // The count stays at 2: a link whose area is not the view's is dropped without a signal.
    EXPECT_EQ(spy.size(), 2);
    view->sceneLinkRecalled(kDocArea + "/4");
    ASSERT_EQ(spy.size(), 3);
    EXPECT_EQ(spy.at(2).at(0).value<SCENE_RECALL_INFO>().kind, 0);
    EXPECT_EQ(spy.at(2).at(0).value<SCENE_RECALL_INFO>().number, 4);
    // A bare scene number forms the third kind: 0 is a scene link, 1 a reported scene, 2 a number
    // alone.
    view->currentSceneNumber(ampOf(kFormDev1), 2);
    ASSERT_EQ(spy.size(), 4);
    EXPECT_EQ(spy.at(3).at(0).value<SCENE_RECALL_INFO>().kind, 2);
}

TEST_F(WindowViews, TheOnlineStateFollowsTheAmplifiersOfTheWindow)
{
    CWidgetMng* panel = openPanel("GroupGainPanel.ui");
    ASSERT_NE(panel->formWidget(), nullptr);
    QSignalSpy online(panel, &CWidgetMng::setOnline);
    QSignalSpy states(panel, &CWidgetMng::setOnlineList);
    // An empty path with true refreshes the whole window, so both amplifiers are listed. Each
    // entry is the amplifier's index in the window, a slash and its state.
    panel->updateOnlineState({}, true);
    ASSERT_EQ(online.size(), 1);
    EXPECT_EQ(online.last().at(0).toInt(), 0);
    EXPECT_EQ(states.last().at(0).toStringList(), (QStringList{"0/0", "1/0"})) << "both amplifiers, offline";

    // A state the document reports reaches the window through the manager.
    setAmpState(kFormDev2, 3);
    // At least two, not exactly two: how many signals one report causes is left open, so the
    // checks below look at the last one.
    ASSERT_GE(online.size(), 2);
    DWORD read = 0;
    EXPECT_TRUE(mng->getDevState(ampOf(kFormDev2), &read));
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(online.last().at(0).toInt(), 3) << "an amplifier of the panel's area is online";
    // A report for one amplifier lists that one only, under its index 1, where the full refresh
    // above listed both.
    EXPECT_EQ(states.last().at(0).toStringList(), QStringList{"1/3"});
}

TEST_F(WindowViews, AWindowReopensAtTheGeometryItsKeyStored)
{
    CWidgetMng* first = openAmp(kFormDev1, EDITOR_AMP_SGPR);
    // The fixture model has no signal path form: write one.
    if (!first->window()) {
        QByteArray form(kPlainComponentForm);
        form.replace("<width>120</width><height>40</height>", "<width>300</width><height>200</height>");
        writeFile(dir.filePath("app") + "/UI/SignalPath/TestAmp.ui", form);
        // Drops the manager that found no form, and first with it, so the pointer is set anew
        // before it is used again.
        windows.clear();
        first = openAmp(kFormDev1, EDITOR_AMP_SGPR);
    }
    ASSERT_NE(first->window(), nullptr);
    // The key starts with the model name and holds no device. Two amplifiers of one model
    // therefore share a stored place, on which the second half of this test relies.
    EXPECT_EQ(first->windowKey(), "TestAmp/5");
    first->showWindow(true);
    // The place kept is the frame's, title bar included.
    first->window()->resize(220, 135);
    first->window()->move(140, 90);
    // Hiding is what writes the geometry; it has to come after the resize and the move.
    first->hideWindow();
    WindowGeometry stored;
    ASSERT_TRUE(mng->storedGeometry("TestAmp/5", stored));
    // The record keeps inclusive corners, not a size. Position 140, 90 with size 220 x 135 is
    // stored as right 140 + 220 - 1 = 359 and bottom 90 + 135 - 1 = 224, which is how QRect reads
    // two points.
    EXPECT_EQ(QRect(QPoint(stored.left, stored.top), QPoint(stored.right, stored.bottom)), QRect(140, 90, 220, 135));

    CWidgetMng* second = openAmp(kFormDev2, EDITOR_AMP_SGPR);
    ASSERT_NE(second->window(), nullptr);
    EXPECT_EQ(QRect(second->window()->pos(), second->window()->size()), QRect(140, 90, 220, 135))
        << "the same key, the stored place";
    // Moved while hidden, so that showWindow() has something to undo: the position must come from
    // the stored place, not from wherever the widget happens to be.
    first->window()->move(0, 0);
    first->showWindow(false);
    EXPECT_EQ(first->window()->pos(), QPoint(140, 90)) << "a hidden window reappears where it was";
    EXPECT_GE(first->window()->frameGeometry().top(), first->window()->screen()->availableGeometry().top());
}

// A window new to the project opens below the main window's strip, as large
// as its form and the scroll bars a smaller window needs, within the screen.
TEST_F(WindowViews, AWindowWithoutAStoredPlaceOpensBelowTheStripAtItsFormsSizeAndItsBars)
{
    // Stands in for the main window. It must outlive the loop, since every window opened there is
    // placed relative to it.
    QWidget strip;
    strip.setFixedSize(668, 65);
    WindowPlacement::markAsStrip(&strip);
    strip.move(strip.screen()->availableGeometry().topLeft());
    strip.show();
    const QRect area = strip.screen()->availableGeometry();
    // Taken from the style in use, because the thickness of a scroll bar differs between
    // platforms.
    const int bar = strip.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Sizes are derived from the actual screen, so an oversized form exceeds it by 200 pixels
    // wherever the test runs. The two flags say which bars are then expected.
    const struct Case {
        const char* name;
        QSize form;
        bool vertical;
        bool horizontal;
    } cases[] = {
        {"fits", {300, 200}, false, false},
        {"taller than the screen", {300, area.height() + 200}, true, false},
        {"wider than the screen", {area.width() + 200, 200}, false, true},
        {"larger both ways", {area.width() + 200, area.height() + 200}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The replacement works on the exact size text of the plain form. If that text changed,
        // replace() would find nothing and every case would run with the small form.
        QByteArray form(kPlainComponentForm);
        form.replace(
            "<width>120</width><height>40</height>",
            QStringLiteral("<width>%1</width><height>%2</height>").arg(c.form.width()).arg(c.form.height()).toUtf8());
        writeFile(dir.filePath("app") + "/UI/SignalPath/TestAmp.ui", form);
        // Clear first, reset after: closing the previous window could store its place again, which
        // would undo a reset made earlier.
        windows.clear();
        // The window of the case before kept its place under the same key.
        mng->storeGeometry("TestAmp/5", WindowGeometry());
        CWidgetMng* opened = openAmp(kFormDev1, EDITOR_AMP_SGPR);
        ASSERT_NE(opened->window(), nullptr);
        opened->showWindow(true);
        QScrollArea* view = opened->window();
        // Lets layout and scroll bars settle; before that, their visibility and the window's frame
        // need not be final.
        QApplication::processEvents();
        const QRect frame = view->frameGeometry();
        EXPECT_GT(frame.top(), strip.frameGeometry().bottom()) << "below the strip";
        EXPECT_TRUE(area.contains(frame)) << frame.width() << "x" << frame.height();
        EXPECT_EQ(view->verticalScrollBar()->isVisible(), c.vertical);
        EXPECT_EQ(view->horizontalScrollBar()->isVisible(), c.horizontal);
        // Width is exact only when no horizontal bar is needed, as it is otherwise limited by the
        // screen. A vertical bar takes room from the form and is added on top: a form 300 wide
        // with a bar of 16 needs 316. Height follows the same rule.
        if (!c.horizontal)
            EXPECT_EQ(view->width(), c.form.width() + (c.vertical ? bar : 0));
        if (!c.vertical)
            EXPECT_EQ(view->height(), c.form.height() + (c.horizontal ? bar : 0));
    }
}

} // namespace
