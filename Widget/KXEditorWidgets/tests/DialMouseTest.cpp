#include "DialFixtures.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>

namespace {

// The test dial is 121 x 121 without signs: its knob turns about (60, 60).
const QPoint kCentre(60, 60);

// The pointer 50 pixels from the centre at degrees (0 up, clockwise).
QPoint at(double degrees)
{
    const double a = degrees * M_PI / 180;
    return kCentre + QPoint(int(std::lround(50 * std::sin(a))), int(std::lround(-50 * std::cos(a))));
}

// A dial over 0 to 1200 (ten units a knob position) at 600, default 20, in
// the drag mode the host answers.
struct DragRig : DialRig<> {
    explicit DragRig(int mode, int value = 600, unsigned flags = 0)
    {
        host.knobOperationAnswer = mode;
        QStringList info = intInfo(0, 1200, value, QString(), flags);
        info[3] = QStringLiteral("20");
        dial->setPrmInfo(info);
        top.show();
    }
};

} // namespace

TEST(DialMouse, ARotarySwitchStepsOncePerSixtyDegrees)
{
    DialRig<> rig;
    rig.host.echo = true;
    rig.host.knobOperationAnswer = KXEBaseDial::kRotaryDrag;
    rig.dial->setPrmInfo(intInfo(0, 1, 0));
    rig.top.show();
    QTest::mousePress(rig.dial, Qt::LeftButton, Qt::NoModifier, at(0));
    for (const double degrees : {30.0, 55.0})
        moveWith(rig.dial, at(degrees));
    EXPECT_TRUE(rig.host.reports.isEmpty()) << "less than 60 degrees";
    moveWith(rig.dial, at(65));
    EXPECT_EQ(rig.host.reportedValues(), QList<int>{1});
    // Measured from the turn that stepped; at the top a step up changes
    // nothing and asks nothing.
    moveWith(rig.dial, at(100));
    moveWith(rig.dial, at(130));
    EXPECT_EQ(rig.host.reportedValues(), QList<int>{1});
    moveWith(rig.dial, at(100));
    moveWith(rig.dial, at(60));
    QTest::mouseRelease(rig.dial, Qt::LeftButton, Qt::NoModifier, at(60));
    EXPECT_EQ(rig.host.reportedValues(), (QList<int>{1, 0, 0}));
    EXPECT_EQ(rig.host.pressStates(), (QList<int>{1, 1, 0}));
    EXPECT_EQ(rig.dial->knobPosition(), 0);
}

TEST(DialMouse, ARotaryDragFollowsThePointerOverThreeHundredDegrees)
{
    DialRig<> rig;
    rig.host.echo = true;
    rig.host.knobOperationAnswer = KXEBaseDial::kRotaryDrag;
    rig.dial->setPrmInfo(intInfo(0, 300, 150));
    rig.top.show();
    QTest::mousePress(rig.dial, Qt::LeftButton, Qt::NoModifier, at(0));
    moveWith(rig.dial, at(45));
    moveWith(rig.dial, at(90));
    moveWith(rig.dial, at(170)); // past the right stop: held there
    QTest::mouseRelease(rig.dial, Qt::LeftButton, Qt::NoModifier, at(170));
    ASSERT_EQ(rig.host.reports.size(), 4);
    EXPECT_NEAR(rig.host.reportedValues()[0], 195, 2);
    EXPECT_NEAR(rig.host.reportedValues()[1], 240, 2);
    EXPECT_EQ(rig.host.reportedValues()[2], 300);
    EXPECT_EQ(rig.dial->knobPosition(), 120);
}

TEST(DialMouse, ARangeWithoutALineStepTurnsOneUnitAStep)
{
    // "00" is no "0": a descriptor can leave the line step at 0.
    for (const int type : {3, 6}) {
        SCOPED_TRACE(type);
        DialRig<> rig;
        rig.host.knobOperationAnswer = KXEBaseDial::kRotaryDrag;
        rig.dial->setPrmInfo(prmInfoList(type, "0", "300", "0", "00", "150"));
        rig.top.show();
        QTest::mousePress(rig.dial, Qt::LeftButton, Qt::NoModifier, at(0));
        moveWith(rig.dial, at(30));
        ASSERT_EQ(rig.host.reports.size(), 1);
        EXPECT_NEAR(rig.host.reportedValues()[0], 180, 2);
    }
}

TEST(DialMouse, ALinearMoveRequestsThePositionThenALineStep)
{
    DragRig rig(KXEBaseDial::kLinearDrag);
    QTest::mousePress(rig.dial, Qt::LeftButton, Qt::NoModifier, kCentre);
    moveWith(rig.dial, kCentre + QPoint(1, 0));
    // One position above the shown one, then the shown value plus a step.
    EXPECT_EQ(rig.host.reportedValues(), (QList<int>{610, 601}));
    // Up counts as right.
    moveWith(rig.dial, kCentre + QPoint(1, -1));
    EXPECT_EQ(rig.host.reportedValues(), (QList<int>{610, 601, 610, 601}));
    QTest::mouseRelease(rig.dial, Qt::LeftButton, Qt::NoModifier, kCentre);
    EXPECT_EQ(rig.host.pressStates(), (QList<int>{1, 1, 1, 1, 0}));
    EXPECT_EQ(rig.host.reportedValues().last(), 600) << "the knob still shows what the host confirmed";

    // At the top only the requests that change the value go out.
    DragRig top(KXEBaseDial::kLinearDrag, 1200);
    QTest::mousePress(top.dial, Qt::LeftButton, Qt::NoModifier, kCentre);
    moveWith(top.dial, kCentre + QPoint(1, 0));
    EXPECT_TRUE(top.host.reports.isEmpty());
    moveWith(top.dial, kCentre);
    EXPECT_EQ(top.host.reportedValues(), (QList<int>{1190, 1199}));

    // A reversed range turns down to the right.
    DragRig reversed(KXEBaseDial::kLinearDrag, 600, KXPrmFlag::Reversed);
    QTest::mousePress(reversed.dial, Qt::LeftButton, Qt::NoModifier, kCentre);
    moveWith(reversed.dial, kCentre + QPoint(1, 0));
    EXPECT_EQ(reversed.host.reportedValues(), (QList<int>{590, 599}));
}

TEST(DialMouse, ShiftStepsOncePerMoreThanTenPixels)
{
    DragRig rig(KXEBaseDial::kLinearDrag);
    QTest::mousePress(rig.dial, Qt::LeftButton, Qt::NoModifier, kCentre);
    // Small moves add up: 10 pixels do nothing, the 11th steps.
    for (const int x : {4, 8, 10})
        moveWith(rig.dial, kCentre + QPoint(x, 0), Qt::ShiftModifier);
    EXPECT_TRUE(rig.host.reports.isEmpty());
    moveWith(rig.dial, kCentre + QPoint(11, 0), Qt::ShiftModifier);
    EXPECT_EQ(rig.host.reportedValues(), QList<int>{601});
    // Measured from where it stepped; down counts as left.
    moveWith(rig.dial, kCentre + QPoint(11, 11), Qt::ShiftModifier);
    EXPECT_EQ(rig.host.reportedValues(), (QList<int>{601, 599}));
}

TEST(DialMouse, CtrlClickRequestsTheDefaultAndStartsNoDrag)
{
    for (const int mode : {KXEBaseDial::kRotaryDrag, KXEBaseDial::kLinearDrag}) {
        SCOPED_TRACE(mode);
        DragRig rig(mode);
        QTest::mousePress(rig.dial, Qt::LeftButton, Qt::ControlModifier, at(0));
        // Ctrl let go while the button stays down: still no drag.
        moveWith(rig.dial, at(90));
        moveWith(rig.dial, at(120) + QPoint(30, 0));
        QTest::mouseRelease(rig.dial, Qt::LeftButton, Qt::NoModifier, at(120));
        EXPECT_EQ(rig.host.reportedValues(), (QList<int>{20, 600}));
        EXPECT_EQ(rig.host.pressStates(), (QList<int>{1, 0}));
    }
}

TEST(DialMouse, EditModeAndOtherButtonsRequestNothing)
{
    DragRig edit(KXEBaseDial::kLinearDrag);
    edit.host.editMode = true;
    QTest::mouseClick(edit.dial, Qt::LeftButton, Qt::ControlModifier, kCentre);
    EXPECT_TRUE(edit.host.reports.isEmpty());

    DragRig right(KXEBaseDial::kLinearDrag);
    QTest::mousePress(right.dial, Qt::RightButton, Qt::ControlModifier, kCentre);
    moveWith(right.dial, kCentre + QPoint(5, 0));
    QTest::mouseRelease(right.dial, Qt::RightButton, Qt::NoModifier, kCentre);
    EXPECT_TRUE(right.host.reports.isEmpty());
}

TEST(DialMouse, AnUnansweredOperationTypeKeepsTheDragModeOfTheLastAnswer)
{
    struct Step {
        int answer;
        int mode;
    };
    const Step steps[] = {{KXEBaseDial::kLinearDrag, KXEBaseDial::kLinearDrag},
                          {-1, KXEBaseDial::kLinearDrag},
                          {KXEBaseDial::kRotaryDrag, KXEBaseDial::kRotaryDrag},
                          {-1, KXEBaseDial::kRotaryDrag}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.answer);
        // Another dial each time: the mode is shared by all of them.
        DragRig rig(s.answer);
        QTest::mouseClick(rig.dial, Qt::LeftButton, Qt::NoModifier, kCentre);
        EXPECT_EQ(KXEBaseDial::dragMode(), s.mode);
    }
}
