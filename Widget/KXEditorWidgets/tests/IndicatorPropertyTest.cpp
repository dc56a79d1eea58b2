/*
 * Runs the property dialogs of lamps and alerts without a user: a PropertyScript takes the
 * dialog's place and hands its callback the property map. Each test builds a rig with one widget,
 * installs the script, then triggers the dialog through propertyStatus or a double click. The
 * callback may edit entries and returns Accepted or Rejected. Afterwards the test compares the
 * script's record with the host's propertyReports and with the widget. The script has to exist
 * before the trigger, since its run count is read right after the call.
 */
#include "Alert.h"
#include "IndicatorFixtures.h"
#include "Lamp.h"

namespace {

// Already in alphabetical order, which lets the alert rows below use it without sorted(); a new
// key has to keep that order.
const QStringList kSizeKeys = {"height", "width"};
// Holds the font and the fill switch besides the colours, so the redundant lamp, which offers this
// list but not kTextKeys, has no texts to edit.
const QStringList kColourKeys = {"disBackgroundColor", "disTextColor", "fillBackground",    "font",
                                 "offBackgroundColor", "offTextColor", "onBackgroundColor", "onTextColor"};
const QStringList kTextKeys = {"disText", "offText", "onText", "thresholdLogic"};
const QStringList kMixKeys = {"mixBackgroundColor", "mixText", "mixTextColor"};

// Takes a copy because QStringList::sort() works in place; the constants stay as they are and a
// concatenation can be passed directly.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// Which keys each class offers its dialog, and under which dialog class.
TEST(IndicatorProperty, EachClassOffersItsKeySet)
{
    // QStringList equality depends on order, so the expected keys are sorted after joining: a
    // lamp's list starts disBackgroundColor, disText, disTextColor, although these come from two
    // constants.
    const struct {
        const char* key;
        const char* dialog;
        QStringList offered;
    } cases[] = {
        {"KXELamp", "KXELampPropertyDlg", sorted(kSizeKeys + kColourKeys + kTextKeys)},
        {"KXELampMeter", "KXELampPropertyDlg", sorted(kSizeKeys + kColourKeys + kTextKeys)},
        {"KXEGroupLamp", "KXELampPropertyDlg", sorted(kSizeKeys + kColourKeys + kTextKeys + kMixKeys)},
        {"KXERedundantLamp", "KXELampPropertyDlg", sorted(kSizeKeys + kColourKeys)},
        {"KXEAlert", "KXEAlertPropertyDlg", kSizeKeys},
        {"KXEAlertMeter", "KXEAlertPropertyDlg", kSizeKeys},
        {"KXEGroupAlert", "KXEAlertPropertyDlg", kSizeKeys},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        IndicatorRig<KXEIndicatorWidget> rig(c.key);
        ASSERT_NE(rig.widget, nullptr);
        PropertyScript script(c.dialog, [](PropertyMap& map) {
            // The changed flag separates the user's edits from untouched values, so it has to be
            // clear in every entry when the dialog opens.
            for (const PropertyValue& entry : map)
                EXPECT_FALSE(entry.changed);
            return QDialog::Rejected;
        });
        // setProperty() finds the property through the meta-object, so one loop over the base
        // class serves lamps and alerts without a cast.
        rig.widget->setProperty("propertyStatus", true);
        EXPECT_EQ(script.runs, 1);
        EXPECT_TRUE(script.parentOk);
        EXPECT_EQ(script.offered, c.offered);
        // The host is prepared once per opening, even when the dialog ends in a rejection and no
        // report follows.
        EXPECT_EQ(rig.host.prepareCount, 1);
        EXPECT_TRUE(rig.host.propertyReports.isEmpty()) << "rejected";
    }
}

TEST(IndicatorProperty, MapCarriesTheCurrentSettings)
{
    // 50 by 16 differs from the 40 by 14 seen in the rigs built without a size, so the width and
    // height checks cannot pass on a default.
    IndicatorRig<KXEGroupLamp> rig("KXEGroupLamp", QSize(50, 16));
    KXEGroupLamp* lamp = rig.widget;
    lamp->setLogicReverse(true);
    lamp->setMixText("some");
    lamp->setDisableText("none");
    lamp->setFillBackground(false);
    PropertyMap seen;
    PropertyScript script("KXELampPropertyDlg", [&seen](PropertyMap& map) {
        // Copied out because the reference belongs to the callback, while the checks run after the
        // dialog has ended.
        seen = map;
        return QDialog::Rejected;
    });
    lamp->setPropertyStatus(false);
    EXPECT_EQ(script.runs, 0) << "false opens nothing";
    lamp->setPropertyStatus(true);
    EXPECT_EQ(seen.value("width").value.toInt(), 50);
    EXPECT_EQ(seen.value("height").value.toInt(), 16);
    // Map keys and property names differ: logicReverse travels as thresholdLogic, and disableText
    // as disText.
    EXPECT_TRUE(seen.value("thresholdLogic").value.toBool());
    EXPECT_EQ(seen.value("mixText").value.toString(), "some");
    EXPECT_EQ(seen.value("disText").value.toString(), "none");
    EXPECT_FALSE(seen.value("fillBackground").value.toBool());
    EXPECT_EQ(seen.value("font").value.value<QFont>(), lamp->font());
    EXPECT_EQ(seen.value("mixBackgroundColor").value.value<QColor>(), QColor(102, 102, 0));
}

// One dialog session. The edits use map keys, whereas reported holds property names in the order
// the host must get them; an empty check leaves only the report to compare.
struct ExchangeCase {
    const char* name;
    const char* key;
    std::function<void(PropertyMap&)> edit;
    QStringList reported;
    std::function<void(QWidget*)> check;
};

TEST(IndicatorProperty, AcceptedDialogAppliesAndReportsExactlyTheChanges)
{
    const ExchangeCase cases[] = {
        {"only the mixed text",
         "KXEGroupLamp",
         [](PropertyMap& m) { edit(m, "mixText", "MIX"); },
         {"mixText"},
         [](QWidget* w) {
             EXPECT_EQ(w->property("mixText").toString(), "MIX");
             EXPECT_EQ(w->size(), QSize(40, 14));
         }},
        {"width alone",
         "KXELamp",
         [](PropertyMap& m) { edit(m, "width", 60); },
         {"size"},
         [](QWidget* w) { EXPECT_EQ(w->geometry(), QRect(5, 6, 60, 14)); }},
        {"width and height",
         "KXEGroupAlert",
         [](PropertyMap& m) {
             // Two edited keys fold into a single "size" entry, and the resize to 30 by 15 leaves
             // the position at 5, 6.
             edit(m, "width", 30);
             edit(m, "height", 15);
         },
         {"size"},
         [](QWidget* w) { EXPECT_EQ(w->geometry(), QRect(5, 6, 30, 15)); }},
        {"height alone on an alert",
         "KXEGroupAlert",
         [](PropertyMap& m) { edit(m, "height", 20); },
         {"size"},
         [](QWidget* w) {
             EXPECT_EQ(w->geometry(), QRect(5, 6, 40, 20));
             // The mask has to follow the new height: (20, 10) is the middle of 40 by 20 and lies
             // inside, (1, 1) near the corner lies outside.
             EXPECT_TRUE(w->mask().contains(QPoint(20, 10)));
             EXPECT_FALSE(w->mask().contains(QPoint(1, 1)));
         }},
        {"a size marked changed but equal", "KXELamp", [](PropertyMap& m) { edit(m, "width", 40); }, {}, {}},
        {"nothing changed", "KXEGroupLamp", [](PropertyMap&) {}, {}, {}},
        {"in the order of the table",
         "KXELamp",
         [](PropertyMap& m) {
             // The edits run in another order than the expected report: height is edited fourth,
             // yet size is reported first.
             edit(m, "disBackgroundColor", QColor(1, 2, 3));
             edit(m, "disText", "gone");
             edit(m, "thresholdLogic", true);
             edit(m, "height", 18);
             edit(m, "font", QFont("Sorvek PJN7 Regular", 9));
         },
         {"size", "logicReverse", "disableText", "font", "disableBackgroundColor"},
         [](QWidget* w) {
             EXPECT_TRUE(w->property("logicReverse").toBool());
             EXPECT_EQ(w->property("disableText").toString(), "gone");
             EXPECT_EQ(w->property("disableBackgroundColor").value<QColor>(), QColor(1, 2, 3));
             EXPECT_EQ(w->font().pointSize(), 9);
             EXPECT_EQ(w->height(), 18);
         }},
        {"redundant lamp colours",
         "KXERedundantLamp",
         [](PropertyMap& m) {
             edit(m, "fillBackground", false);
             edit(m, "onTextColor", QColor(9, 9, 9));
         },
         {"onTextColor", "fillBackground"},
         [](QWidget* w) {
             EXPECT_FALSE(w->property("fillBackground").toBool());
             EXPECT_EQ(w->property("onTextColor").value<QColor>(), QColor(9, 9, 9));
         }},
        {"a key the dialog made up", "KXEAlert", [](PropertyMap& m) { edit(m, "onText", "x"); }, {}, {}},
    };
    for (const ExchangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        IndicatorRig<KXEIndicatorWidget> rig(c.key);
        ASSERT_NE(rig.widget, nullptr);
        // A position other than the origin makes the geometry checks notice a resize that also
        // moves the widget.
        rig.widget->QWidget::move(5, 6);
        const bool alert = qobject_cast<KXEBaseAlert*>(rig.widget) != nullptr;
        PropertyScript script(alert ? "KXEAlertPropertyDlg" : "KXELampPropertyDlg", [&c](PropertyMap& map) {
            c.edit(map);
            return QDialog::Accepted;
        });
        rig.widget->setProperty("propertyStatus", true);
        ASSERT_EQ(script.runs, 1);
        // An empty list in the table means that no report is sent at all, not that a report with
        // no names arrives.
        if (c.reported.isEmpty())
            EXPECT_TRUE(rig.host.propertyReports.isEmpty());
        else
            EXPECT_EQ(rig.host.propertyReports, QList<QStringList>{c.reported});
        // Painting has to be on again after the exchange, also in the rows where nothing was
        // applied.
        EXPECT_TRUE(rig.widget->updatesEnabled());
        if (c.check)
            c.check(rig.widget);
    }
}

TEST(IndicatorProperty, DoubleClickOnTheSelectedIndicatorInEditModeOpensIt)
{
    IndicatorRig<KXEAlert> rig("KXEAlert");
    PropertyScript script("KXEAlertPropertyDlg", [](PropertyMap&) { return QDialog::Rejected; });
    // Edit mode alone is not enough: the same double click opens the dialog only once the select
    // frame is shown.
    rig.host.editMode = true;
    sendMouse(rig.widget, QEvent::MouseButtonDblClick, Qt::LeftButton, {20, 7});
    EXPECT_EQ(script.runs, 0) << "not selected";
    rig.widget->setShownSelectFrame(true);
    sendMouse(rig.widget, QEvent::MouseButtonDblClick, Qt::LeftButton, {20, 7});
    EXPECT_EQ(script.runs, 1);
}
