#include "ControlFixtures.h"
#include "ImageMeter.h"
#include "MeterFixtures.h"
#include "WidgetCatalogue.h"
#include "WidgetHost.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QRegion>

namespace {

constexpr int kNoValue = std::numeric_limits<int>::min();

// An image meter as an editor window holds one: built by the catalogue under
// a parent, attached to the stand-in host, values written as properties.
template <class W>
struct ImageMeterRig {
    QWidget parent;
    WidgetHost host;
    W* widget = nullptr;

    explicit ImageMeterRig(const char* key, const QSize& size = QSize())
    {
        parent.resize(300, 300);
        widget = qobject_cast<W*>(WidgetCatalogue::create(QLatin1String(key), &parent, "meter"));
        if (!widget)
            return;
        if (size.isValid())
            widget->resize(size);
        host.attach(widget);
    }
    void meterValue(int v) { widget->setProperty("meterValue", v); }
    void peakValue(int v) { widget->setProperty("peakValue", v); }
    [[nodiscard]] QImage picture() const { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// The bar's rows from the top whose colour is one of the lit colours.
int litRows(const QImage& image, const QRect& bar)
{
    int lit = 0;
    for (int y = bar.top(); y <= bar.bottom(); ++y)
        for (int i = 0; i < 6; ++i)
            if (image.pixel(bar.center().x(), y) == KXEBaseMeter::barColour(i, true).rgb()) {
                ++lit;
                break;
            }
    return lit;
}

// A picture meter with the frame arithmetic and nothing else: 11 frames of
// the gain reduction strip over 0 to 4096.
class ElevenFrameMeter : public CustomMeter {
public:
    ElevenFrameMeter()
    {
        setMeterImageName(QStringLiteral("GRMeterVAll.png"));
        setMeterImageNumber(11);
    }
};

} // namespace

// The frame index rounds up only for a remainder of two or more: with ten
// steps over 4096, 2048 is exactly frame 5, 2049 and 1 leave a remainder of
// 10 and round up.
TEST(ImageMeter, FrameIndexRoundsUpFromARemainderOfTwo)
{
    ElevenFrameMeter meter;
    const struct {
        int value;
        int frame;
    } cases[] = {{2048, 5}, {2049, 6}, {1, 1}, {0, 0}, {4096, 10}, {kNoValue, 0}, {9000, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        meter.setMeterValue(c.value);
        meter.calcLevel();
        EXPECT_EQ(meter.level(), c.frame);
    }
}

TEST(ImageMeter, PeakFrameIsNoneForNoPeakAndFollowsTheValueFormula)
{
    ElevenFrameMeter meter;
    meter.setPeakValue(2049);
    meter.calcPeakLevel();
    EXPECT_EQ(meter.peakLevel(), 6);
    meter.setPeakValue(kNoValue);
    meter.calcPeakLevel();
    EXPECT_EQ(meter.peakLevel(), 0);
}

// Without a scale picture a picture meter draws nothing over what lies
// beneath and cuts no shape.
TEST(ImageMeter, WithoutAScalePictureNothingIsPaintedAndNoMaskSet)
{
    ElevenFrameMeter meter;
    meter.setMeterValue(4096);
    ASSERT_EQ(meter.size(), QSize(204 / 11, 100));
    QPixmap target(meter.size());
    target.fill(QColor(1, 2, 3));
    meter.render(&target, QPoint(), QRegion(), QWidget::RenderFlags());
    const QImage image = target.toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(1, 2, 3));
    EXPECT_TRUE(meter.mask().isEmpty());
}

// The wide level meter's 60 segments at the scale picture's own bar of
// 11 x 120: the bottom zone ends at 3329, 4095 leaves the top three dark.
TEST(ImageMeter, WideLevelLightsSegmentsByTheThresholds)
{
    ImageMeterRig<KXEWideLevelMeter> rig("KXEWideLevelMeter", QSize(45, 125));
    ASSERT_NE(rig.widget, nullptr);
    rig.widget->setScaleType(KXEWideLevelMeter::Left);
    const QRect bar = rig.widget->meterRect();
    ASSERT_EQ(bar, QRect(33, 2, 11, 120));
    const struct {
        int value;
        int segments;
    } cases[] = {{3329, 24}, {3330, 25}, {4095, 57}, {4096, 60}, {0, 0}, {kNoValue, 0}, {0x10005, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        rig.meterValue(c.value);
        EXPECT_EQ(litRows(rig.picture(), bar), 2 * c.segments);
    }
    // Only the low 16 bits count.
    rig.meterValue(0x10005);
    EXPECT_EQ(rig.widget->value(), 5);
}

// A shown meter repaints when its bar moves by a segment, and not for a
// value within the segment it already shows: a system view gets hundreds
// of such values every 50 ms.
TEST(ImageMeter, AShownMeterRepaintsOnlyWhenItsBarMoves)
{
    ImageMeterRig<KXEWideLevelMeter> rig("KXEWideLevelMeter", QSize(45, 125));
    ASSERT_NE(rig.widget, nullptr);
    rig.widget->setScaleType(KXEWideLevelMeter::Left);
    rig.parent.show();
    rig.meterValue(3300);
    QCoreApplication::processEvents();
    PaintCounter counter;
    rig.widget->installEventFilter(&counter);
    const struct {
        int value;
        int peak;
        bool painted;
    } steps[] = {
        {3329, kNoValue, false}, // the same 24 segments
        {3330, kNoValue, true},  // one more
        {0, 3300, true},
        {0, 3329, false}, // the peak within its segment
        {0, 3330, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.value);
        counter.paints = 0;
        rig.meterValue(step.value);
        rig.peakValue(step.peak);
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.paints > 0, step.painted);
    }
    EXPECT_EQ(litRows(rig.picture(), rig.widget->meterRect()), 2) << "the peak's two lines alone";
}

TEST(ImageMeter, SixSegmentsLightTheTopOneOnlyAboveTheTopThreshold)
{
    ImageMeterRig<KXEWideLevelMeter> rig("KXEWideLevelMeter", QSize(4, 26));
    rig.widget->setSegmentNumber(6);
    rig.widget->grab();
    const QRect bar = rig.widget->meterRect();
    ASSERT_EQ(bar, QRect(0, 0, 4, 26));
    rig.meterValue(4095);
    EXPECT_EQ(litRows(rig.picture(), bar), 20);
    rig.meterValue(4096);
    EXPECT_EQ(litRows(rig.picture(), bar), 26);
}

// A peak above the level lights its two lines; one at or below the level,
// or of 0 (the reset cut to 16 bits), adds nothing.
TEST(ImageMeter, PeakIsDrawnOnlyAboveTheLevel)
{
    ImageMeterRig<KXEWideLevelMeter> rig("KXEWideLevelMeter", QSize(11, 120));
    rig.widget->grab();
    const QRect bar = rig.widget->meterRect();
    rig.meterValue(3329);
    const struct {
        int peak;
        int extra;
    } cases[] = {{4096, 2}, {3329, 0}, {1542, 0}, {0, 0}, {kNoValue, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.peak);
        rig.peakValue(c.peak);
        EXPECT_EQ(litRows(rig.picture(), bar), 48 + c.extra);
    }
    EXPECT_EQ(rig.widget->peakValue(), 0);
}

TEST(ImageMeter, SegmentNumberChangesBothPictureKeys)
{
    ImageMeterRig<KXEWideLevelMeter> rig("KXEWideLevelMeter", QSize(11, 120));
    rig.widget->grab();
    const QString off = rig.widget->offKey();
    const QString on = rig.widget->onKey();
    EXPECT_EQ(on, "Segment/KXEWideLevelMeter/11/120/0/60/on");
    rig.widget->setSegmentNumber(6);
    EXPECT_NE(rig.widget->offKey(), off);
    EXPECT_NE(rig.widget->onKey(), on);
    EXPECT_TRUE(rig.widget->onKey().endsWith("/6/on"));
}

TEST(ImageMeter, SixSegmentsDropTheScale)
{
    ImageMeterRig<KXEWideLevelMeter> rig("KXEWideLevelMeter");
    rig.widget->setScaleType(KXEWideLevelMeter::Both);
    EXPECT_EQ(rig.widget->minimumSize(), QSize(73, 125));
    rig.widget->setSegmentNumber(6);
    EXPECT_EQ(rig.widget->scaleType(), KXEWideLevelMeter::None);
    EXPECT_TRUE(rig.widget->scaleImageName().isEmpty());
    EXPECT_EQ(rig.widget->minimumSize(), QSize(4, 26));
}

TEST(ImageMeter, ScaleTypeOutsideTheTableChangesNothing)
{
    ImageMeterRig<KXEWideLevelMeter> rig("KXEWideLevelMeter");
    rig.widget->setScaleType(KXEWideLevelMeter::Right3);
    const QSize size = rig.widget->size();
    for (int type : {14, -1}) {
        rig.widget->setScaleType(type);
        EXPECT_EQ(rig.widget->scaleType(), KXEWideLevelMeter::Right3);
        EXPECT_EQ(rig.widget->scaleImageName(), "WideMeterVBackRight3.png");
        EXPECT_EQ(rig.widget->size(), size);
    }
}

TEST(ImageMeter, MinimumSizeOfTypeAndSegments)
{
    const struct {
        int type;
        int segments;
        QSize size;
    } cases[] = {{KXEWideLevelMeter::Left, 60, {38, 125}},
                 {KXEWideLevelMeter::None, 6, {4, 26}},
                 {KXEWideLevelMeter::Right3, 60, {13, 124}},
                 {99, 5, {4, 12}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(KXEWideLevelMeter::getMinSize(c.type, c.segments), c.size);
    }
}

// Stretched, the marks of a scale stay at the levels of their values and the
// rows between them are cut away.
TEST(ImageMeter, StretchedScaleKeepsMarksAtTheirLevels)
{
    ImageMeterRig<KXEWideLevelMeter> rig("KXEWideLevelMeter");
    rig.widget->setScaleType(KXEWideLevelMeter::Both);
    rig.widget->resize(80, 245);
    rig.parent.show();
    ASSERT_EQ(rig.widget->meterRect().height(), 240);
    const QImage picture = rig.picture();
    // Mark 6 (3329) sits 144 rows from the top of a 240-row bar; its tick is
    // on the strip's third row.
    const int tickRow = 2 + rig.widget->valueToPosition(3329) - 3 + 2;
    EXPECT_EQ(rig.widget->valueToPosition(3329), 144);
    EXPECT_EQ(QColor(picture.pixel(30, tickRow)), QColor(214, 214, 214));
    // Between two marks the scale's rows are transparent.
    const QRegion shape = rig.widget->mask();
    EXPECT_FALSE(shape.contains(QPoint(30, tickRow + 10)));
    EXPECT_TRUE(shape.contains(QPoint(30, tickRow)));
    EXPECT_TRUE(shape.contains(rig.widget->meterRect().center()));
}

// The gain reduction meter counts frames from the top threshold down and
// never draws a peak.
TEST(ImageMeter, GainReductionFramesAndNoPeak)
{
    ImageMeterRig<KXEGainReductionMeter> rig("KXEGainReductionMeter");
    ASSERT_NE(rig.widget, nullptr);
    EXPECT_EQ(rig.widget->size(), QSize(15, 107));
    const struct {
        int value;
        int frame;
    } cases[] = {{4095, 0}, {4094, 1}, {4084, 1}, {4000, 9}, {3840, 30}, {3329, 50}, {0, 50}, {kNoValue, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        rig.meterValue(c.value);
        rig.widget->calcLevel();
        EXPECT_EQ(rig.widget->level(), c.frame);
    }
    rig.meterValue(3329);
    const QImage before = rig.picture();
    rig.peakValue(4095);
    EXPECT_EQ(rig.widget->peakValue(), kNoValue);
    EXPECT_EQ(rig.picture(), before);
    // Frame 9 lights its top 18 rows of the well at (10, 4).
    rig.meterValue(4000);
    const QImage nine = rig.picture();
    EXPECT_EQ(QColor(nine.pixel(11, 4 + 17)), QColor(214, 112, 10));
    EXPECT_EQ(QColor(nine.pixel(11, 4 + 18)), QColor(46, 34, 20));
}

// A second parameter decides whether the meter is shown: hidden while its
// description carries the disabled flag; a list too short to describe it is
// refused whole.
TEST(ImageMeter, AdditionalParameterHidesTheMeterWhileDisabled)
{
    ImageMeterRig<KXEGainReductionMeter> rig("KXEGainReductionMeter");
    rig.parent.show();
    const QStringList disabled = QStringList{"1"} + intInfo(0, 1, 1, QString(), KXPrmFlag::Disabled);
    const QStringList enabled = QStringList{"1"} + intInfo(0, 1, 1, QString(), 0);
    rig.widget->setPrmInfoList(disabled.mid(0, 11));
    EXPECT_EQ(rig.widget->additionalControl(), nullptr);
    EXPECT_TRUE(rig.widget->isVisible());
    rig.widget->setPrmInfoList(disabled);
    EXPECT_FALSE(rig.widget->isVisible());
    rig.widget->setPrmInfoList(enabled);
    EXPECT_TRUE(rig.widget->isVisible());
    QStringList other = enabled;
    other[0] = "2";
    rig.widget->setPrmInfoList(disabled);
    rig.widget->setPrmInfoList(other);
    EXPECT_FALSE(rig.widget->isVisible());
}

TEST(ImageMeter, SameCategoryOnlyForTheSameClass)
{
    QWidget parent;
    auto* wide = new KXEWideLevelMeter(&parent);
    auto* other = new KXEWideLevelMeter(&parent);
    auto* reduction = new KXEGainReductionMeter(&parent);
    bool answer = false;
    wide->widgetCategory(other, 0, &answer);
    EXPECT_TRUE(answer);
    wide->widgetCategory(reduction, 0, &answer);
    EXPECT_FALSE(answer);
    answer = true;
    wide->widgetCategory(nullptr, 0, &answer);
    EXPECT_FALSE(answer);
    wide->widgetCategory(other, 0, nullptr);
}
