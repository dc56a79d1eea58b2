/*
 * Checks how a fader turns parameter values into knob offsets under its gain-table, level and
 * logarithmic laws, and how scale labels are placed, shortened, cached and drawn. The law tests
 * describe a parameter to a rig, then read back the knob rectangle, the notch map or the
 * conversion methods. Offsets grow from the bottom while pixel rows grow from the top, so the
 * expected knob top is the travel of 136 minus the offset. A gain law unit is set before the
 * description that it applies to.
 */
#include "FaderFixtures.h"
#include "SliderScaleGenerator.h"
#include "StepTables.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>

#include <algorithm>
#include <iterator>

namespace {

// The generator's rendered labels, reachable.
class OpenGenerator : public KXESliderScaleGenerator {
public:
    using KXESliderScaleGenerator::KXESliderScaleGenerator;
    using KXESliderScaleGenerator::measure;
};

// Both sides of a picture comparison pass through the same conversion, because QImage equality
// also depends on the pixel format.
QImage glyphs(const QString& text)
{
    QPixmap p;
    drawBitmapText(text, p);
    return p.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Reads rendered labels back as text by drawing each candidate and comparing pictures. A label
// that matches none comes out as "?". If two candidates draw alike the later one wins, so
// candidates must look different.
QStringList renderedAs(const OpenGenerator& g, const QStringList& candidates)
{
    QStringList out;
    for (const QPixmap& rendered : g.measure().rendered) {
        QString match = QStringLiteral("?");
        for (const QString& c : candidates)
            if (rendered.toImage().convertToFormat(QImage::Format_ARGB32) == glyphs(c))
                match = c;
        out << match;
    }
    return out;
}

// The result of the call is dropped; an index for which it writes nothing gives 0 here.
int tableValue(int index, int maximum)
{
    int v = 0;
    KXWidgets::stepTableValue(&v, index, -13801, maximum);
    return v;
}

QStringList gainInfo(int index, int maximum)
{
    return prmInfoList(2, "-13801", QString::number(maximum), "0", "1", QString::number(tableValue(index, maximum)),
                       KXPrmFlag::GainTable);
}

QStringList logInfo(const char* minimum, const char* maximum)
{
    return prmInfoList(10, minimum, maximum, minimum, "1", minimum, KXPrmFlag::LogFrequency);
}

} // namespace

// Runs the law in both directions. Index 423 has offset 56, so the knob top is 136 - 56 = 80, and
// asking for offset 56 must give the value of index 423 again.
TEST(FaderLaws, TheTableLawPlacesIndexesAndFindsThemBack)
{
    struct Case {
        int index;
        int offset;
    };
    for (const Case& c : {Case{623, 72}, Case{423, 56}, Case{0, 0}, Case{1023, 136}}) {
        SCOPED_TRACE(c.index);
        FaderRig<> rig;
        rig.describe(gainInfo(c.index, 1000));
        int p = -1;
        ASSERT_TRUE(rig.fader->tableValueToPos(&p, kTestTravel));
        EXPECT_EQ(p, c.offset);
        EXPECT_EQ(rig.fader->knobRect().top(), kTestTravel - c.offset);
        KXPRM_VAL back{};
        ASSERT_TRUE(rig.fader->tablePosToValue(c.offset, kTestTravel, &back));
        EXPECT_EQ(back.type, KXPrmType::Int16);
        EXPECT_EQ(back.value.i16, tableValue(c.index, 1000));
    }
}

// A level in tenths of a decibel as the amplifier databases hold it.
QStringList tenthsInfo(int value, const char* maximum = "0")
{
    return prmInfoList(2, "-2000", maximum, "-805", "5", QString::number(value), 0);
}

// Gives two faders the same level and expects the same knob position. The table counts in
// hundredths of a decibel, so -155 tenths becomes -1550 there.
TEST(FaderLaws, ALevelInTenthsOfADecibelMovesAsTheGainTableFaderOfTheSameLevel)
{
    for (const int tenths : {0, -5, -100, -155, -400, -700, -800, -805, -1380, -2000}) {
        SCOPED_TRACE(tenths);
        FaderRig<> table;
        // -2000 tenths would be -20000, below the table's range, so it is held at -13801 and both
        // faders stand at their minimum.
        table.describe(prmInfoList(2, "-13801", "0", "0", "1", QString::number(std::max(tenths * 10, -13801)),
                                   KXPrmFlag::GainTable));
        FaderRig<> level;
        level.fader->setGainLawUnit(10);
        level.describe(tenthsInfo(tenths));
        EXPECT_EQ(level.fader->knobRect().top(), table.fader->knobRect().top());
    }
    // Where the law puts 0, -10, -40 and -80 dB: 146, 116, 42 parts of 146
    // and table index 79 of the coarse bottom row.
    struct Case {
        int tenths;
        int offset;
    };
    // Integer division drops the fraction: -10 dB gives 136 * 116 / 146 = 108 and knob top 28, -40
    // dB gives 39 and top 97, -80 dB gives 7 and top 129.
    for (const Case& c : {Case{0, kTestTravel}, Case{-100, kTestTravel * 116 / 146}, Case{-400, kTestTravel * 42 / 146},
                          Case{-800, kTestTravel * 79 * 12 / 17958}}) {
        SCOPED_TRACE(c.tenths);
        FaderRig<> rig;
        rig.fader->setGainLawUnit(10);
        rig.describe(tenthsInfo(c.tenths));
        EXPECT_EQ(rig.fader->knobRect().top(), kTestTravel - c.offset);
    }
}

// Turns each pixel of the travel into a level. No level may be lower than the one before, so
// dragging up never lowers the value, and both ends must be exact.
TEST(FaderLaws, ALevelLawOffsetGivesTheNearestLineStepAndTheBottomTheMinimum)
{
    FaderRig<> rig;
    rig.fader->setGainLawUnit(10);
    rig.describe(tenthsInfo(-805));
    // One below the range minimum, so the first offset passes the order check even with -2000.
    int last = -2001;
    for (int p = 0; p <= kTestTravel; ++p) {
        SCOPED_TRACE(p);
        KXPRM_VAL v{};
        ASSERT_TRUE(rig.fader->levelPosToValue(p, kTestTravel, &v));
        ASSERT_EQ(v.type, KXPrmType::Int16);
        const int tenths = v.value.i16;
        EXPECT_EQ(tenths % 5, 0) << "a value of the line step";
        EXPECT_GE(tenths, last) << "the law never turns back";
        // With a travel of 136 this starts at offset 14. A second fader is given the level found,
        // and the tolerance of one pixel allows for rounding to half decibels.
        last = tenths;
        // Above the bottom row the value's own offset is the pointer's.
        if (p > kTestTravel / 10) {
            FaderRig<> echo;
            echo.fader->setGainLawUnit(10);
            echo.describe(tenthsInfo(tenths));
            EXPECT_NEAR(kTestTravel - echo.fader->knobRect().top(), p, 1);
        }
    }
    KXPRM_VAL bottom{};
    ASSERT_TRUE(rig.fader->levelPosToValue(0, kTestTravel, &bottom));
    EXPECT_EQ(bottom.value.i16, -2000);
    KXPRM_VAL top{};
    ASSERT_TRUE(rig.fader->levelPosToValue(kTestTravel, kTestTravel, &top));
    EXPECT_EQ(top.value.i16, 0);
}

// Each case lacks one condition of the level law. The values sit in the middle of their ranges, so
// a linear fader stands at 68. Under the law -1000 would be -100 dB, below the -80 dB that already
// sits at offset 7, so the two outcomes cannot be confused.
TEST(FaderLaws, TheLevelLawLeavesRangesThatNoGainTableEndsLinear)
{
    struct Case {
        const char* what;
        QStringList info;
        int unit;
    };
    const Case cases[] = {
        {"no unit", tenthsInfo(-1000), 0},
        {"a trim up to +18 dB", prmInfoList(2, "-1800", "1800", "0", "10", "0", 0), 10},
        {"a 32-bit value", prmInfoList(3, "-2000", "0", "0", "5", "-1000", 0), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FaderRig<> rig;
        rig.fader->setGainLawUnit(c.unit);
        rig.describe(c.info);
        EXPECT_EQ(rig.fader->knobRect().top(), kTestTravel / 2) << "the middle of the range, the middle of the travel";
    }
}

TEST(FaderLaws, TheFrequencyScaleLabelsTheDecadesInsideAndOutsideTheTravel)
{
    // Rows on the scale follow the knob's centre: the top end of the travel is row 20 and the
    // bottom end is 20 + 136 = 156.
    const int bottom = kTestLength - 21;
    const int top = 20;
    {
        FaderRig<> rig;
        rig.describe(logInfo("20", "20000"));
        const NotchMap& map = rig.fader->notchMap();
        ASSERT_EQ(map.size(), 10);
        EXPECT_EQ(map.value(bottom).text, "20");
        EXPECT_EQ(map.value(top).text, "20k");
        // The map is ordered by row, so its first entry is the 20k at the top and its last the 20
        // at the bottom. The loop skips both.
        for (auto it = std::next(map.cbegin()); it != std::prev(map.cend()); ++it)
            EXPECT_TRUE(it.key() > top && it.key() < bottom) << it->text.toStdString();
    }
    {
        FaderRig<> rig;
        rig.describe(logInfo("100", "10000"));
        QStringList outside;
        // Labels beyond the range stay in the map with rows past the ends of the travel. Sorting
        // the texts frees the comparison from row order.
        for (auto it = rig.fader->notchMap().cbegin(); it != rig.fader->notchMap().cend(); ++it)
            if (it.key() < top || it.key() > bottom)
                outside << it->text;
        outside.sort();
        EXPECT_EQ(outside, (QStringList{"20", "20k", "50"}));
    }
}

// A range of one grid step leaves nothing to divide the travel by: the
// decades keep their last offset instead of ending the program.
TEST(FaderLaws, AOneStepFrequencyRangeLaysOut)
{
    FaderRig<> rig;
    rig.describe(logInfo("1000", "1000"));
    EXPECT_FALSE(rig.fader->notchMap().isEmpty());
    // An arbitrary mark: a conversion that fails must return false and leave the caller's offset
    // as it was.
    int p = 7;
    EXPECT_FALSE(rig.fader->logValueToPos(20.0f, &p, kTestTravel));
    EXPECT_EQ(p, 7);
}

// The fixed labels need both the parameter name and seven notches. The label count is the notches
// plus two ends: 7 gives 9, and 3 gives 5.
TEST(FaderLaws, TheAttenuationScaleHasItsNineLabelsOnlyWithSevenNotchesAndItsOwnParameter)
{
    const QStringList attenuation = [] {
        QStringList info = prmInfoList(3, "-805", "0", "0", "1", "0");
        info[8] = QStringLiteral("Attenuation");
        return info;
    }();
    FaderRig<> fixed(0, 7);
    fixed.describe(attenuation);
    EXPECT_EQ(fixed.labels(), (QStringList{"0", "-10", "-20", "-30", "-40", "-50", "-60", "-70", "-INFINITY"}));

    // Bound to another parameter of the same range, the fader labels it by
    // the host's texts.
    QStringList level = attenuation;
    // The same fader is described a second time, so the fixed labels must not outlive the name
    // that chose them.
    level[8] = QStringLiteral("Level");
    fixed.host.formatValue = [](const KXPRM_VAL& v) { return QStringLiteral("t%1").arg(v.value.i32); };
    fixed.describe(level);
    EXPECT_FALSE(fixed.fader->isAttenuationScale());
    EXPECT_EQ(fixed.labels().size(), 9);
    EXPECT_EQ(fixed.labels().first(), "t0");

    FaderRig<> hosted(0, 3);
    hosted.host.formatValue = [](const KXPRM_VAL& v) { return QStringLiteral("t%1").arg(v.value.i32); };
    hosted.describe(attenuation);
    EXPECT_EQ(hosted.labels().size(), 5);
    for (const QString& label : hosted.labels())
        EXPECT_TRUE(label.startsWith('t')) << label.toStdString();
}

// A key must tell apart whatever changes the picture, or a fader would be given another one's
// cached scale. Colour, orientation and a single label text are each changed alone.
TEST(SliderScale, KeysAreSharedByEqualScalesOnly)
{
    const QMap<int, QString> labels = {{20, "20k"}, {60, "1k"}, {156, "20"}};
    const QString key = KXESliderScaleGenerator(0, {14, 177}, labels, Qt::white).cacheKey();
    EXPECT_EQ(KXESliderScaleGenerator(0, {14, 177}, labels, Qt::white).cacheKey(), key);
    EXPECT_NE(KXESliderScaleGenerator(0, {14, 177}, labels, Qt::yellow).cacheKey(), key);
    const QString horizontal = KXESliderScaleGenerator(1, {14, 177}, labels, Qt::white).cacheKey();
    EXPECT_NE(horizontal, key);
    EXPECT_TRUE(key.contains("@V@"));
    EXPECT_TRUE(horizontal.contains("@H@"));

    // Equal ends, positions and count, another middle: another picture.
    const QMap<int, QString> other = {{20, "20k"}, {60, "2k"}, {156, "20"}};
    EXPECT_NE(KXESliderScaleGenerator(0, {14, 177}, other, Qt::white).cacheKey(), key);
    EXPECT_NE(KXEMeterScaleGenerator(177, 0, other).cacheKey(), KXEMeterScaleGenerator(177, 0, labels).cacheKey());
    EXPECT_NE(KXEMeterScaleGenerator(177, 1, labels).cacheKey(), KXEMeterScaleGenerator(177, 0, labels).cacheKey());

    // Two faders of the same description share the cached scale.
    FaderRig<> a;
    FaderRig<> b;
    a.describe(logInfo("20", "20000"));
    b.describe(logInfo("20", "20000"));
    EXPECT_FALSE(a.fader->scaleCacheKey().isEmpty());
    EXPECT_EQ(a.fader->scaleCacheKey(), b.fader->scaleCacheKey());
}

TEST(SliderScale, LabelsAreShortened)
{
    struct Case {
        QMap<int, QString> labels;
        QStringList printed;
    };
    const Case cases[] = {
        {{{0, "-INFINITY"}, {50, "2.50k"}, {100, "10.0dB"}}, {"-@", "2.50k", "+10"}},
        {{{0, "1"}, {40, "3.0k"}, {80, "4.000"}, {120, "9"}}, {"1", "3k", "4", "9"}},
        {{{7, "x"}}, {"0", "1"}},
    };
    // The expected texts are also the candidates, so a label passes only with its own text at its
    // own place. The map with a single label gives two pictures, 0 and 1, instead of its text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed.join(' ').toStdString());
        const OpenGenerator g(1, {200, 10}, c.labels, kDefaultScaleLabelColor);
        EXPECT_EQ(renderedAs(g, c.printed), c.printed);
    }
}

TEST(SliderScale, AVerticalScaleIsRightAlignedAroundItsPositions)
{
    // "20000" is 4 + 4 + 4 + 4 + 2 glyph pixels and 4 gaps wide.
    OpenGenerator g(0, {0, 100}, {{10, "1"}, {50, "20000"}, {90, "2"}}, kDefaultScaleLabelColor);
    QPixmap scale = g.pixmap();
    ASSERT_FALSE(scale.isNull());
    EXPECT_EQ(scale.size(), QSize(bitmapTextWidth("20000") + 2, 100));
    const QImage image = scale.toImage();
    // The "1" of position 10 spans rows 6 to 10, one pixel from the right.
    const int right = scale.width() - 2;
    EXPECT_EQ(qAlpha(image.pixel(right, 6)), 255);
    EXPECT_EQ(qAlpha(image.pixel(right + 1, 6)), 0);
    EXPECT_EQ(qAlpha(image.pixel(right, 5)), 0);

    OpenGenerator tinted(0, {0, 100}, {{10, "1"}, {90, "2"}}, QColor(255, 0, 0));
    const QImage red = tinted.pixmap().toImage();
    // Without the wide label this picture is narrower, so the column is taken from its own width.
    EXPECT_EQ(QColor(red.pixel(red.width() - 2, 6)), QColor(255, 0, 0));
}

TEST(SliderScale, TextPixmapsPutTheArrowOnTheirSide)
{
    const QColor background(0, 40, 0);
    const QImage left = makeTextPixmap({30, 5}, "1", 0, background).toImage();
    EXPECT_EQ(QColor(left.pixel(5, 0)), QColor(0x66, 0x66, 0x66));
    EXPECT_EQ(QColor(left.pixel(1, 0)), background);
    EXPECT_EQ(QColor(left.pixel(7, 1)), kDefaultScaleLabelColor);

    const QImage right = makeTextPixmap({30, 5}, "1", 1, background).toImage();
    // These samples mirror those of the left side across 30 columns: 29 - 5 = 24, 29 - 1 = 28 and
    // 29 - 7 = 22.
    EXPECT_EQ(QColor(right.pixel(24, 0)), QColor(0x66, 0x66, 0x66));
    EXPECT_EQ(QColor(right.pixel(28, 0)), background);
    EXPECT_EQ(QColor(right.pixel(22, 1)), kDefaultScaleLabelColor);
}

TEST(FaderPainting, AnUnfilledFaderLetsTheWindowThroughWhereItsBaseColourWas)
{
    // A base colour off the toolkit's colour cube, where a rounded key would
    // miss it.
    const QColor base(100, 110, 120);
    const QColor window(10, 200, 30);
    for (const bool fill : {true, false}) {
        SCOPED_TRACE(fill ? "filled" : "unfilled");
        FaderRig<> rig;
        QPalette palette = rig.fader->palette();
        // The window colour goes into the fader's own palette, so finding it in the grabbed
        // picture shows that the base colour was left out there.
        palette.setColor(QPalette::Window, window);
        rig.fader->setPalette(palette);
        rig.fader->setBaseColor(base);
        rig.fader->setFillBackground(fill);
        rig.describe(pixelInfo(68));
        const QImage image = rig.fader->grab().toImage();
        // Beside the centre line, above the knob; and the knob's middle.
        EXPECT_EQ(QColor(image.pixel(50, 40)), fill ? base : window);
        EXPECT_EQ(QColor(image.pixel(40, 30)), fill ? base : window);
        // Leaving out the base colour must not make a hole in the knob, so this holds in both
        // modes.
        const QColor knob(image.pixel(rig.fader->knobRect().center() + QPoint(0, 3)));
        EXPECT_NE(knob, base);
        EXPECT_NE(knob, window);
    }
}
