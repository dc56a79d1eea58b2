#include "MeterCurves.h"
#include "MeterPainter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

const QColor kFill(4, 4, 4);

// What a painter draws into a widget of size, after its layout.
QImage drawn(MeterPainter& painter, const QSize& size = QSize(70, 105))
{
    painter.calcLayout(size, 0);
    QImage image(size, QImage::Format_RGB32);
    image.fill(painter.fillColor);
    QPainter p(&image);
    painter.drawAll(&p);
    return image;
}

int pixelsOf(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& pick)
{
    int count = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += pick(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// Rows of the bar whose first column is lit green.
int greenRows(const QImage& image, const QRect& bar)
{
    int rows = 0;
    for (int y = bar.top(); y <= bar.bottom(); ++y)
        rows += QColor(image.pixel(bar.left(), y)).rgb() == QColor(MeterColour::kGreen).rgb() ? 1 : 0;
    return rows;
}

} // namespace

// A widget too narrow for scale, ticks and markers still gets a bar of two
// pixels, and the painter asks for the width it needs.
TEST(MeterPainter, TooNarrowAWidgetGetsATwoPixelBarAndTheWiderSize)
{
    MeterPainter painter;
    EXPECT_EQ(painter.calcLayout(QSize(20, 105), 0), QSize(32 + 2 + 7 + 25, 105));
    EXPECT_EQ(painter.barRect, QRect(32, 2, 2, 100));
    EXPECT_EQ(painter.tickRect, QRect(34, 2, 7, 100));
    EXPECT_EQ(painter.labelRect, QRect(41, 0, 25, 105));

    // Scale on the left: labels, ticks, bar, markers.
    painter.scalePos = 0;
    EXPECT_EQ(painter.calcLayout(QSize(70, 105), 0), QSize(70, 105));
    EXPECT_EQ(painter.barRect, QRect(32, 2, 6, 100));
    EXPECT_EQ(painter.marker1Rect.x(), 38);

    GainReductionMeterPainter reduction;
    EXPECT_EQ(reduction.calcLayout(QSize(5, 105), 0), QSize(16, 105));
    EXPECT_EQ(reduction.barRect.width(), 2);
    EXPECT_FALSE(reduction.marker1Rect.isValid());
}

TEST(MeterPainter, ScaleTypesDrawTicksOrLabelsAsAsked)
{
    const struct {
        const char* name;
        int scaleType;
        QStringList labels;
        bool ticks;
        bool labelPixels;
    } cases[] = {
        {"labels and ticks", MeterPainter::kLabelsAndTicks, {"10", "0"}, true, true},
        {"ticks only", MeterPainter::kTicksOnly, {"10", "0"}, true, false},
        {"labels only", MeterPainter::kLabelsOnly, {"10", "0"}, false, true},
        {"a single label", MeterPainter::kLabelsAndTicks, {"10", ""}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MeterPainter painter;
        painter.setShowThreshold(false);
        painter.scaleType = c.scaleType;
        painter.scaleMap.insert(0, {KXPRM_VAL{}, c.labels.at(0)});
        painter.scaleMap.insert(90, {KXPRM_VAL{}, c.labels.at(1)});
        const QImage image = drawn(painter);
        const QRect beside(painter.barRect.right() + 1, 0, 70 - painter.barRect.right() - 1, 105);
        const int ticks = pixelsOf(image, beside, [](QRgb c) { return (c & 0xFFFFFF) == MeterColour::kTick; });
        const int labels =
            pixelsOf(image, beside, [](QRgb c) { return (c & 0xFFFFFF) != MeterColour::kTick && QColor(c) != kFill; });
        EXPECT_EQ(ticks > 0, c.ticks) << ticks;
        EXPECT_EQ(labels > 0, c.labelPixels) << labels;
    }
}

// The peak line shows only above the lit bar.
TEST(MeterPainter, PeakLineOnlyAboveTheLevel)
{
    const struct {
        int level;
        int peak;
        int greenRows;
    } cases[] = {{30, 30, 30}, {30, 60, 31}, {60, 30, 60}, {0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " / " << c.peak);
        MeterPainter painter;
        painter.level = c.level;
        painter.peakLevel = c.peak;
        const QImage image = drawn(painter);
        EXPECT_EQ(greenRows(image, painter.barRect), c.greenRows);
    }
}

TEST(MeterPainter, DisabledGainReductionBarShowsTheLightDotGrid)
{
    GainReductionMeterPainter painter;
    painter.level = 50;
    painter.peakLevel = 80;
    painter.enabled = false;
    const QImage image = drawn(painter, QSize(24, 105));
    const QRect bar = painter.barRect;
    const QColor light = QColor(MeterColour::kUnlit).lighter(200);
    EXPECT_EQ(QColor(image.pixel(bar.topLeft())), light);
    EXPECT_EQ(QColor(image.pixel(bar.topLeft() + QPoint(1, 1))), light);
    // The gaps between the dots keep the fill.
    EXPECT_EQ(QColor(image.pixel(bar.topLeft() + QPoint(2, 2))), painter.fillColor);
    EXPECT_EQ(pixelsOf(image, bar, [](QRgb c) { return (c & 0xFFFFFF) == MeterColour::kGreen; }), 0);

    // Enabled, the dots light from the top down to the level.
    painter.enabled = true;
    const QImage lit = drawn(painter, QSize(24, 105));
    EXPECT_EQ(QColor(lit.pixel(bar.topLeft() + QPoint(0, 48))).rgb(), QColor(MeterColour::kGreen).rgb());
    EXPECT_EQ(QColor(lit.pixel(bar.topLeft() + QPoint(0, 60))).rgb(), QColor(MeterColour::kUnlit).rgb());
}

TEST(MeterPainter, OverLampLightsWhileEitherFlagIsSet)
{
    const struct {
        bool over;
        bool peakOver;
        QRgb lamp;
    } cases[] = {
        {false, false, MeterColour::kDarkRed},
        {true, false, MeterColour::kRed},
        {false, true, MeterColour::kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.over << c.peakOver);
        OverLevelMeterPainter painter;
        painter.over = c.over;
        painter.peakOver = c.peakOver;
        const QImage image = drawn(painter, QSize(70, 130));
        EXPECT_EQ(QColor(image.pixel(painter.barRect.x(), 5)).rgb(), QColor(c.lamp).rgb());
    }
    // The caption "over" beside the lamp: its first text pixel in light grey.
    const QImage caption = OverLevelMeterPainter::overCaption(kFill);
    EXPECT_EQ(caption.size(), QSize(19, 7));
    EXPECT_EQ(QColor(caption.pixel(1, 0)), QColor(0xC6, 0xC6, 0xC6));
    EXPECT_EQ(QColor(caption.pixel(0, 0)), kFill);
}

TEST(MeterCurves, LevelCodesInTenthsOfADecibel)
{
    const struct {
        int code;
        int tenths;
    } cases[] = {
        {0, -1920},
        {4096, 10},
        {9000, 10},
        // Exponent 15, mantissa 255: just under full scale.
        {4095, 0},
        // Exponent 1, mantissa 0: 2^-15 of full scale.
        {0x100, -903},
        // Exponent 0: the mantissa alone.
        {0x80, -963},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(MeterCurves::levelCodeTenths(c.code), c.tenths);
    }
}

TEST(MeterCurves, VoltAndKiloTexts)
{
    EXPECT_EQ(MeterCurves::voltScaleLabel(0), "0.775");
    EXPECT_EQ(MeterCurves::voltScaleLabel(100), "2.5");
    EXPECT_EQ(MeterCurves::voltScaleLabel(400), "78");
    EXPECT_EQ(MeterCurves::voltScaleLabel(-500), "2.5m");
    EXPECT_EQ(MeterCurves::voltScaleLabel(-300), "25m");
    EXPECT_EQ(MeterCurves::voltScaleLabel(-1400), "");
    EXPECT_EQ(MeterCurves::voltThresholdText(0), "775m");
    EXPECT_EQ(MeterCurves::voltThresholdText(100), "2.45");
    EXPECT_EQ(MeterCurves::voltThresholdText(-700), "0.25m");

    EXPECT_EQ(MeterCurves::kiloText(1250), "1.25k");
    EXPECT_EQ(MeterCurves::kiloText(1200), "1.2k");
    EXPECT_EQ(MeterCurves::kiloText(2000), "2k");
    EXPECT_EQ(MeterCurves::kiloText(2009), "2k");
    EXPECT_EQ(MeterCurves::kiloText(999), "999");
    EXPECT_EQ(MeterCurves::powerScaleLabel(12.34), "12");
    EXPECT_EQ(MeterCurves::powerScaleLabel(0.256), "0.26");
    EXPECT_EQ(MeterCurves::powerScaleLabel(1640), "1.6k");
}
