/*
 * Drives a spin control and several number boxes with mouse, key, wheel and timer events and
 * checks the steps and values they send out. The box tests collect reports in which status 1 marks
 * a step of a gesture still going on and status 0 a settled value. A box does not adopt the value
 * it reports: its text changes when the host answers with a value string, so several reports in a
 * row may carry the same number. Timers are advanced by sending their events directly, not by
 * waiting. The last tests open the property dialog through a scripted runner and check which keys
 * it offers and how changed entries are applied.
 */
#include "EditBoxProperty.h"
#include "NumberBoxFixtures.h"
#include "Spinbox.h"
#include "PropertyDialogRegistry.h"
#include "PropertyMapDialog.h"
#include "StepTables.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QSignalSpy>
#include <QWheelEvent>

#include <functional>

namespace {

// A bare spin control that records its clicks as pairs: whether the step goes up, and whether it
// came from holding the button.
struct SpinRig {
    QWidget top;
    KXESpinbox* spin;
    QList<std::pair<bool, bool>> clicks;
    SpinRig() : spin(new KXESpinbox(&top))
    {
        spin->setGeometry(0, 0, 11, 30);
        QObject::connect(spin, &KXESpinbox::clicked, &top, [this](bool up, bool rep) { clicks.append({up, rep}); });
    }
    void tick(int times)
    {
        // The timer id is read again before each tick, since a tick may stop the timer. Once the
        // id is 0 no further event is sent.
        for (int i = 0; i < times && spin->repeatTimerId() != 0; ++i) {
            QTimerEvent e(spin->repeatTimerId());
            QCoreApplication::sendEvent(spin, &e);
        }
    }
};

using Clicks = QList<std::pair<bool, bool>>;

} // namespace

TEST(Spinbox, ButtonsStepAtReleaseAndRepeatWhileHeld)
{
    const QPoint upper(5, 5);
    const QPoint lower(5, 25);
    const QPoint gap(5, 14); // the rows between the two buttons
    struct Case {
        const char* what;
        QPoint press;
        int ticks;
        QPoint release;
        Clicks expected;
    };
    // The release adds a step of its own, for the button under the pointer at that moment and not
    // the one pressed. Five ticks on the upper button give one repeat upwards, and letting go over
    // the lower one then gives a single step down. Over the gap or outside the control the release
    // gives no step.
    const Case cases[] = {
        {"a click", upper, 0, upper, {{true, false}}},
        // Four ticks of delay, then one step a tick: six in one second.
        {"held one second", lower, 10, lower, Clicks(6, {false, true}) << std::pair{false, false}},
        {"released over the other", upper, 5, lower, {{true, true}, {false, false}}},
        {"released between the buttons", upper, 0, gap, {}},
        {"released outside", lower, 0, QPoint(30, 40), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpinRig rig;
        sendMouseAt(rig.spin, QEvent::MouseButtonPress, c.press);
        EXPECT_TRUE(rig.clicks.isEmpty()) << "a press alone sends nothing";
        rig.tick(c.ticks);
        sendMouseAt(rig.spin, QEvent::MouseButtonRelease, c.release);
        EXPECT_EQ(rig.clicks, c.expected);
        // The release must end the gesture even where it sent no step, or the button would go on
        // repeating.
        EXPECT_EQ(rig.spin->repeatTimerId(), 0);
        EXPECT_EQ(rig.spin->pressedButton(), 0);
    }
}

TEST(Spinbox, AtTheTopTheUpperButtonIsDarkAndDead)
{
    SpinRig rig;
    const QImage normal = rig.spin->grab().toImage();
    // Only the lower flag is set, as when the value is at its maximum.
    rig.spin->setButtonState(KXESpinbox::kLowerEnabled);
    const QImage top = rig.spin->grab().toImage();
    // Row 1 lies on the upper button and row 28 on the lower one of the 30 pixel high control.
    EXPECT_LT(qGray(top.pixel(1, 1)), qGray(normal.pixel(1, 1))) << "the upper face darkens";
    EXPECT_EQ(top.pixel(1, 28), normal.pixel(1, 28)) << "the lower one stays";
    // A press on the dead button starts no repeat timer, and the release over it sends no step
    // either.
    sendMouseAt(rig.spin, QEvent::MouseButtonPress, {5, 5});
    EXPECT_EQ(rig.spin->repeatTimerId(), 0);
    sendMouseAt(rig.spin, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_TRUE(rig.clicks.isEmpty());
}

// A control hidden or disabled under a held button never gets its release.
TEST(Spinbox, AHeldButtonStopsRepeatingWhenTheControlIsHiddenOrDisabled)
{
    // Each case takes the control away from under the pointer in a different way. The last one
    // never touches the control itself, only its parent.
    const struct {
        const char* what;
        std::function<void(QWidget*)> take;
    } cases[] = {
        {"hidden", [](QWidget* w) { w->hide(); }},
        {"disabled", [](QWidget* w) { w->setEnabled(false); }},
        {"its parent hidden", [](QWidget* w) { w->parentWidget()->hide(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SpinRig rig;
        // Shown first, so that hiding the control or its parent is a real change of visibility.
        rig.top.show();
        sendMouseAt(rig.spin, QEvent::MouseButtonPress, {5, 25});
        // Four ticks of delay and one repeat, so exactly one step has gone out before the control
        // is taken away.
        rig.tick(5);
        ASSERT_EQ(rig.clicks, Clicks(1, {false, true}));
        c.take(rig.spin);
        EXPECT_EQ(rig.spin->repeatTimerId(), 0);
        EXPECT_EQ(rig.spin->pressedButton(), 0);
        rig.tick(10);
        EXPECT_EQ(rig.clicks.size(), 1) << "no step after";
    }
}

TEST(EditBox, AHeldKeyReportsEachRepeatAndTheValueAtRelease)
{
    BoxRig<> rig;
    rig.key(QEvent::KeyPress, Qt::Key_Up, false);
    // Qt delivers a held key as pairs of release and press that are both flagged as auto-repeat.
    // The flagged releases send no report; the unflagged one at the end does.
    rig.key(QEvent::KeyRelease, Qt::Key_Up, true);
    rig.key(QEvent::KeyPress, Qt::Key_Up, true);
    rig.key(QEvent::KeyRelease, Qt::Key_Up, true);
    rig.key(QEvent::KeyPress, Qt::Key_Up, true);
    rig.key(QEvent::KeyRelease, Qt::Key_Up, false);
    // The first press reports 51 with status 0, the two repeats report with status 1, and the real
    // release settles with status 0.
    ASSERT_EQ(rig.statuses(), (QList<int>{0, 1, 1, 0}));
    EXPECT_EQ(rig.reports[0].value.value.i32, 51);
    EXPECT_EQ(rig.reports[2].value.value.i32, 51) << "each repeat asks from the shown value";
    EXPECT_EQ(rig.reports[3].value.value.i32, 50) << "the release repeats the shown value";
    EXPECT_EQ(rig.box->viewText(), "50") << "until the host answers";
    // The answer of the host is what moves the shown value from 50 to 51.
    rig.box->setValueStr(valueStr(kBoxAddress, "51", "51"));
    EXPECT_EQ(rig.box->viewText(), "51");

    rig.reports.clear();
    rig.key(QEvent::KeyPress, Qt::Key_Return, false, Qt::ControlModifier);
    ASSERT_EQ(rig.reports.size(), 1);
    EXPECT_EQ(rig.reports[0].value.value.i32, 0) << "Ctrl+Return: the default";
    // Ctrl+Return must not be taken for a typed key, so no editor may be open afterwards.
    EXPECT_TRUE(rig.box->lineEdit() == nullptr || rig.box->lineEdit()->isHidden());

    rig.reports.clear();
    rig.box->setPrmInfo(intInfo(0, 100, 50, "50", KXPrmFlag::Reversed));
    rig.key(QEvent::KeyPress, Qt::Key_Up, false);
    ASSERT_EQ(rig.reports.size(), 1);
    EXPECT_EQ(rig.reports[0].value.value.i32, 49) << "a reversed range swaps the arrows";
}

TEST(EditBox, AWheelTurnSettlesSixTicksAfterItsLastNotch)
{
    BoxRig<> rig;
    const QPoint centre = rig.box->rect().center();
    // The second notch carries an angle of 360 where the others carry 120, yet it counts as one
    // step like them.
    for (int i = 0; i < 3; ++i) {
        QWheelEvent e(QPointF(centre), rig.box->mapToGlobal(QPointF(centre)), QPoint(), QPoint(0, i == 1 ? 360 : 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(rig.box, &e);
    }
    ASSERT_EQ(rig.statuses(), (QList<int>{1, 1, 1})) << "one step a notch, whatever its size";
    EXPECT_EQ(rig.reports[0].value.value.i32, 51);
    ASSERT_NE(rig.box->wheelTimerId(), 0);
    // Five ticks are one short of the settling time, so no fourth report has come yet.
    rig.tick(rig.box->wheelTimerId(), 5);
    EXPECT_EQ(rig.reports.size(), 3);
    rig.tick(rig.box->wheelTimerId());
    ASSERT_EQ(rig.statuses(), (QList<int>{1, 1, 1, 0}));
    // The closing report carries the shown value. The host never answered the three steps, so that
    // is still 50.
    EXPECT_EQ(rig.reports[3].value.value.i32, 50);
    EXPECT_EQ(rig.box->wheelTimerId(), 0);

    rig.reports.clear();
    rig.box->setSensitivity(0);
    QWheelEvent e(QPointF(centre), rig.box->mapToGlobal(QPointF(centre)), QPoint(), QPoint(0, 120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(rig.box, &e);
    EXPECT_TRUE(rig.reports.isEmpty()) << "sensitivity 0 switches the wheel off";
}

TEST(EditBox, TypedTextGoesToTheHostAsTextOrAsAGridFrequency)
{
    {
        BoxRig<> rig;
        rig.box->setFocus();
        // The key goes to the box, which opens its line edit and passes the character on. No
        // report is due until the editor closes.
        QTest::keyClick(rig.box, Qt::Key_1);
        ASSERT_NE(rig.box->lineEdit(), nullptr);
        EXPECT_TRUE(rig.box->lineEdit()->isVisible());
        EXPECT_EQ(rig.box->lineEdit()->text(), "1") << "the key replaces the value's text";
        EXPECT_EQ(rig.box->lineEdit()->objectName(), "LineEdit_box");
        EXPECT_TRUE(rig.reports.isEmpty());
        QTest::keyClick(rig.box->lineEdit(), Qt::Key_Return);
        ASSERT_EQ(rig.reports.size(), 1);
        EXPECT_EQ(rig.reports[0].value.type, KXPrmType::Text);
        EXPECT_EQ(rig.reports[0].text, "1");
        // Closing hides the editor and keeps the object, so the pointer is still valid here.
        EXPECT_FALSE(rig.box->lineEdit()->isVisible());
        EXPECT_TRUE(rig.box->hasFocus()) << "the box keeps the focus for the next key";

        rig.reports.clear();
        // The 7 typed before Escape is thrown away, and the box goes back to showing the value of
        // the host.
        rig.type("7", Qt::Key_Escape);
        EXPECT_TRUE(rig.reports.isEmpty()) << "Escape sends nothing";
        EXPECT_EQ(rig.box->viewText(), "50");
    }

    int step = 0;
    float grid = 0;
    // The expected frequency comes from the same step functions: 1500 is turned into the nearest
    // step number and back, so the report is compared with the grid value and not with 1500
    // itself.
    KXWidgets::logValueToStep(&step, 1500.0f);
    KXWidgets::stepToLogValue(&grid, step);
    BoxRig<> rig(prmInfoList(10, "20", "20000", "1000", "1", "1000", KXPrmFlag::LogFrequency));
    rig.type("1.5k");
    ASSERT_EQ(rig.reports.size(), 1);
    EXPECT_EQ(rig.reports[0].value.type, KXPrmType::Float);
    EXPECT_FLOAT_EQ(rig.reports[0].value.value.f, grid);
    // Guards the expected value itself, which must lie within 40 of the typed 1500.
    EXPECT_NEAR(grid, 1500.0f, 40.0f);
    rig.type("abc");
    ASSERT_EQ(rig.reports.size(), 2);
    EXPECT_EQ(rig.reports[1].value.type, KXPrmType::Text) << "what the box cannot read, the host decides";
    EXPECT_EQ(rig.reports[1].text, "abc");
}

TEST(EditBox, DragsStepBySensitivity)
{
    struct Move {
        QPoint to;
        Qt::KeyboardModifiers mods;
        // Counts the reports since the press, not those of this one move.
        int reportsAfter;
    };
    struct Case {
        const char* what;
        int sensitivity;
        QList<Move> moves;
        int firstValue;
    };
    const QPoint start(10, 8);
    // From x = 10 at sensitivity 4, the move to 13 covers 3 pixels and sends nothing; the move to
    // 14 brings the sum to 4 and gives one step. With Shift, 10 pixels are still too few and the
    // eleventh gives the step. The first value of the last case is not compared, as no move
    // reports.
    const Case cases[] = {
        {"sensitivity 4 adds up moves", 4, {{{13, 8}, Qt::NoModifier, 0}, {{14, 8}, Qt::NoModifier, 1}}, 51},
        {"up counts as right", 1, {{{10, 7}, Qt::NoModifier, 1}}, 51},
        {"left steps down", 1, {{{9, 8}, Qt::NoModifier, 1}}, 49},
        {"Shift waits 10 pixels", 1, {{{20, 8}, Qt::ShiftModifier, 0}, {{21, 8}, Qt::ShiftModifier, 1}}, 51},
        {"sensitivity 0 switches dragging off", 0, {{{40, 8}, Qt::NoModifier, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxRig<> rig;
        rig.box->setSensitivity(c.sensitivity);
        sendMouseAt(rig.box, QEvent::MouseButtonPress, start);
        for (const Move& m : c.moves) {
            sendMouseAt(rig.box, QEvent::MouseMove, m.to, m.mods);
            EXPECT_EQ(rig.reports.size(), m.reportsAfter) << m.to.x() << "," << m.to.y();
        }
        if (!rig.reports.isEmpty()) {
            EXPECT_EQ(rig.reports[0].value.value.i32, c.firstValue);
            EXPECT_EQ(rig.reports[0].status, 1);
        }
        // The release reports in every case, even at sensitivity 0, where it is the only report.
        const int before = int(rig.reports.size());
        sendMouseAt(rig.box, QEvent::MouseButtonRelease, start);
        ASSERT_EQ(rig.reports.size(), before + 1) << "the release reports the shown value";
        EXPECT_EQ(rig.reports.last().value.value.i32, 50);
        EXPECT_EQ(rig.reports.last().status, 0);
    }
}

TEST(EditBox, TheSpinControlSitsBesideTheBoxAndStepsIt)
{
    BoxRig<> rig;
    rig.box->setGeometry(20, 20, 48, 40);
    rig.box->setSpinboxMode(1);
    KXESpinbox* spin = rig.box->spinbox();
    ASSERT_NE(spin, nullptr);
    // The spin control is a sibling of the box and not its child, so it can lie outside the area
    // of the box.
    EXPECT_EQ(spin->parentWidget(), &rig.top);
    EXPECT_EQ(spin->objectName(), "Spinbox_box");
    EXPECT_EQ(spin->geometry(), QRect(68, 20, 20, 40)) << "a 40 pixel box: 20 x 40, just right of it";
    rig.box->setGeometry(20, 20, 48, 16);
    // It is centred on the box: 20 + (16 - 30) / 2 = 13. Its left edge is where the box ends, at
    // 20 + 48 = 68.
    EXPECT_EQ(spin->geometry(), QRect(68, 13, 11, 30)) << "it follows the box";

    sendMouseAt(spin, QEvent::MouseButtonPress, {5, 5});
    sendMouseAt(spin, QEvent::MouseButtonRelease, {5, 5});
    ASSERT_EQ(rig.reports.size(), 1);
    EXPECT_EQ(rig.reports[0].value.value.i32, 51);
    // A single click is a settled change and not part of a gesture, hence status 0.
    EXPECT_EQ(rig.reports[0].status, 0);

    rig.box->setValueStr(valueStr(kBoxAddress, "100", "100"));
    EXPECT_EQ(spin->buttonState(), KXESpinbox::kLowerEnabled) << "at the top only down";
    rig.box->setEnabled(false);
    EXPECT_TRUE(spin->isVisible()) << "mode 1 keeps it";
    EXPECT_EQ(spin->buttonState(), 0);
    rig.box->setSpinboxMode(0);
    EXPECT_FALSE(spin->isVisible());

    // Near the right edge of a scrolled view it goes to the box's left.
    QScrollArea view;
    // The box ends at 150 + 40 = 190, and 11 more pixels would reach 201 in a view 200 wide. The
    // control therefore goes to 150 - 11 = 139, and its top is 10 + (16 - 30) / 2 = 3.
    view.resize(200, 100);
    auto* content = new QWidget;
    content->resize(600, 80);
    view.setWidget(content);
    auto* box = new KXENumberBox(content, "edge");
    box->setGeometry(150, 10, 40, 16);
    view.show();
    box->setSpinboxMode(1);
    ASSERT_NE(box->spinbox(), nullptr);
    EXPECT_EQ(box->spinbox()->geometry(), QRect(139, 3, 11, 30));
}

TEST(EditBox, TheHostsInfinityIsOneGlyph)
{
    BoxRig<> rig;
    rig.box->setValueStr(valueStr(kBoxAddress, "0", "-INFINITY"));
    EXPECT_EQ(rig.box->viewText(), QString("-") + QChar(0x221E));
    // The value arrived before the font changed, so the glyph follows the current font and is not
    // fixed when the value is received.
    rig.box->setFont(QFont("ZAL Dot Font 1"));
    EXPECT_EQ(rig.box->viewText(), QString("-") + QChar(0x20AC));
}

TEST(QualNumberBox, ShowsTheReversedTableAndTakesTheFirstQualityNotBelow)
{
    const QStringList range = prmInfoList(5, "0", "112", "0", "1", "0");
    for (const auto& [value, shown] : {std::pair{0, "6.672"}, {57, "0.531"}, {112, "0.023"}, {95, "0.060"}}) {
        BoxRig<KXEQualNumberBox> rig(range);
        // The text sent with the value is "x", but the box shows the entry of its own table for
        // that number.
        rig.box->setValueStr(valueStr(kBoxAddress, QString::number(value), "x"));
        EXPECT_EQ(rig.box->viewText(), shown) << value;
    }
    struct Typed {
        const char* text;
        int reported; // -1: nothing
    };
    // 57 shows 0.531, so the smaller 0.5 falls on the next step, 58. Numbers beyond the table end
    // at its limits: 10 gives 0 and 0 gives 112. A word is dropped here, whereas the plain box
    // passes such text to the host.
    for (const Typed& t : {Typed{"0.5", 58}, {"10", 0}, {"0", 112}, {"6.672", 0}, {"word", -1}}) {
        SCOPED_TRACE(t.text);
        BoxRig<KXEQualNumberBox> rig(range);
        rig.type(t.text);
        if (t.reported < 0) {
            EXPECT_TRUE(rig.reports.isEmpty());
            continue;
        }
        ASSERT_EQ(rig.reports.size(), 1);
        EXPECT_EQ(rig.reports[0].value.type, KXPrmType::UInt16);
        EXPECT_EQ(rig.reports[0].value.value.u16, t.reported);
    }
}

namespace {

// The plug-in's edit-box dialog, answered by a script: it keeps the keys
// offered, and the script changes the map as a user would.
struct EditBoxScript {
    QStringList offered;
    // Unless a test replaces it, the script cancels the dialog, which is enough to learn the
    // offered keys.
    std::function<int(PropertyMap&)> act = [](PropertyMap&) { return int(QDialog::Rejected); };

    EditBoxScript()
    {
        // The runner is shared by the whole process and captures this object, so the destructor
        // has to remove it before the object is gone.
        setPropertyDialogRunner([this](QDialog* d) {
            auto* dialog = qobject_cast<KXEEditBoxProperty*>(d);
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return int(QDialog::Rejected);
            offered = dialog->propertyMap()->keys();
            // The result of the script stands for the button pressed: only an accepted result lets
            // the box apply the map.
            return act(*dialog->propertyMap());
        });
    }
    ~EditBoxScript() { setPropertyDialogRunner({}); }
};

template <class B>
QStringList offeredBy(const QStringList& info = intInfo(0, 100, 50))
{
    EditBoxScript script;
    BoxRig<B> rig(info);
    // Setting this property is what opens the dialog. The box asks the host to prepare exactly
    // once for it.
    rig.box->setProperty("propertyStatus", true);
    EXPECT_EQ(rig.host.prepareCount, 1);
    return script.offered;
}

} // namespace

TEST(NumberBoxProperty, EachBoxOffersItsKeys)
{
    const QStringList common{"baseColor", "font", "height", "width"};
    EXPECT_EQ(offeredBy<KXENumberBox>(), (QStringList{"baseColor", "font", "height", "namedAddress", "prmName",
                                                      "spinboxMode", "textColor", "width"}));
    QStringList hostOwn = intInfo(0, 100, 50);
    // With this name in entry 8 the box no longer offers namedAddress and prmName, the two keys
    // that would bind it to something else.
    hostOwn[8] = "_gain";
    EXPECT_EQ(offeredBy<KXENumberBox>(hostOwn),
              (QStringList{"baseColor", "font", "height", "spinboxMode", "textColor", "width"}))
        << "a parameter of the host's own stays bound";
    EXPECT_EQ(offeredBy<KXEQualNumberBox>(),
              (QStringList{"baseColor", "font", "height", "spinboxMode", "textColor", "width"}));
    // The empty list makes the rig skip the description, so this box is opened without one.
    EXPECT_EQ(offeredBy<KXERelativeNumberBox>(QStringList()), common);
}

TEST(NumberBoxProperty, WhatTheUserChangedIsAppliedAndReported)
{
    EditBoxScript script;
    script.act = [](PropertyMap& m) {
        // The true in each entry marks it as changed by the user.
        m["width"] = {60, true};
        m["baseColor"] = {QColor(1, 2, 3), true};
        m["spinboxMode"] = {0, true};
        m["namedAddress"] = {QStringLiteral("1/2/3/4/5/6/7/8/9"), true};
        return int(QDialog::Accepted);
    };
    BoxRig<> rig;
    rig.box->setProperty("propertyStatus", true);
    // Only the width was changed; the height keeps the 16 of the rig. The report below names the
    // pair as "size".
    EXPECT_EQ(rig.box->size(), QSize(60, 16));
    EXPECT_EQ(rig.box->baseColor(), QColor(1, 2, 3));
    EXPECT_EQ(rig.box->spinboxMode(), 0);
    ASSERT_EQ(rig.host.propertyReports.size(), 1);
    EXPECT_EQ(rig.host.propertyReports[0], (QStringList{"size", "baseColor", "spinboxMode", "namedAddress"}));
    ASSERT_EQ(rig.host.assignments.size(), 1);
    // The nine parts are handed to the host as two strings, the first four parts and the remaining
    // five.
    EXPECT_EQ(rig.host.assignments[0], (QStringList{"1/2/3/4", "5/6/7/8/9"}));
    EXPECT_EQ(rig.box->namedAddress(), kBoxAddress) << "the host rebinds";

    script.act = [](PropertyMap& m) {
        m["baseColor"] = {QColor(9, 9, 9), true};
        // The entry is changed and flagged just as before. Only the result of the dialog keeps it
        // from being applied and reported.
        return int(QDialog::Rejected);
    };
    rig.box->setProperty("propertyStatus", true);
    EXPECT_EQ(rig.box->baseColor(), QColor(1, 2, 3)) << "cancelled";
    EXPECT_EQ(rig.host.propertyReports.size(), 1);
}
