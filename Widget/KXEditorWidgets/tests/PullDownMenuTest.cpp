/*
 * Drives a value menu and a channel menu with synthetic mouse events and checks their popup
 * entries, what they report and the pixels they paint. The value menu lists its parameter's range,
 * hands a choice to the host and keeps its own value until the host answers. The channel menu
 * takes its entries from channel counts inside its address, switches at once and emits the old and
 * new channels as a signal. Each test builds its own rig, whose constructor gives the control its
 * size and address before the first press.
 */
#include "ControlFixtures.h"
#include "PropertyScript.h"
#include "PullDownMenu.h"
#include "WidgetHost.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>

namespace {

// A menu on a form whose host formats every value as "v<value>".
struct MenuRig {
    QWidget form;
    // The form owns the menu as its child. The host is declared last and so is destroyed first,
    // while the menu still exists.
    KXEPullDownMenu* menu = new KXEPullDownMenu(&form, "menu");
    WidgetHost host;

    MenuRig()
    {
        form.resize(200, 100);
        menu->setGeometry(0, 0, 100, 20);
        host.attach(menu);
        // Texts come from the 32-bit member alone, so tests that compare them use a type 3
        // parameter. The test over several types picks its entry by position instead.
        host.formatValue = [](const KXPRM_VAL& v) { return QStringLiteral("v%1").arg(v.value.i32); };
        menu->setNamedAddress("_0_1_0_0_4_");
        form.show();
    }
    void click(QWidget* w, QPoint at = {10, 10})
    {
        sendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, at);
        sendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, at);
    }
    // Renders the control off screen, so nothing that covers the form can alter the pixels. The
    // coordinates used in the tests count on a device pixel ratio of 1.
    QImage picture() { return menu->grab().toImage(); }
};

QStringList itemTexts(const QMenu* popup)
{
    QStringList texts;
    for (const QAction* a : popup->actions())
        texts << a->text();
    return texts;
}

// The value menu keeps the parameter value in an action's data, the channel menu the entry's
// index: group 5-6 gives 2, not channel 4. The list form also reveals two entries checked at once.
QList<int> checkedIds(const QMenu* popup)
{
    QList<int> ids;
    for (const QAction* a : popup->actions())
        if (a->isChecked())
            ids << a->data().toInt();
    return ids;
}

} // namespace

TEST(PullDownMenu, ListsTheRangeInLineStepsWithTheCurrentValueChecked)
{
    // Entries start at the minimum and go on by the step up to the maximum: -6 with a step of 4
    // gives -6, -2, 2 and 6.
    const struct {
        int min, max, step, value;
        QStringList texts;
    } cases[] = {
        {0, 3, 1, 1, {"v0", "v1", "v2", "v3"}},
        {0, 10, 5, 5, {"v0", "v5", "v10"}},
        {-6, 6, 4, -2, {"v-6", "v-2", "v2", "v6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texts.join(' ').toStdString());
        MenuRig rig;
        rig.menu->setPrmInfo(prmInfoList(3, QString::number(c.min), QString::number(c.max), "0",
                                         QString::number(c.step), QString::number(c.value)));
        rig.click(rig.menu);
        QMenu* popup = rig.menu->popup();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(itemTexts(popup), c.texts);
        EXPECT_EQ(checkedIds(popup), QList<int>{c.value});
        // An open popup grabs the mouse, so it is closed before the rig goes and the next case
        // starts.
        popup->hide();
    }
}

// A line step of 0 would never reach the maximum: the menu offers the
// current value alone.
TEST(PullDownMenu, AStepOfNothingOffersTheCurrentValueOnly)
{
    MenuRig rig;
    rig.menu->setPrmInfo(intInfo(0, 9, 4));
    // Must follow the description, which sets the line step too and would replace the 0.
    rig.menu->setSteps(0, 0);
    // Builds the entries without opening the popup, so no mouse event is needed.
    rig.menu->setupMenuItem();
    EXPECT_EQ(itemTexts(rig.menu->popup()), QStringList{"v4"});
}

// The choice goes to the host in the control's own type; the control keeps
// its value until the host sends it back.
TEST(PullDownMenu, AChoiceIsReportedInTheControlsType)
{
    const struct {
        int type;
        int reported;
    } cases[] = {{1, 2}, {2, 2}, {3, 2}, {5, 2}, {9, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        MenuRig rig;
        rig.menu->setPrmInfo(prmInfoList(c.type, "0", "3", "0", "1", "0"));
        rig.click(rig.menu);
        ASSERT_NE(rig.menu->popup(), nullptr);
        // The range starts at 0 in steps of 1, so the entry at index 2 stands for the value 2.
        // Triggering the action takes the same signal path as a user's click on it.
        rig.menu->popup()->actions().at(2)->trigger();
        ASSERT_EQ(rig.host.reports.size(), 1);
        const KXPRM_VAL& v = rig.host.reports.at(0).value;
        EXPECT_EQ(int(v.type), c.type);
        // The value has to be read from the member that belongs to its type: 8 bits for type 1, 16
        // bits for types 2 and 5, 32 bits for the others here.
        EXPECT_EQ(c.type == 1                  ? int(v.value.i8)
                  : c.type == 2 || c.type == 5 ? int(v.value.u16)
                                               : int(v.value.i32),
                  c.reported);
        EXPECT_EQ(rig.host.reports.at(0).address, "_0_1_0_0_4_");
        EXPECT_EQ(rig.menu->value(), 0) << "the display waits for the host";
    }
}

// 100 x 20: a bevel of 2, dark above and left, light below and right, and
// the triangle's apex row 9 from x 91, one lower while the menu is open.
TEST(PullDownMenu, DrawsTheBevelAndTheTriangleFromTheBaseColour)
{
    MenuRig rig;
    // The label is a single space, so no glyph can cover a sampled pixel.
    rig.menu->setPrmInfo(intInfo(0, 3, 1, " "));
    EXPECT_EQ(rig.menu->bevelWidth(), 2);
    QImage image = rig.picture();
    // Both bevel colours are offsets from the base (51, 51, 102): 51 less per channel gives (0, 0,
    // 51), 102 more gives (153, 153, 204).
    const QColor dark(0, 0, 51);
    const QColor light(153, 153, 204);
    const QColor base(51, 51, 102);
    const QColor triangle(221, 221, 221);
    EXPECT_EQ(image.pixelColor(0, 0), dark);
    EXPECT_EQ(image.pixelColor(1, 10), dark);
    EXPECT_EQ(image.pixelColor(50, 1), dark);
    EXPECT_EQ(image.pixelColor(50, 18), light);
    EXPECT_EQ(image.pixelColor(99, 19), light);
    EXPECT_EQ(image.pixelColor(98, 5), light);
    // The first and last pixels inside the bevel: 100 - 2 - 1 = 97 and 20 - 2 - 1 = 17.
    EXPECT_EQ(image.pixelColor(2, 2), base);
    EXPECT_EQ(image.pixelColor(97, 17), base);
    // The triangle points down: five pixels wide at row 9, it has shrunk to x 93 at row 11 and is
    // gone at row 12.
    for (int x = 91; x <= 95; ++x)
        EXPECT_EQ(image.pixelColor(x, 9), triangle) << x;
    EXPECT_EQ(image.pixelColor(90, 9), base);
    EXPECT_EQ(image.pixelColor(93, 11), triangle);
    EXPECT_EQ(image.pixelColor(93, 12), base);

    // There is no release here, so the popup is still open when the picture is taken.
    sendMouse(rig.menu, QEvent::MouseButtonPress, Qt::LeftButton, {10, 10});
    image = rig.picture();
    EXPECT_EQ(image.pixelColor(91, 10), triangle) << "pressed, one row lower";
    EXPECT_EQ(image.pixelColor(91, 9), base);
    rig.menu->popup()->hide();
    EXPECT_EQ(rig.picture().pixelColor(91, 9), triangle) << "back once the menu hides";

    rig.menu->setBaseColor(QColor(230, 230, 230));
    EXPECT_EQ(rig.picture().pixelColor(91, 9), QColor(4, 4, 4)) << "dark on a light box";
}

TEST(PullDownMenu, ALockedControlShowsOnlyItsBox)
{
    MenuRig rig;
    rig.menu->setBaseColor(QColor(40, 40, 40));
    rig.menu->setPrmInfo(intInfo(0, 3, 1, "WWWWWW", 0, KXPrmExFlag::Disabled2));
    const QImage image = rig.picture();
    // The loops cover the inside of the 2 pixel bevel, where a label or triangle pixel would
    // differ from the base. The assertion ends the test at the first such pixel instead of logging
    // up to 96 x 16 failures.
    for (int y = 2; y < 18; ++y)
        for (int x = 2; x < 98; ++x)
            ASSERT_EQ(image.pixelColor(x, y), QColor(40, 40, 40)) << x << "," << y;
}

// Two words share the box on two lines unless the control keeps one line.
TEST(PullDownMenu, TwoWordsWrapUnlessSingleLine)
{
    MenuRig rig;
    rig.menu->setGeometry(0, 0, 100, 40);
    rig.menu->setFont(QFont(rig.menu->font().family(), 9));
    rig.menu->setPrmInfo(intInfo(0, 3, 1, " Low  Cut "));
    // Measures the height of the text as the span from the first to the last row that holds a
    // pixel other than the base colour: ink in rows 12 to 20 gives 9. The scanned area stops short
    // of the bevel and of the triangle at the right.
    auto textRows = [&] {
        const QImage image = rig.picture();
        int top = -1;
        int bottom = -1;
        for (int y = 5; y < 35; ++y)
            for (int x = 5; x < 85; ++x)
                if (image.pixelColor(x, y) != rig.menu->baseColor()) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
        return bottom - top + 1;
    };
    // The outer spaces are trimmed and the first inner space becomes the line break. The second
    // inner space stays, so the lower line begins with it.
    EXPECT_EQ(rig.menu->shownText(), "Low\n Cut");
    const int twoLines = textRows();
    rig.menu->setSingleLine(true);
    EXPECT_EQ(rig.menu->shownText(), "Low  Cut");
    const int oneLine = textRows();
    EXPECT_GT(oneLine, 0);
    // The margin of 4 rows keeps small differences in glyph height from passing as a second line.
    EXPECT_GT(twoLines, oneLine + 4);
}

TEST(PullDownMenu, PropertyDialogAppliesAndReportsTheChangedEntries)
{
    MenuRig rig;
    // Must exist before the property is set, because that call runs the dialog and returns only
    // when it has closed.
    PropertyScript script("KXEPullDownMenuProperty", [](PropertyMap& map) {
        edit(map, "width", 120);
        edit(map, "textColor", QColor(1, 2, 3));
        return int(QDialog::Accepted);
    });
    rig.menu->setProperty("propertyStatus", true);
    EXPECT_EQ(script.offered, (QStringList{"baseColor", "font", "height", "textColor", "width"}));
    EXPECT_EQ(rig.menu->size(), QSize(120, 20));
    EXPECT_EQ(rig.menu->textColor(), QColor(1, 2, 3));
    ASSERT_EQ(rig.host.propertyReports.size(), 1);
    // The changed width is reported as "size", and the entries left alone are not reported.
    EXPECT_EQ(rig.host.propertyReports.at(0), (QStringList{"size", "textColor"}));
    EXPECT_EQ(rig.host.prepareCount, 1);
}

// ---- channel menu ---------------------------------------------------------------------------------

namespace {

struct ChannelRig {
    QWidget form;
    KXEChannelSelectMenu* menu = new KXEChannelSelectMenu(&form, "channels");
    // Declared after the menu because its initialiser needs the pointer.
    QSignalSpy changes{menu, &KXEChannelSelectMenu::addressChanged};

    explicit ChannelRig(int length, KXEChannelSelectMenu::ChannelType type = KXEChannelSelectMenu::InputChannel)
    {
        menu->setGeometry(0, 0, 60, 20);
        // The third number is the last input channel and the fourth the last output channel, both
        // counted from 0: 15 and 7 stand for 16 inputs and 8 outputs.
        menu->setNamedAddress("_3_7_15_7_0_");
        menu->setChannelLength(length);
        menu->setChannelType(type);
        form.show();
    }
    // Chooses the item as the user does, through the open menu.
    void choose(int index)
    {
        sendMouse(menu, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
        // A fatal assertion needs a function that returns void, and it leaves only this function,
        // not the calling test.
        ASSERT_NE(menu->popup(), nullptr);
        menu->popup()->actions().at(index)->trigger();
        menu->popup()->hide();
    }
    // Unpacks one emission into the ids, the input moves and the output moves. The index must be
    // below the spy's count, so callers assert the count first.
    QList<QStringList> change(int i) const
    {
        const QList<QVariant>& args = changes.at(i);
        return {args.at(0).toStringList(), args.at(1).toStringList(), args.at(2).toStringList()};
    }
};

} // namespace

TEST(ChannelSelectMenu, ItemsComeFromTheAddressesChannelCount)
{
    const struct {
        int length;
        KXEChannelSelectMenu::ChannelType type;
        QStringList texts;
    } cases[] = {
        {2, KXEChannelSelectMenu::InputChannel, {"1-2", "3-4", "5-6", "7-8", "9-10", "11-12", "13-14", "15-16"}},
        {1, KXEChannelSelectMenu::OutputChannel, {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {4, KXEChannelSelectMenu::OutputChannel, {"1-4", "5-8"}},
        {3, KXEChannelSelectMenu::InputChannel, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        ChannelRig rig(c.length, c.type);
        EXPECT_EQ(rig.menu->ownerId(), 7);
        rig.menu->setupMenuItem();
        // Without entries there may be no popup at all, which counts as an empty list here.
        EXPECT_EQ(rig.menu->popup() ? itemTexts(rig.menu->popup()) : QStringList(), c.texts);
    }
    // Unusable addresses: a count that is no number, a number too few, a count of -1 + 1 = 0
    // channels, and no address.
    for (const char* address : {"_3_7_x_7_0_", "_3_7_15_7_", "_3_7_-1_7_0_", ""}) {
        SCOPED_TRACE(address);
        ChannelRig rig(1);
        rig.menu->setNamedAddress(address);
        rig.menu->setupMenuItem();
        EXPECT_EQ(rig.menu->popup(), nullptr) << "no items, no menu";
    }
}

TEST(ChannelSelectMenu, AnotherGroupReportsTheOldAndNewChannelOfEachChannel)
{
    ChannelRig rig(2);
    EXPECT_EQ(rig.menu->currentChannel(), -2) << "nothing chosen";
    rig.choose(0);
    EXPECT_EQ(rig.changes.count(), 0) << "the first choice has nothing to move from";
    EXPECT_EQ(rig.menu->valueText(), "1-2");
    rig.choose(0);
    EXPECT_EQ(rig.changes.count(), 0) << "the marked item again";
    rig.choose(2);
    ASSERT_EQ(rig.changes.count(), 1);
    // Each move names the old and then the new channel, counted from 0. Going from group 1-2 to
    // group 5-6 moves 0 to 4 and 1 to 5.
    EXPECT_EQ(rig.change(0), (QList<QStringList>{{"7"}, {"_0_4_", "_1_5_"}, {}}));
    EXPECT_EQ(rig.menu->currentChannel(), 4);
    EXPECT_EQ(rig.menu->valueText(), "5-6");
    EXPECT_EQ(checkedIds(rig.menu->popup()), QList<int>{2});

    // The extra ids follow the owner's id in the report, and the empty one between the commas is
    // dropped.
    rig.menu->setAppendixElement("A,,B");
    rig.choose(1);
    ASSERT_EQ(rig.changes.count(), 2);
    EXPECT_EQ(rig.change(1), (QList<QStringList>{{"7", "A", "B"}, {"_4_2_", "_5_3_"}, {}}));

    ChannelRig outputs(1, KXEChannelSelectMenu::OutputChannel);
    outputs.choose(0);
    outputs.choose(6);
    ASSERT_EQ(outputs.changes.count(), 1);
    // Output moves travel in the third list and leave the second empty.
    EXPECT_EQ(outputs.change(0), (QList<QStringList>{{"7"}, {}, {"_0_6_"}}));
}

TEST(ChannelSelectMenu, SettingTheAddressChoosesQuietly)
{
    ChannelRig rig(2);
    // Channel 5 counted from 0 lies in group 5 / 2 = 2, which starts at channel 4 and reads "5-6".
    // The next choice moves away from that group.
    rig.menu->setAddress(5, 0);
    EXPECT_EQ(rig.changes.count(), 0);
    EXPECT_EQ(rig.menu->valueText(), "5-6");
    EXPECT_EQ(rig.menu->currentChannel(), 4);
    rig.choose(0);
    ASSERT_EQ(rig.changes.count(), 1);
    EXPECT_EQ(rig.change(0), (QList<QStringList>{{"7"}, {"_4_0_", "_5_1_"}, {}}));

    // Descriptors and values do not reach it.
    rig.menu->setPrmInfo(intInfo(0, 3, 1, "three"));
    // The address is the menu's own, so a mismatch cannot be why the value is ignored.
    rig.menu->setValueStr(valueStr("_3_7_15_7_0_", "2", "two"));
    EXPECT_EQ(rig.menu->valueText(), "1-2");
}
