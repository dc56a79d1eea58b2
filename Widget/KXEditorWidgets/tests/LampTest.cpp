/*
 * Checks how lamps turn addresses, values and flags into a status, a look and a shape. A test sets
 * the addresses first, feeds descriptions and values through the rig, and then reads the lamp's
 * getters, its mask or a painted pixel. Plain and group lamps take their status from the
 * addresses, the lamp meter from its meter value, and the redundancy lamp from addresses, meter
 * and online state together. The rig's host supplies editor type, edit mode and the updateParam
 * signal, and records reports. The drawing tests at the end cover font scaling, the shared pixmap
 * cache and the mask.
 */
#include "IndicatorFixtures.h"
#include "Lamp.h"

#include <QPixmapCache>

namespace {

// The look on screen, which is not the same as the status: with reversed logic a lamp of status 1
// shows Off.
enum class Shown { On, Off, Disable, Mix };

// Distinct texts for the four looks; the colours are the lamps' own.
void labelLamp(KXEBaseLamp* lamp)
{
    // A new lamp has "HIGH" for each of its texts, so a check of the text could not tell the looks
    // apart without these.
    lamp->setOnText("ON");
    lamp->setOffText("OFF");
    lamp->setDisableText("DIS");
    if (auto* group = qobject_cast<KXEBaseGroupLamp*>(lamp))
        group->setMixText("MIX");
}

struct LookOf {
    QString text;
    QColor textColor;
    QColor background;
};

// Collects the text and colours the lamp holds for a look, whatever it shows at the moment. Mix
// requires a group lamp, since the cast result is used directly; the other looks work for any
// lamp.
LookOf expectedLook(const KXEBaseLamp* lamp, Shown shown)
{
    switch (shown) {
    case Shown::On:
        return {lamp->onText(), lamp->onTextColor(), lamp->onBackgroundColor()};
    case Shown::Off:
        return {lamp->offText(), lamp->offTextColor(), lamp->offBackgroundColor()};
    case Shown::Disable:
        return {lamp->disableText(), lamp->disableTextColor(), lamp->disableBackgroundColor()};
    case Shown::Mix: {
        const auto* group = qobject_cast<const KXEBaseGroupLamp*>(lamp);
        return {group->mixText(), group->mixTextColor(), group->mixBackgroundColor()};
    }
    }
    // Each enumerator returns inside the switch; this only gives the path past it a value.
    return {};
}

// Compares the lamp's own answers and its painted result, so a correct status with a stale picture
// still fails.
void expectLook(KXEBaseLamp* lamp, Shown shown)
{
    const LookOf want = expectedLook(lamp, shown);
    EXPECT_EQ(lamp->text(), want.text);
    EXPECT_EQ(lamp->textColor(), want.textColor);
    EXPECT_EQ(lamp->backgroundColor(), want.background);
    // In a filled lamp (1, 1) lies just inside the cut corner pixel (0, 0), where the background
    // is expected and not the text.
    EXPECT_EQ(paintedAt(lamp, {1, 1}), want.background);
}

} // namespace

TEST(Lamp, StartsWithTheDocumentedLookAndFont)
{
    IndicatorRig<KXELamp> rig("KXELamp");
    ASSERT_NE(rig.widget, nullptr);
    KXELamp* lamp = rig.widget;
    EXPECT_TRUE(lamp->fillBackground());
    EXPECT_FALSE(lamp->logicReverse());
    EXPECT_EQ(lamp->onText(), "HIGH");
    EXPECT_EQ(lamp->offText(), "HIGH");
    EXPECT_EQ(lamp->disableText(), "HIGH");
    EXPECT_EQ(lamp->onTextColor(), QColor(254, 185, 185));
    EXPECT_EQ(lamp->onBackgroundColor(), QColor(186, 90, 90));
    EXPECT_EQ(lamp->offTextColor(), QColor(95, 249, 210));
    EXPECT_EQ(lamp->offBackgroundColor(), QColor(2, 131, 99));
    EXPECT_EQ(lamp->disableTextColor(), QColor(4, 4, 4));
    EXPECT_EQ(lamp->disableBackgroundColor(), QColor(0, 51, 51));
    EXPECT_EQ(lamp->font().family(), "Sorvek PJN7 Bold");
    EXPECT_EQ(lamp->font().pointSize(), 7);
    EXPECT_EQ(lamp->minimumSize(), QSize(3, 3));
    EXPECT_EQ(lamp->maximumSize(), QSize(2000, 2000));
    EXPECT_TRUE(lamp->hasOverlayFrame());
    // Without any address the lamp has nothing to show but its disable look.
    EXPECT_EQ(lamp->status(), KXEBaseLamp::kDisable);
    EXPECT_EQ(lamp->property("prmInfoList").toStringList(), QStringList());
    // Reads as true although nothing has written it, so the value says nothing about a dialog
    // being open; writing true is what opens one.
    EXPECT_TRUE(lamp->property("propertyStatus").toBool());

    IndicatorRig<KXEGroupLamp> group("KXEGroupLamp");
    ASSERT_NE(group.widget, nullptr);
    EXPECT_EQ(group.widget->mixText(), "HIGH");
    EXPECT_EQ(group.widget->mixTextColor(), QColor(204, 204, 0));
    EXPECT_EQ(group.widget->mixBackgroundColor(), QColor(102, 102, 0));
}

struct LampCase {
    const char* name;
    const char* key;
    // Single lamps: the named address; group lamps: the template list, one
    // entry per "|".
    const char* addresses;
    // One value per address in flattened order: "a,b|c" with {1, 1, 0} puts a and b at the top and
    // c at the bottom.
    QList<int> values;
    bool logicReverse;
    // 1 is on, 0 off, 2 mixed and -1 disabled. Reversed logic leaves this number alone and swaps
    // only the on and off looks.
    int status;
    Shown shown;
};

// Values 1 are at the top of their 0-to-1 range, 0 at the bottom.
TEST(Lamp, StatusAndLookFollowTheAddresses)
{
    // In "a/b" the second address enables the lamp: with b at 0 the result is -1 whatever a holds,
    // and reversing does not change that. A group is mixed as soon as its values differ.
    const LampCase cases[] = {
        {"one address at the top", "KXELamp", "a", {1}, false, 1, Shown::On},
        {"one address at the bottom", "KXELamp", "a", {0}, false, 0, Shown::Off},
        {"reversed at the top", "KXELamp", "a", {1}, true, 1, Shown::Off},
        {"reversed at the bottom", "KXELamp", "a", {0}, true, 0, Shown::On},
        {"enabled, at the top", "KXELamp", "a/b", {1, 1}, false, 1, Shown::On},
        {"enabled, at the bottom", "KXELamp", "a/b", {0, 1}, false, 0, Shown::Off},
        {"enable not at the top, value at the top", "KXELamp", "a/b", {1, 0}, false, -1, Shown::Disable},
        {"enable not at the top, value at the bottom", "KXELamp", "a/b", {0, 0}, false, -1, Shown::Disable},
        {"enable not at the top, reversed", "KXELamp", "a/b", {1, 0}, true, -1, Shown::Disable},
        {"group top, top, bottom", "KXEGroupLamp", "a,b|c", {1, 1, 0}, false, 2, Shown::Mix},
        {"group mixed, reversed", "KXEGroupLamp", "a,b|c", {0, 1, 0}, true, 2, Shown::Mix},
        {"group all at the bottom", "KXEGroupLamp", "a,b|c", {0, 0, 0}, false, 0, Shown::Off},
        {"group all at the top", "KXEGroupLamp", "a,b|c", {1, 1, 1}, false, 1, Shown::On},
        {"group all at the top, reversed", "KXEGroupLamp", "a|b|c", {1, 1, 1}, true, 1, Shown::Off},
        {"group without addresses", "KXEGroupLamp", "", {}, false, 0, Shown::Off},
    };
    for (const LampCase& c : cases) {
        SCOPED_TRACE(c.name);
        IndicatorRig<KXEBaseLamp> rig(c.key);
        ASSERT_NE(rig.widget, nullptr);
        KXEBaseLamp* lamp = rig.widget;
        labelLamp(lamp);
        lamp->setLogicReverse(c.logicReverse);
        // SkipEmptyParts turns the empty string of the last row into an empty list; otherwise the
        // group would get one empty entry.
        if (auto* group = qobject_cast<KXEBaseGroupLamp*>(lamp))
            group->setNamedAddressList(QString::fromLatin1(c.addresses).split('|', Qt::SkipEmptyParts));
        else
            lamp->setNamedAddress(QString::fromLatin1(c.addresses));
        rig.describeAll(c.values);
        // The group without addresses has no description to wait for, so its row leaves the
        // initialised state open.
        EXPECT_TRUE(lamp->isInitialised() || c.values.isEmpty());
        EXPECT_EQ(lamp->status(), c.status);
        expectLook(lamp, c.shown);
        EXPECT_TRUE(rig.host.reports.isEmpty()) << "a lamp only shows";
    }
}

TEST(Lamp, ValuesFromTheHostMoveTheLampWithoutAReport)
{
    IndicatorRig<KXELamp> rig("KXELamp");
    labelLamp(rig.widget);
    rig.widget->setNamedAddress("a/b");
    rig.describeAll({0, 1});
    EXPECT_EQ(rig.widget->text(), "OFF");
    rig.setValue("a", 1);
    EXPECT_EQ(rig.widget->text(), "ON");
    // The enable address b falls to 0 while a is still at 1, and the disable look wins.
    rig.setValue("b", 0);
    EXPECT_EQ(rig.widget->text(), "DIS");
    rig.setValue("x", 1);
    EXPECT_EQ(rig.widget->text(), "DIS") << "an address the lamp does not have";
    EXPECT_TRUE(rig.host.reports.isEmpty());
}

TEST(Lamp, DisabledGroupShowsTheDisableLook)
{
    IndicatorRig<KXEGroupLamp> rig("KXEGroupLamp");
    labelLamp(rig.widget);
    rig.widget->setNamedAddressList({"a,b"});
    rig.describeAll({1, 1});
    EXPECT_EQ(rig.widget->status(), KXEBaseLamp::kOn);
    // The widget's own enabled state overrides the addresses: both are still at 1, yet the status
    // becomes kDisable.
    rig.widget->setEnabled(false);
    EXPECT_EQ(rig.widget->status(), KXEBaseLamp::kDisable);
    expectLook(rig.widget, Shown::Disable);
}

TEST(Lamp, GroupKeepsItsTemplateInTheAddressControl)
{
    IndicatorRig<KXEGroupLamp> rig("KXEGroupLamp");
    KXEGroupLamp* lamp = rig.widget;
    // The empty middle entry survives in the template but adds nothing to the flat form: three
    // entries give a/b/c, with "a,b" split into two addresses.
    lamp->setProperty("templateNamedAddressList", QStringList{"a,b", "", "c"});
    lamp->setProperty("templateNamedID", "gain");
    lamp->setProperty("linkID", 7);
    lamp->setProperty("groupID", "g1");
    EXPECT_EQ(lamp->property("templateNamedAddressList").toStringList(), (QStringList{"a,b", "", "c"}));
    EXPECT_EQ(lamp->namedAddress(), "a/b/c");
    EXPECT_EQ(lamp->multiControl()->addressList(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(lamp->property("templateNamedID").toString(), "gain");
    EXPECT_EQ(lamp->property("linkID").toInt(), 7);
    EXPECT_EQ(lamp->property("groupID").toString(), "g1");
}

// An unavailable parameter hides the lamp in an editor (type 0) but leaves it enabled, whereas a
// panel (type 1) keeps it visible and disables it. Edit mode lifts the panel's reaction, so the
// lamp stays visible and enabled.
struct FlagCase {
    const char* name;
    bool unavailable;
    int editorType;
    bool editMode;
    bool hidden;
    bool enabled;
};

// Address 1 (the group: every address) carrying the disabled flag makes the
// parameter unavailable.
TEST(Lamp, CheckFlagsShowsHidesAndDisablesByAvailability)
{
    const FlagCase cases[] = {
        {"available in an editor", false, 0, false, false, true},
        {"available in a panel", false, 1, false, false, true},
        {"unavailable in an editor", true, 0, false, true, true},
        {"unavailable in a panel", true, 1, false, false, false},
        {"unavailable in a panel being edited", true, 1, true, false, true},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned flags = c.unavailable ? KXPrmFlag::Disabled : 0;
        IndicatorRig<KXELamp> single("KXELamp");
        single.host.editorType = c.editorType;
        single.host.editMode = c.editMode;
        single.widget->setNamedAddress("a/b");
        // Address 0 is described without the flag; only the enable address carries it, and that
        // alone decides availability.
        single.describe(0, 1);
        single.describe(1, 1, 1, flags);
        single.widget->checkFlags();
        EXPECT_EQ(single.widget->isHidden(), c.hidden);
        EXPECT_EQ(single.widget->isEnabled(), c.enabled);

        IndicatorRig<KXEGroupLamp> group("KXEGroupLamp");
        group.host.editorType = c.editorType;
        group.host.editMode = c.editMode;
        group.widget->setNamedAddressList({"a,b"});
        group.describe(0, 1, 1, flags);
        group.describe(1, 1, 1, flags);
        // The group reaches the check through the host's signal instead of a direct checkFlags()
        // call, so the connection is covered too.
        emit group.host.updateParam(1);
        EXPECT_EQ(group.widget->isHidden(), c.hidden);
        EXPECT_EQ(group.widget->isEnabled(), c.enabled);
    }
}

TEST(Lamp, EmptyGroupIsHiddenInAnEditorAndShownInAPanel)
{
    IndicatorRig<KXEGroupLamp> rig("KXEGroupLamp");
    rig.host.editorType = 0;
    // With no address the group behaves like an unavailable one: hidden in an editor, visible in a
    // panel being edited. The same widget serves both steps, so the second signal has to undo the
    // hiding of the first.
    emit rig.host.updateParam(1);
    EXPECT_TRUE(rig.widget->isHidden());
    rig.host.editorType = 1;
    rig.host.editMode = true;
    emit rig.host.updateParam(1);
    EXPECT_FALSE(rig.widget->isHidden());
}

TEST(Lamp, WithoutAnEnableAddressTheFlagsChangeNothing)
{
    IndicatorRig<KXELamp> rig("KXELamp");
    // A single address leaves the lamp without an enable address. The disabled flag on address 0
    // must then neither show the hidden lamp here nor hide the shown one further down.
    rig.widget->setNamedAddress("a");
    rig.widget->hide();
    rig.describe(0, 1, 1, KXPrmFlag::Disabled);
    rig.widget->checkFlags();
    EXPECT_TRUE(rig.widget->isHidden());
    rig.widget->show();
    rig.setValue("a", 0, KXPrmFlag::Disabled);
    EXPECT_FALSE(rig.widget->isHidden());
}

TEST(Lamp, DeadWidgetStaysHidden)
{
    IndicatorRig<KXELamp> rig("KXELamp");
    // The object name alone keeps the lamp hidden: both addresses are at 1 and no disabled flag is
    // passed, yet neither checkFlags() nor a later value brings it back.
    rig.widget->setObjectName("qt_dead_widget_lamp");
    rig.widget->setNamedAddress("a/b");
    rig.describeAll({1, 1});
    rig.widget->checkFlags();
    EXPECT_TRUE(rig.widget->isHidden());
    rig.setValue("a", 0);
    EXPECT_TRUE(rig.widget->isHidden());
}

TEST(Lamp, InitialisationShowsOrHidesByTheEnableAddress)
{
    IndicatorRig<KXELamp> hidden("KXELamp");
    hidden.widget->setNamedAddress("a/b");
    hidden.describe(0, 1);
    EXPECT_FALSE(hidden.widget->isInitialised());
    // The lamp is ready only when both addresses are described. This second description completes
    // it and applies the flag at once, with no call to checkFlags().
    hidden.describe(1, 1, 1, KXPrmFlag::Disabled);
    EXPECT_TRUE(hidden.widget->isInitialised());
    EXPECT_TRUE(hidden.widget->isHidden());

    // The redundancy lamp shapes itself but stays where it is.
    IndicatorRig<KXERedundantLamp> redundant("KXERedundantLamp");
    redundant.widget->setNamedAddress("m/a/b");
    // Address 0 is the meter and gets no description of its own, so describing 1 and 2 is enough
    // to initialise this lamp.
    redundant.describe(1, 1, 1, KXPrmFlag::Disabled);
    redundant.describe(2, 1);
    EXPECT_TRUE(redundant.widget->isInitialised());
    EXPECT_FALSE(redundant.widget->isHidden());
}

TEST(Lamp, UpdateParamBracketsRepaintsAndIgnoresOtherSteps)
{
    IndicatorRig<KXELamp> rig("KXELamp");
    rig.widget->setNamedAddress("a");
    // Step 0 switches painting off and step 1 switches it on again. Qt does not paint a widget
    // while its updates are disabled, so step 2 in between must not close the bracket early, and
    // step 1 must not be missed.
    emit rig.host.updateParam(0);
    EXPECT_FALSE(rig.widget->updatesEnabled());
    emit rig.host.updateParam(2);
    EXPECT_FALSE(rig.widget->updatesEnabled());
    emit rig.host.updateParam(1);
    EXPECT_TRUE(rig.widget->updatesEnabled());
}

TEST(Lamp, WidgetCategoryAnswersForTheSameClassOnly)
{
    QWidget parent;
    auto* lamp = static_cast<KXELamp*>(WidgetCatalogue::create("KXELamp", &parent, "a"));
    QWidget* other = WidgetCatalogue::create("KXELamp", &parent, "b");
    QWidget* meter = WidgetCatalogue::create("KXELampMeter", &parent, "c");
    bool answer = false;
    lamp->widgetCategory(other, 3, &answer);
    EXPECT_TRUE(answer);
    lamp->widgetCategory(meter, 0, &answer);
    EXPECT_FALSE(answer);
    // Set to true beforehand, so the false expected next has to be written by the call itself.
    answer = true;
    lamp->widgetCategory(nullptr, 0, &answer);
    EXPECT_FALSE(answer);
    // A null answer pointer must be tolerated; returning normally is the whole check.
    lamp->widgetCategory(other, 0, nullptr);
}

// ---- the lamp meter and the redundancy lamp ---------------------------------------

TEST(LampMeter, ShowsOnWhileTheLow16BitsAreNotZero)
{
    IndicatorRig<KXELampMeter> rig("KXELampMeter");
    KXELampMeter* lamp = rig.widget;
    labelLamp(lamp);
    // Unlike the plain lamp, which starts disabled without an address, the meter lamp needs none
    // and starts off.
    EXPECT_EQ(lamp->status(), KXEBaseLamp::kOff) << "created off";
    // The low 16 bits are taken first and then limited to 99: 0x10001 gives 1, 0x10000 gives 0 and
    // counts as off, while 0xFFFF and 150 are both stored as 99.
    const struct {
        int value;
        int status;
        int stored;
    } cases[] = {
        {1, 1, 1}, {kNoMeterValue, 0, 0}, {0xFFFF, 1, 99}, {0x10000, 0, 0}, {150, 1, 99}, {0x10001, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        lamp->setProperty("meterValue", c.value);
        EXPECT_EQ(lamp->status(), c.status);
        EXPECT_EQ(lamp->property("meterValue").toInt(), c.stored);
        EXPECT_EQ(lamp->text(), c.status ? "ON" : "OFF");
    }
    lamp->setProperty("peakValue", 42);
    EXPECT_EQ(lamp->property("peakValue").toInt(), 42);
    // The last row left the value at 1, so it returns to 0 before the logic is reversed.
    lamp->setMeterValue(0);
    lamp->setLogicReverse(true);
    EXPECT_EQ(lamp->text(), "ON") << "off, reversed";
}

TEST(LampMeter, ShapeKeepsTheTextOfItsLastComputation)
{
    IndicatorRig<KXELampMeter> rig("KXELampMeter", QSize(60, 14));
    KXELampMeter* lamp = rig.widget;
    lamp->setOnText("I");
    lamp->setOffText("WWWWW");
    lamp->setFillBackground(false);
    // Texts and fill are set before the address, because the shape is taken with the text shown at
    // this point, the wide "WWWWW".
    lamp->setNamedAddress("_0_1_");
    const QRegion offShape = lamp->mask();
    const int offPixels = maskedPixels(lamp);
    // Rules out an empty shape, with which the comparisons below would mean nothing.
    ASSERT_GT(offPixels, 0);

    lamp->setMeterValue(1);
    EXPECT_EQ(lamp->text(), "I");
    EXPECT_EQ(lamp->mask(), offShape) << "a meter value does not reshape";

    // The same address again, yet the shape has to be computed anew, now from "I"; skipping an
    // unchanged address would keep the old mask.
    lamp->setNamedAddress("_0_1_");
    EXPECT_GT(maskedPixels(lamp), 0);
    EXPECT_LT(maskedPixels(lamp), offPixels) << "the shape of the narrower text";
}

// Text and colours are expected separately because this lamp brings its own texts but borrows the
// on, off or disable colours.
struct RedundantCase {
    const char* name;
    // Addresses 1 to 3 (3 only when the list has it), the meter value of
    // address 0 and the online state.
    QList<int> values;
    int meter;
    int online;
    const char* text;
    Shown colours;
};

TEST(RedundantLamp, FiveStatesFromFourAddressesTheMeterAndTheOnlineState)
{
    // Each later row changes one input of the first, so it shows what that input does alone.
    // Online state 3 with the meter at rest lets address 3 choose between "Over" and "Back";
    // without address 3 the text is "Over".
    const RedundantCase cases[] = {
        {"both at the top, online, meter at rest, backup at the top", {1, 1, 1}, 0, 3, "Over", Shown::On},
        {"backup at the bottom", {1, 1, 0}, 0, 3, "Back", Shown::On},
        {"monitoring only", {1, 1, 1}, 0, 2, "OK", Shown::Off},
        {"meter active", {1, 1, 1}, 1, 3, "OK", Shown::Off},
        {"address 2 at the bottom", {1, 0, 1}, 0, 3, "OFF", Shown::Disable},
        {"address 1 at the bottom", {0, 1, 1}, 0, 3, "Ana", Shown::Disable},
        {"three addresses", {1, 1}, 0, 3, "Over", Shown::On},
    };
    for (const RedundantCase& c : cases) {
        SCOPED_TRACE(c.name);
        IndicatorRig<KXERedundantLamp> rig("KXERedundantLamp");
        KXERedundantLamp* lamp = rig.widget;
        // Its own texts win over whatever the form sets.
        labelLamp(lamp);
        // Reversed logic is switched on for each row, and the expected colours show that it has no
        // effect on this lamp.
        lamp->setLogicReverse(true);
        lamp->setNamedAddress(c.values.size() == 3 ? "m/a/b/c" : "m/a/b");
        for (int i = 0; i < c.values.size(); ++i)
            rig.describe(i + 1, c.values.at(i));
        // Comes after the descriptions, since a meter value set before address 1 is described does
        // not last.
        lamp->setProperty("meterValue", c.meter);
        lamp->setOnline(c.online);
        EXPECT_EQ(lamp->text(), c.text);
        const LookOf want = expectedLook(lamp, c.colours);
        EXPECT_EQ(lamp->textColor(), want.textColor);
        EXPECT_EQ(lamp->backgroundColor(), want.background);
        EXPECT_EQ(paintedAt(lamp, {1, 1}), want.background);
        // Reads 0 even in the row that set 1, because the value is held by the range control of
        // address 0.
        EXPECT_EQ(lamp->property("meterValue").toInt(), 0);
    }
}

TEST(RedundantLamp, MeterAddressJoinsWithTheFirstParameter)
{
    IndicatorRig<KXERedundantLamp> rig("KXERedundantLamp");
    KXERedundantLamp* lamp = rig.widget;
    lamp->setNamedAddress("m/a/b");
    lamp->setMeterValue(1);
    // The control for address 0 exists as soon as the addresses are set, but has no range until
    // address 1 is described.
    CustomRangeControl* meter = lamp->multiControl()->rangeControlAt(0);
    ASSERT_NE(meter, nullptr);
    EXPECT_FALSE(meter->isValid()) << "no description yet";

    rig.describe(2, 1);
    EXPECT_FALSE(meter->isValid()) << "only address 1 brings it";
    lamp->setPrmInfoList({"x"});
    EXPECT_FALSE(meter->isValid());
    rig.describe(1, 1);
    ASSERT_TRUE(meter->isValid());
    EXPECT_EQ(meter->minValue(), 0);
    EXPECT_EQ(meter->maxValue(), 1);
    // The 1 set before the description is not carried over; the meter starts at its minimum.
    EXPECT_EQ(meter->value(), 0);

    lamp->setMeterValue(5);
    EXPECT_EQ(meter->value(), 1) << "clamped";
    lamp->setMeterValue(kNoMeterValue);
    EXPECT_EQ(meter->value(), 0);
    lamp->setMeterValue(0x10001);
    EXPECT_EQ(meter->value(), 1);
    lamp->setPeakValue(12);
    EXPECT_EQ(lamp->property("peakValue").toInt(), 12);

    IndicatorRig<KXERedundantLamp> empty("KXERedundantLamp");
    // Without addresses a meter value has to be accepted quietly, and the lamp shows the same text
    // as for address 1 at the bottom.
    empty.widget->setMeterValue(1);
    EXPECT_EQ(empty.widget->text(), "Ana");
}

// ---- drawing ------------------------------------------------------------------------

TEST(LampDrawing, FontKeepsItsPixelSizeOnAnyScreen)
{
    const QFont seven("Sorvek PJN7 Bold", 7);
    // Points are scaled by 96 / dpi: 7 * 96 / 120 = 5.6, and at 72 dpi the font grows to about
    // 9.33 points.
    EXPECT_DOUBLE_EQ(indicatorPaintFont(seven, 120).pointSizeF(), 5.6);
    EXPECT_DOUBLE_EQ(indicatorPaintFont(seven, 72).pointSizeF(), 7.0 * 96 / 72);
    EXPECT_EQ(indicatorPaintFont(seven, 96), seven);
    // A resolution of 0 has to return the font unchanged, as the scaling would otherwise divide by
    // zero.
    EXPECT_EQ(indicatorPaintFont(seven, 0), seven);

    IndicatorRig<KXELamp> rig("KXELamp");
    const int dpi = rig.widget->logicalDpiY();
    EXPECT_DOUBLE_EQ(rig.widget->paintFont().pointSizeF(), dpi == 96 ? 7.0 : 7.0 * 96 / dpi);
}

TEST(LampDrawing, EqualLampsShareOneCachedPicture)
{
    // QPixmapCache is shared by the whole application, so pictures left by earlier tests have to
    // go first.
    QPixmapCache::clear();
    IndicatorRig<KXELamp> first("KXELamp");
    IndicatorRig<KXELamp> second("KXELamp");
    for (auto* rig : {&first, &second}) {
        labelLamp(rig->widget);
        rig->widget->setNamedAddress("a");
        rig->describe(0, 1);
    }
    ASSERT_EQ(first.widget->pictureKey(), second.widget->pictureKey());
    const QString key = first.widget->pictureKey();
    // The key begins with the size, 40 by 14, and goes on to the background colour, the text and
    // the text colour. Colours are written as decimal rgb() values.
    EXPECT_EQ(key.section('/', 0, 4), QString("40/14/1/%1/ON").arg(first.widget->onBackgroundColor().rgb()));
    EXPECT_EQ(key.section('/', 5, 5).toUInt(), first.widget->onTextColor().rgb());
    EXPECT_EQ(key.section('/', -1), "0");

    // Grabbing makes the lamp paint, and painting is what puts the picture into the cache under
    // its key.
    const QImage drawn = first.widget->grab().toImage();
    QPixmap cached;
    ASSERT_TRUE(QPixmapCache::find(key, &cached));
    // QImage equality also compares the format, so the cached picture is converted before the
    // comparison.
    EXPECT_EQ(cached.toImage().convertToFormat(drawn.format()), drawn);

    // What the second one shows is what the cache holds under the key.
    QPixmap marked(cached.size());
    // Magenta is none of the lamp's colours, so a magenta pixel in the middle can only come from
    // the replaced cache entry.
    marked.fill(Qt::magenta);
    QPixmapCache::insert(key, marked);
    EXPECT_EQ(paintedAt(second.widget, {20, 7}), QColor(Qt::magenta));

    // Any difference in the picture's inputs is another picture.
    second.widget->setShownSelectFrame(true);
    EXPECT_NE(second.widget->pictureKey(), key);
    second.widget->setShownSelectFrame(false);
    // Differs from "ON" by a trailing blank only, which must still lead to a new key and so to a
    // freshly drawn picture.
    second.widget->setOnText("ON ");
    EXPECT_NE(second.widget->pictureKey(), key);
    EXPECT_NE(paintedAt(second.widget, {20, 7}), QColor(Qt::magenta));
}

TEST(LampDrawing, FilledLampIsARectangleWithItsCornersCut)
{
    IndicatorRig<KXELamp> rig("KXELamp", QSize(30, 12));
    KXELamp* lamp = rig.widget;
    lamp->setNamedAddress("a");
    rig.describe(0, 1);
    const QRegion shape = lamp->mask();
    // Coordinates end at size minus one, so the corners of a 30 by 12 lamp are at x 0 and 29 and y
    // 0 and 11.
    for (const QPoint corner : {QPoint(0, 0), QPoint(29, 0), QPoint(0, 11), QPoint(29, 11)})
        EXPECT_FALSE(shape.contains(corner)) << corner.x() << "," << corner.y();
    // Only the four corner pixels are missing: 30 * 12 - 4 = 356.
    EXPECT_EQ(maskedPixels(lamp), 30 * 12 - 4);
    lamp->setShownSelectFrame(true);
    EXPECT_TRUE(lamp->mask().isEmpty()) << "selected: the whole rectangle";
}

TEST(LampDrawing, UnfilledLampShowsOnlyItsGlyphs)
{
    IndicatorRig<KXELamp> rig("KXELamp", QSize(60, 16));
    KXELamp* lamp = rig.widget;
    labelLamp(lamp);
    lamp->setNamedAddress("a");
    rig.describe(0, 0);
    lamp->setFillBackground(false);
    const QRegion glyphs = lamp->mask();
    ASSERT_FALSE(glyphs.isEmpty());
    // Measured with paintFont(), the scaled font the lamp draws with; font() would give another
    // rectangle on a screen that is not 96 dpi.
    const QRect text = QFontMetrics(lamp->paintFont()).boundingRect(QRect(0, 1, 60, 16), Qt::AlignCenter, "OFF");
    // One pixel of slack on each side allows for glyphs that reach just past the measured
    // rectangle.
    EXPECT_TRUE(text.adjusted(-1, -1, 1, 1).contains(glyphs.boundingRect()));
    // Fewer pixels than the text's rectangle means that the mask follows the letters and is not a
    // filled box.
    EXPECT_LT(maskedPixels(lamp), text.width() * text.height());
    EXPECT_EQ(maskedBorder(lamp).first, 0);

    // A value change brings the other text's glyphs.
    rig.setValue("a", 1);
    EXPECT_NE(lamp->mask(), glyphs);

    // Selected, a dotted outline joins the glyphs.
    lamp->setShownSelectFrame(true);
    const auto [outline, border] = maskedBorder(lamp);
    // More than a quarter of the border but not all of it: enough for a dotted line, too little
    // for a solid one.
    EXPECT_GT(outline, border / 4);
    EXPECT_LT(outline, border);

    // No text: nothing shows at all.
    lamp->setShownSelectFrame(false);
    lamp->setOnText("");
    // The address is already at 1, so it goes to 0 and back for a real change, after which the
    // mask comes from the empty text.
    rig.setValue("a", 0);
    rig.setValue("a", 1);
    EXPECT_EQ(maskedPixels(lamp), 0);
    EXPECT_FALSE(lamp->mask().isEmpty()) << "an empty mask would show the whole rectangle";
}
