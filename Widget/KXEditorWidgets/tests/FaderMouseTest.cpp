#include "FaderFixtures.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

// The vertical test fader: a scale column of 14, the groove beside it and the
// knob centred at x = 37.
constexpr int kKnobX = 37;

} // namespace

TEST(FaderMouse, ADragRequestsValuesAndTheKnobFollowsOnlyTheEcho)
{
    for (const bool echo : {false, true}) {
        SCOPED_TRACE(echo ? "echoed" : "not echoed");
        FaderRig<> rig;
        rig.host.echo = echo;
        rig.describe(pixelInfo(68));
        rig.top.show();
        const QPoint grip = rig.fader->knobRect().center();
        ASSERT_EQ(grip, QPoint(kKnobX, 88));

        QTest::mousePress(rig.fader, Qt::LeftButton, Qt::NoModifier, grip);
        QTest::mouseMove(rig.fader, grip - QPoint(0, 10));
        QTest::mouseMove(rig.fader, grip - QPoint(0, 20));
        QTest::mouseRelease(rig.fader, Qt::LeftButton, Qt::NoModifier, grip - QPoint(0, 20));

        // The release reports what the control shows, ending the gesture.
        EXPECT_EQ(rig.host.reportedValues(), (QList<int>{78, 88, echo ? 88 : 68}));
        EXPECT_EQ(rig.host.pressStates(), (QList<int>{1, 1, 0}));
        EXPECT_EQ(rig.host.reports.first().address, kFaderAddress);
        EXPECT_EQ(rig.fader->knobRect().top(), kTestTravel - (echo ? 88 : 68));
    }
}

TEST(FaderMouse, CtrlClickRequestsTheDefaultOnly)
{
    FaderRig<> rig;
    rig.host.echo = true;
    rig.host.operationAnswer = 2;
    rig.describe(pixelInfo(68));
    rig.top.show();
    // On the groove, where a plain press would jump.
    QTest::mouseClick(rig.fader, Qt::LeftButton, Qt::ControlModifier, QPoint(kKnobX, 30));
    EXPECT_EQ(rig.host.reportedValues(), (QList<int>{20, 20}));
    EXPECT_EQ(rig.host.pressStates(), (QList<int>{1, 0}));
    EXPECT_EQ(rig.fader->repeatTimerId(), 0);
    EXPECT_FALSE(rig.fader->isDragging());
}

TEST(FaderMouse, AGroovePressStepsJumpsOrWaitsAsTheHostSays)
{
    // The pointer at y = 40 stands for the value 116 (knob centre there).
    const QPoint target(kKnobX, 40);
    struct Case {
        const char* name;
        int operation;
        QList<int> whilePressed;
    };
    const Case cases[] = {
        // A page step (14) per tick, the last one exactly onto the pointer.
        {"steps", 0, {82, 96, 110, 116}},
        {"jumps", 2, {116}},
        {"unanswered", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaderRig<> rig;
        rig.host.echo = true;
        rig.host.operationAnswer = c.operation;
        rig.describe(pixelInfo(68));
        rig.top.show();
        QTest::mousePress(rig.fader, Qt::LeftButton, Qt::NoModifier, target);
        EXPECT_EQ(rig.fader->repeatTimerId() != 0, c.operation == 0);
        for (int i = 0; i < 6 && rig.fader->repeatTimerId() != 0; ++i)
            rig.fader->tick();
        EXPECT_EQ(rig.host.reportedValues(), c.whilePressed);
        EXPECT_EQ(rig.fader->repeatTimerId(), 0);
        // Once there the press drags the knob.
        EXPECT_EQ(rig.fader->isDragging(), c.operation == 0);
        QTest::mouseRelease(rig.fader, Qt::LeftButton, Qt::NoModifier, target);
        EXPECT_EQ(rig.host.reports.last().fixed, 0);
        EXPECT_EQ(rig.fader->knobRect().top(), kTestTravel - (c.operation == -1 ? 68 : 116));
    }
}

TEST(FaderMouse, ShiftMovesOneLineStepPerElevenPixelsAddingUpSmallMoves)
{
    FaderRig<> rig;
    rig.describe(pixelInfo(68));
    rig.top.show();
    const QPoint grip = rig.fader->knobRect().center();
    QTest::mousePress(rig.fader, Qt::LeftButton, Qt::NoModifier, grip);
    moveWith(rig.fader, grip - QPoint(0, 10), Qt::ShiftModifier);
    EXPECT_TRUE(rig.host.reports.isEmpty());
    moveWith(rig.fader, grip - QPoint(0, 11), Qt::ShiftModifier);
    EXPECT_EQ(rig.host.reportedValues(), QList<int>{69});
    // Down again by 11 from the last step.
    moveWith(rig.fader, grip, Qt::ShiftModifier);
    EXPECT_EQ(rig.host.reportedValues(), (QList<int>{69, 67}));
}

TEST(FaderMouse, AReversedRangePutsTheMaximumAtTheBottom)
{
    FaderRig<> rig(0, 1);
    rig.describe(pixelInfo(kTestTravel, KXPrmFlag::Reversed));
    rig.top.show();
    EXPECT_EQ(rig.fader->knobRect().top(), kTestTravel);
    // Upwards is towards the minimum now.
    const QPoint grip = rig.fader->knobRect().center();
    QTest::mousePress(rig.fader, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(rig.fader, grip - QPoint(0, 10));
    EXPECT_EQ(rig.host.reportedValues(), QList<int>{126});
    // The notches from the top: minimum, middle, maximum.
    EXPECT_EQ(rig.labels(), (QStringList{"0", "68", "136"}));
    EXPECT_EQ(rig.fader->notchMap().lastKey(), kTestLength - 21);
}

// A click while the form is edited begins no gesture, so its release asks the
// host for nothing either.
TEST(FaderMouse, AClickInEditModeReportsNothing)
{
    FaderRig<> rig;
    rig.host.editMode = true;
    rig.describe(pixelInfo(68));
    rig.top.show();
    QTest::mouseClick(rig.fader, Qt::LeftButton, Qt::NoModifier, rig.fader->knobRect().center());
    EXPECT_TRUE(rig.host.reports.isEmpty());
}
