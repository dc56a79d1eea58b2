/*
 * Checks how the alert widgets turn values into a status, a colour and a mask shape. Each test
 * builds a widget through IndicatorRig, gives it addresses, feeds it descriptions and values
 * through the rig, and then reads the status, a painted pixel or the mask. The first tests cover
 * the single and the group alert, the last two the alert meter, which takes its values as texts.
 * Addresses are set before the rig describes them, because the descriptions go by address index.
 */
#include "Alert.h"
#include "IndicatorFixtures.h"

namespace {

const QColor kGrey(66, 66, 66);
const QColor kYellow(255, 255, 0);

// For the usual 21 by 11 widget this is the point 10, 5, which lies well within the diamond.
QColor centreColour(QWidget* w)
{
    return paintedAt(w, QPoint(w->width() / 2, w->height() / 2));
}

} // namespace

// One row of the status table. A single alert separates its addresses with "/", a group with ","
// inside one list entry. The status numbers are 0, 1 and 2, and only 2 goes with yellow.
struct AlertCase {
    const char* name;
    const char* key;
    const char* addresses;
    // Value and range maximum of each address.
    QList<std::pair<int, int>> values;
    unsigned exFlags;
    bool disabled;
    int status;
    QColor colour;
};

TEST(Alert, StatusAndColourFollowTheAddresses)
{
    const AlertCase cases[] = {
        {"at the bottom", "KXEAlert", "a", {{0, 1}}, 0, false, 1, kGrey},
        {"at the top", "KXEAlert", "a", {{1, 1}}, 0, false, 2, kYellow},
        {"inside its range keeps the grey", "KXEAlert", "a", {{1, 2}}, 0, false, 0, kGrey},
        {"not followed, at the top", "KXEAlert", "a", {{1, 1}}, KXPrmExFlag::NoFollow, false, 1, kGrey},
        {"disabled", "KXEAlert", "a", {{1, 1}}, 0, true, 0, kGrey},
        {"only address 0 counts", "KXEAlert", "a/b", {{0, 1}, {1, 1}}, 0, false, 1, kGrey},
        {"group, one not at the bottom", "KXEGroupAlert", "a,b,c", {{0, 1}, {1, 2}, {0, 1}}, 0, false, 2, kYellow},
        {"group, all at the bottom", "KXEGroupAlert", "a,b,c", {{0, 1}, {0, 1}, {0, 1}}, 0, false, 1, kGrey},
        {"group without addresses", "KXEGroupAlert", "", {}, 0, false, 1, kGrey},
        {"group disabled", "KXEGroupAlert", "a", {{1, 1}}, 0, true, 0, kGrey},
    };
    for (const AlertCase& c : cases) {
        SCOPED_TRACE(c.name);
        IndicatorRig<KXEBaseAlert> rig(c.key, QSize(21, 11));
        ASSERT_NE(rig.widget, nullptr);
        KXEBaseAlert* alert = rig.widget;
        // The group takes its addresses as a list property. Splitting the empty text yields a list
        // with one empty entry, so the case without addresses passes that and not an empty list.
        if (qobject_cast<KXEBaseGroupAlert*>(alert))
            alert->setProperty("templateNamedAddressList", QString::fromLatin1(c.addresses).split('|'));
        else
            alert->setNamedAddress(QString::fromLatin1(c.addresses));
        for (int i = 0; i < c.values.size(); ++i)
            rig.describe(i, c.values.at(i).first, c.values.at(i).second, 0, c.exFlags);
        alert->setEnabled(!c.disabled);
        EXPECT_EQ(alert->status(), c.status);
        EXPECT_EQ(centreColour(alert), c.colour);
        EXPECT_TRUE(rig.host.reports.isEmpty()) << "an alert only shows";
    }
}

// Follows one widget through its changes, so each step builds on the one before. It starts with no
// address and kNone, and ends with the value still 1 but the NoFollow flag set, which has to bring
// it back to kRest.
TEST(Alert, ValuesFromTheHostTurnItYellowAndBack)
{
    IndicatorRig<KXEAlert> rig("KXEAlert", QSize(21, 11));
    KXEAlert* alert = rig.widget;
    EXPECT_EQ(alert->status(), KXEBaseAlert::kNone) << "no address";
    EXPECT_EQ(centreColour(alert), kGrey);
    EXPECT_EQ(alert->property("prmInfoList").toStringList(), QStringList());
    EXPECT_FALSE(alert->property("propertyStatus").toBool());
    alert->setNamedAddress("a");
    rig.describe(0, 0);
    rig.setValue("a", 1);
    EXPECT_EQ(centreColour(alert), kYellow);
    rig.setValue("a", 0);
    EXPECT_EQ(centreColour(alert), kGrey);
    rig.setValue("a", 1, 0, KXPrmExFlag::NoFollow);
    EXPECT_EQ(alert->status(), KXEBaseAlert::kRest);
    EXPECT_TRUE(rig.host.reports.isEmpty());
}

TEST(Alert, DiamondHasItsCornersAtTheMiddleOfEachEdge)
{
    // The middle of 21 by 11 is 10, 5 by whole-number division. The top corner lies one row above
    // the widget, which makes the tip three pixels wide in row 0: 9 to 11 are inside, 8 and 12
    // outside.
    EXPECT_EQ(KXEBaseAlert::diamond(QSize(21, 11)),
              QPolygon({QPoint(10, -1), QPoint(21, 5), QPoint(10, 11), QPoint(0, 5)}));
    EXPECT_EQ(KXEBaseAlert::diamond(QSize(3, 3)), QPolygon({QPoint(1, -1), QPoint(3, 1), QPoint(1, 3), QPoint(0, 1)}));

    IndicatorRig<KXEAlert> rig("KXEAlert", QSize(21, 11));
    rig.widget->setNamedAddress("a");
    rig.describe(0, 0);
    const QRegion shape = rig.widget->mask();
    for (const QPoint inside :
         {QPoint(10, 5), QPoint(9, 0), QPoint(11, 0), QPoint(0, 5), QPoint(20, 5), QPoint(10, 10)})
        EXPECT_TRUE(shape.contains(inside)) << inside.x() << "," << inside.y();
    for (const QPoint outside : {QPoint(0, 0), QPoint(8, 0), QPoint(12, 0), QPoint(0, 4), QPoint(20, 10), QPoint(3, 1)})
        EXPECT_FALSE(shape.contains(outside)) << outside.x() << "," << outside.y();
    EXPECT_EQ(maskedBorder(rig.widget).first, 8) << "only the tips touch the border";

    // Resized once shown, the shape follows.
    rig.parent.show();
    // The parent is shown first because Qt holds back the resize event of a hidden widget. Both
    // points expected inside lay outside the 21 by 11 mask, so they pass only if the shape was
    // built anew.
    rig.widget->resize(41, 21);
    EXPECT_TRUE(rig.widget->mask().contains(QPoint(20, 10)));
    EXPECT_TRUE(rig.widget->mask().contains(QPoint(39, 10)));
    EXPECT_FALSE(rig.widget->mask().contains(QPoint(5, 2)));
}

// With the frame off, just the 8 border pixels of the tips are in the mask. A solid outline covers
// the whole border, a dotted one only part of it, hence the loose limits between a quarter and
// all. The dots need both editor type 1 and edit mode.
TEST(Alert, SelectionAddsTheOutlineDottedWhileAPanelIsEdited)
{
    const struct {
        const char* name;
        int editorType;
        bool editMode;
        bool dotted;
    } cases[] = {
        {"panel in edit mode", 1, true, true},
        {"panel", 1, false, false},
        {"editor in edit mode", 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IndicatorRig<KXEAlert> rig("KXEAlert", QSize(21, 11));
        rig.host.editorType = c.editorType;
        rig.host.editMode = c.editMode;
        rig.widget->setNamedAddress("a");
        rig.describe(0, 1);
        rig.widget->setShownSelectFrame(true);
        const auto [outline, border] = maskedBorder(rig.widget);
        if (c.dotted) {
            EXPECT_GT(outline, border / 4);
            EXPECT_LT(outline, border);
        } else {
            EXPECT_EQ(outline, border);
        }
        EXPECT_TRUE(rig.widget->mask().contains(QPoint(10, 5)));
        rig.widget->setShownSelectFrame(false);
        EXPECT_EQ(maskedBorder(rig.widget).first, 8);
    }
}

TEST(Alert, UpdateParamRechecksTheFlagsWithoutReshaping)
{
    IndicatorRig<KXEAlert> rig("KXEAlert", QSize(21, 11));
    KXEAlert* alert = rig.widget;
    alert->setNamedAddress("a/b");
    rig.describe(0, 1);
    rig.describe(1, 1);
    const QRegion shape = alert->mask();
    // A marker mask that the widget would never compute itself. If it is still there at the end,
    // the update did not rebuild the shape.
    alert->setMask(QRegion(0, 0, 2, 2));
    // The flag is on the second address only, yet the whole widget hides: a single alert needs all
    // its addresses available.
    rig.setValue("b", 1, KXPrmFlag::Disabled);
    EXPECT_TRUE(alert->isHidden()) << "an editor drops the unavailable parameter";
    rig.host.editorType = 1;
    // The signal comes in a pair: 0 suspends painting, and 1 resumes it and checks the flags
    // again. With editor type 1 the widget is then shown but disabled, where it was hidden before.
    emit rig.host.updateParam(0);
    EXPECT_FALSE(alert->updatesEnabled());
    emit rig.host.updateParam(1);
    EXPECT_TRUE(alert->updatesEnabled());
    EXPECT_FALSE(alert->isHidden());
    EXPECT_FALSE(alert->isEnabled());
    EXPECT_EQ(alert->mask(), QRegion(0, 0, 2, 2));
    // Shows that the marker differs from the real shape, without which the line above would prove
    // nothing.
    EXPECT_NE(alert->mask(), shape);
}

TEST(Alert, GroupHidesWhenEveryMemberIsUnavailable)
{
    IndicatorRig<KXEGroupAlert> rig("KXEGroupAlert", QSize(21, 11));
    rig.widget->setProperty("templateNamedAddressList", QStringList{"a,b"});
    rig.widget->setProperty("templateNamedID", "alerts");
    EXPECT_EQ(rig.widget->property("templateNamedID").toString(), "alerts");
    // With one member disabled and the other available the group stays visible; only the second
    // flag hides it.
    rig.describe(0, 0, 1, KXPrmFlag::Disabled);
    rig.describe(1, 0);
    EXPECT_FALSE(rig.widget->isHidden());
    rig.setValue("b", 0, KXPrmFlag::Disabled);
    EXPECT_TRUE(rig.widget->isHidden());
}

// ---- the alert meter ----------------------------------------------------------------

TEST(AlertMeter, MeterTextsSetOneAddressEach)
{
    IndicatorRig<KXEAlertMeter> rig("KXEAlertMeter", QSize(21, 11));
    KXEAlertMeter* alert = rig.widget;
    alert->setNamedAddress("A/B/C");
    // Even an empty description list makes the meter initialised, with every address at rest.
    alert->setProperty("prmInfoList", QStringList());
    EXPECT_TRUE(alert->isInitialised());
    EXPECT_EQ(alert->status(), KXEBaseAlert::kRest);

    // The steps run on one widget and carry over, so their order matters. "D/1" names an unknown
    // address and changes nothing, as do "B", the empty text and "/1". "B/5" is held to the
    // maximum of 1, and "B/x" counts as 0. "C/1" alerts while B stays 0, so one address is enough.
    // "B/256" ends as 1, so the number is not cut to its low byte, which would be 0.
    const struct {
        const char* text;
        int status;
        int valueOfB;
    } steps[] = {
        {"B/1", 2, 1}, {"B/0", 1, 0}, {"D/1", 1, 0}, {"B/5", 2, 1},  {"B", 2, 1},   {"", 2, 1},
        {"/1", 2, 1},  {"B/x", 1, 0}, {"C/1", 2, 0}, {"C/-3", 1, 0}, {"A/1", 2, 0}, {"B/256", 2, 1},
    };
    CustomRangeControl* b = alert->multiControl()->rangeControlAt(1);
    ASSERT_NE(b, nullptr);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.text);
        alert->setProperty("meterValue2", QString::fromLatin1(s.text));
        EXPECT_EQ(alert->status(), s.status);
        EXPECT_EQ(b->value(), s.valueOfB);
        EXPECT_EQ(centreColour(alert), s.status == 2 ? kYellow : kGrey);
    }
    // The meter properties work in one direction: reading them gives an empty text or 0, whatever
    // was set.
    EXPECT_EQ(alert->property("meterValue2").toString(), QString());
    EXPECT_EQ(alert->property("meterValue").toInt(), 0);
    EXPECT_EQ(alert->property("peakValue").toInt(), 0);
}

TEST(AlertMeter, NoValueAndNewDescriptionsClearEveryAlert)
{
    IndicatorRig<KXEAlertMeter> rig("KXEAlertMeter", QSize(21, 11));
    KXEAlertMeter* alert = rig.widget;
    alert->setNamedAddress("A/B/C");
    // Two entries for three addresses, one of them unreadable, must not keep the addresses from
    // taking values.
    alert->setPrmInfoList({"1", "garbage"});
    alert->setMeterValue2("A/1");
    alert->setMeterValue2("C/1");
    // An ordinary meter value and a no-value peak both leave the two raised alerts alone. The
    // marker in meterValue then clears A and C together.
    alert->setProperty("meterValue", 1);
    alert->setProperty("peakValue", kNoMeterValue);
    EXPECT_EQ(alert->status(), KXEBaseAlert::kAlert) << "only the no-value marker acts";
    alert->setProperty("meterValue", kNoMeterValue);
    EXPECT_EQ(alert->status(), KXEBaseAlert::kRest);

    // Raises an alert again first, so that the new description list has something to clear.
    alert->setMeterValue2("B/1");
    alert->setPrmInfoList({});
    EXPECT_EQ(alert->status(), KXEBaseAlert::kRest);
    const CustomRangeControl* a = alert->multiControl()->rangeControlAt(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->maxValue(), 1);
    EXPECT_EQ(a->valueType(), 1);

    // Not bound yet: nothing to set, nothing to clear.
    IndicatorRig<KXEAlertMeter> unbound("KXEAlertMeter", QSize(21, 11));
    // Without addresses there is no control to set, so both calls must pass without effect. The
    // meter then reports kRest, where a plain alert without an address reports kNone.
    unbound.widget->setMeterValue2("A/1");
    unbound.widget->setMeterValue(kNoMeterValue);
    EXPECT_EQ(unbound.widget->status(), KXEBaseAlert::kRest);
}
