/*
 * Checks what a dial paints and which knob position it derives from a value, with no mouse input
 * involved. A test sets up a DialRig, configures its dial, usually through a descriptor given to
 * setPrmInfo(), and then reads back either the geometry and pixels of the rendered picture or
 * calcIndex() and knobPosition(). Knob positions run from 0 to 120 whatever the range of the
 * value. The symmetry test needs no dial, as it calls a static function on two texts.
 */
#include "DialFixtures.h"
#include "StepTables.h"

#include <gtest/gtest.h>

#include <functional>

TEST(Dial, KnobAndSignsFollowTheSizeAndTheSignStrip)
{
    struct Case {
        const char* name;
        QSize size;
        int lowerSignIndex;
        bool showScale;
        // Where the square goes when space is left over: 27 x 38 has 11 spare rows, so with signs
        // the square stays at the top and without them it starts at row 6, leaving 5 below. A
        // width of 60 has 33 spare columns, 17 to the left and 16 to the right.
        QRect square;
        const char* image;
        bool signs;
    };
    const Case cases[] = {
        {"27 x 38 with signs", {27, 38}, 5, true, {0, 0, 27, 27}, "DialKnobGray27-1.png", true},
        {"27 x 38 without", {27, 38}, 5, false, {0, 6, 27, 27}, "DialKnobGray27-1.png", false},
        {"no sign row", {27, 38}, -1, true, {0, 6, 27, 27}, "DialKnobGray27-1.png", false},
        {"40 x 40", {40, 40}, -1, true, {0, 0, 40, 40}, "DialKnobGray121-1.png", false},
        {"wide", {60, 38}, 5, true, {17, 0, 27, 27}, "DialKnobGray27-1.png", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialRig<> rig(c.size);
        rig.dial->setLowerSignIndex(c.lowerSignIndex);
        rig.dial->setShowScale(c.showScale);
        rig.dial->setPrmInfo(intInfo(0, 120, 60));
        EXPECT_EQ(rig.dial->knobSquare(), c.square);
        EXPECT_EQ(rig.dial->knobImageName(), QLatin1String(c.image));
        const QImage picture = rig.picture();
        // The cap is the key grey: its centre takes the knob colour exactly,
        // unscaled or scaled.
        EXPECT_EQ(picture.pixelColor(c.square.center()), kTestKnob);
        // Beside and above the square only the fill shows.
        EXPECT_EQ(picture.pixelColor(0, 0), kTestFill);
        // Without signs the bottom row must be plain fill, but only if the square ends above it:
        // at 40 x 40 the square's bottom is row 39, the last one, and there is nothing to check.
        if (c.signs)
            EXPECT_EQ(rig.signStrip(),
                      expectedSigns("DialSignMin.PNG", "DialSignMax.PNG", c.lowerSignIndex, c.size.width()));
        else if (c.square.bottom() < c.size.height() - 1)
            EXPECT_EQ(picture.pixelColor(13, c.size.height() - 1), kTestFill);
    }
}

TEST(Dial, LockedAndValueDisabledKnobsHideTheValue)
{
    struct Case {
        const char* name;
        unsigned flags;
        unsigned exFlags;
        QColor centre;
        // A second sample, left of the centre, tells the two black centres apart: the padlock
        // leaves the cap's side in the knob colour, a disabled value turns it black too.
        QColor capSide;
        bool signs;
    };
    const Case cases[] = {
        {"plain", 0, 0, kTestKnob, kTestKnob, true},
        // A padlock across the centre of a cap in the knob colour.
        {"locked", 0, KXPrmExFlag::Disabled2, Qt::black, kTestKnob, true},
        {"value disabled", KXPrmFlag::Disabled, 0, Qt::black, Qt::black, false},
        {"locked and value disabled", KXPrmFlag::Disabled, KXPrmExFlag::Disabled2, Qt::black, kTestKnob, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialRig<> rig(QSize(27, 38));
        rig.dial->setLowerSignIndex(5);
        QList<QImage> knobs;
        // Two values far apart, so that a knob that does show its value differs between the
        // pictures. Only the knob square is copied, which keeps the signs out of the comparison.
        for (const int value : {10, 110}) {
            rig.dial->setPrmInfo(intInfo(0, 120, value, QString(), c.flags, c.exFlags));
            knobs << rig.picture().copy(rig.dial->knobSquare());
        }
        EXPECT_EQ(knobs[0].pixelColor(13, 13), c.centre);
        EXPECT_EQ(knobs[0].pixelColor(7, 13), c.capSide);
        // A hidden value shows the same knob whatever it is.
        EXPECT_EQ(knobs[0] == knobs[1], c.flags != 0 || c.exFlags != 0);
        EXPECT_EQ(rig.signStrip() != emptySigns(27), c.signs);
    }
}

TEST(Dial, AnUnfilledDialShowsThePaletteBehindIt)
{
    DialRig<> rig(QSize(27, 27));
    rig.dial->setFillBackground(false);
    QPalette palette = rig.dial->palette();
    palette.setColor(rig.dial->backgroundRole(), QColor(1, 2, 3));
    rig.dial->setPalette(palette);
    EXPECT_EQ(rig.at(QPoint(0, 0)), QColor(1, 2, 3));
}

TEST(Dial, KnobPositionOfTheValue)
{
    int middle = 0;
    KXWidgets::stepTableValue(&middle, 512, -13801, 0);
    struct Case {
        const char* name;
        QStringList info;
        int position;
    };
    // Linear: 60 of 240 gives 60 * 120 / 240 = 30, and reversed 120 - 30 = 90. Logarithmic: step
    // 144 lies 136 above step 8, and 136 * 120 / 241 is cut to 67.
    const Case cases[] = {
        {"linear", intInfo(0, 240, 60), 30},
        {"linear top", intInfo(0, 240, 240), 120},
        {"reversed minimum", intInfo(0, 240, 0, QString(), KXPrmFlag::Reversed), 120},
        {"reversed maximum", intInfo(0, 240, 240, QString(), KXPrmFlag::Reversed), 0},
        {"reversed", intInfo(0, 240, 60, QString(), KXPrmFlag::Reversed), 90},
        {"table middle", prmInfoList(2, "-13801", "0", "0", "1", QString::number(middle), KXPrmFlag::GainTable), 60},
        {"table top", prmInfoList(2, "-13801", "0", "0", "1", "0", KXPrmFlag::GainTable), 120},
        // Steps 8 to 248 of the grid: 1 kHz is step 144.
        {"log bottom", prmInfoList(10, "20", "20000", "20", "1", "20", KXPrmFlag::LogFrequency), 0},
        {"log 1 kHz", prmInfoList(10, "20", "20000", "20", "1", "1000", KXPrmFlag::LogFrequency), 136 * 120 / 241},
        {"log top", prmInfoList(10, "20", "20000", "20", "1", "20000", KXPrmFlag::LogFrequency), 120},
        {"log reversed",
         prmInfoList(10, "20", "20000", "20", "1", "20000", KXPrmFlag::LogFrequency | KXPrmFlag::Reversed), 0},
        // Below the grid's first step no position exists.
        {"log off the grid", prmInfoList(10, "1", "20000", "1", "1", "1000", KXPrmFlag::LogFrequency), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dial starts at position 0, which the knob check below relies on when calcIndex()
        // gives -1; a shared dial would still hold the previous case's position.
        DialRig<> rig;
        rig.dial->setPrmInfo(c.info);
        EXPECT_EQ(rig.dial->calcIndex(), c.position);
        // A position that cannot be computed leaves the knob where it was.
        EXPECT_EQ(rig.dial->knobPosition(), std::max(c.position, 0));
    }
    DialRig<> undescribed;
    EXPECT_EQ(undescribed.dial->calcIndex(), -1);
}

TEST(Dial, ANewRangeMovesTheKnobOfTheSameValue)
{
    DialRig<> rig;
    rig.dial->setPrmInfo(intInfo(0, 120, 60));
    EXPECT_EQ(rig.dial->knobPosition(), 60);
    // The value stays 60 while the range doubles, so the position has to be worked out again even
    // though the value did not change.
    rig.dial->setPrmInfo(intInfo(0, 240, 60));
    EXPECT_EQ(rig.dial->knobPosition(), 30);
    rig.dial->setValueStr(valueStr(kDialAddress, "240", "240"));
    EXPECT_EQ(rig.dial->knobPosition(), 120);
}

TEST(Dial, SymmetricRangesAreTold)
{
    // A plus sign and outer spaces are optional, and L and R may stand at either end, but a minus
    // belongs to the minimum. Equal numbers are not the whole rule: "- 8192" with "8191" counts,
    // "-8192" without the space does not.
    const struct {
        const char* minimum;
        const char* maximum;
        bool symmetric;
    } cases[] = {
        {"-12.0", "+12.0", true}, {"-6", "6", true},  {"L63", "R63", true},  {" R63 ", "L63", true},
        {"- 8192", "8191", true}, {"0", "10", false}, {"-12", "+10", false}, {"-8192", "8191", false},
        {"+1", "-1", false},      {"-@", "+@", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minimum);
        EXPECT_EQ(KXEBaseDial::isSymmetricRange(c.minimum, c.maximum), c.symmetric);
    }
}
