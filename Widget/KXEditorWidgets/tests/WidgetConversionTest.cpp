/*
 * Checks the change of a dial into a fader and back, and the image helpers that blend, tint and
 * mask colours. A conversion has two parts: widgetConversionTargets() tells what a widget may
 * become, and copyConvertedWidget() carries the properties over to a target the caller has already
 * made. Colours change their property on the way, and the size is worked out anew from the source
 * and, for a fader, from the parent's height. The image tests stand alone and share nothing with
 * the widgets.
 */
#include "ConvertibleWidgets.h"
#include "ControlFixtures.h"
#include "DelayDial.h"
#include "Dial.h"
#include "WidgetConversion.h"

#include <gtest/gtest.h>

#include <QBitmap>

// Each entry joins a class name and a second word with a comma. A relative fader can be used as a
// KXEFader, yet offers nothing, so the look-up must not accept a base class. A plain widget and
// null give an empty list.
TEST(WidgetConversion, TargetsFollowTheExactClass)
{
    QWidget top;
    KXEDial dial(&top);
    KXESignDial signDial(&top);
    KXEFader fader(&top);
    KXERelativeFader relative(&top);
    EXPECT_EQ(widgetConversionTargets(&dial), QStringList{"KXEFader,Slider"});
    EXPECT_EQ(widgetConversionTargets(&signDial), QStringList{"KXEFader,Slider"});
    // The dials offer theirs as a property, as the editor reads it.
    KXEFsDial fsDial(&top);
    // Not every dial leads to KXEFader: these two each name a fader of their own.
    KXEDelayDial delayDial(&top);
    EXPECT_EQ(fsDial.property("convertWidgetList").toStringList(), QStringList{"KXEFsFader,Slider"});
    EXPECT_EQ(delayDial.property("convertWidgetList").toStringList(), QStringList{"KXEDelayFader,Slider"});
    EXPECT_EQ(widgetConversionTargets(&fader), QStringList{"KXESignDial,Knob"});
    EXPECT_TRUE(widgetConversionTargets(&relative).isEmpty());
    EXPECT_TRUE(widgetConversionTargets(&top).isEmpty());
    EXPECT_TRUE(widgetConversionTargets(nullptr).isEmpty());
}

TEST(WidgetConversion, SignDialToFaderCopiesValidPropertiesColoursAndTriplesTheHeight)
{
    struct Case {
        int topHeight;
        int faderHeight;
    };
    // Three times 40 is 120, which fits a parent 500 high. With a parent 100 high the result is
    // cut to 100, the parent's full height, although the dial starts at y = 20.
    for (const Case& c : {Case{500, 120}, Case{100, 100}}) {
        SCOPED_TRACE(c.topHeight);
        QWidget top;
        top.resize(300, c.topHeight);
        KXESignDial dial(&top);
        dial.setGeometry(10, 20, 33, 40);
        dial.setNamedAddress("_1_1_5_0_0_1_");
        dial.setKnobType(1);
        dial.setKnobColor(Qt::red);
        dial.setFillColor(Qt::blue);
        dial.setFillBackground(true);
        dial.setShowScale(true);
        KXEFader fader(&top);
        // Set on the fader, not on the dial: the conversion takes the notch colour from the
        // target's own scale text colour, so this must be set before the copy.
        fader.setScaleStringColor(Qt::green);
        copyConvertedWidget(&dial, &fader);
        EXPECT_EQ(fader.namedAddress(), "_1_1_5_0_0_1_");
        EXPECT_EQ(fader.lowerSignIndex(), 0) << "a sign dial always has its strip";
        EXPECT_EQ(fader.knobType(), 1);
        EXPECT_EQ(fader.knobColor(), QColor(Qt::red));
        EXPECT_EQ(fader.baseColor(), QColor(Qt::blue));
        EXPECT_EQ(fader.notchColor(), QColor(Qt::green));
        EXPECT_TRUE(fader.isFillBackground());
        EXPECT_TRUE(fader.isShownScale());
        EXPECT_EQ(fader.geometry(), QRect(10, 20, 33, c.faderHeight));
    }
}

TEST(WidgetConversion, FaderToDialTakesAThirdWithAFloorAndADefaultSignIndex)
{
    struct Case {
        bool relative;
        int direction;
        QSize size;
        QStringList range;
        int setIndex;
        QSize dialSize;
        int signIndex;
    };
    // The length along the fader is divided by three and the other side is kept. A floor applies:
    // 90 / 3 = 30 is raised to 38 in height and 60 / 3 = 20 to 33 in width, while 150 / 3 = 50
    // stays. An index of -1 counts as not set and gets a default that depends on the range and on
    // the kind of fader; the 7 of the last row is kept.
    const Case cases[] = {
        {false, 0, {30, 90}, intInfo(0, 10, 0), -1, {30, 38}, 4},
        {false, 0, {30, 150}, intInfo(-96, 6, 0), -1, {30, 50}, 126},
        {false, 1, {150, 30}, intInfo(0, 10, 0), -1, {50, 30}, 4},
        {false, 1, {60, 30}, intInfo(0, 10, 0), -1, {33, 30}, 4},
        {true, 0, {30, 90}, intInfo(-96, 6, 0), -1, {30, 38}, 33},
        {false, 0, {30, 90}, intInfo(-96, 6, 0), 7, {30, 38}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " " << c.signIndex);
        QWidget top;
        // The parent deletes the fader at the end of each round.
        KXEFader* fader = c.relative ? new KXERelativeFader(&top) : new KXEFader(&top);
        fader->setPrmInfo(c.range);
        fader->setDirection(c.direction);
        fader->setLowerSignIndex(c.setIndex);
        fader->setKnobColor(Qt::yellow);
        fader->setBaseColor(Qt::cyan);
        fader->setGeometry(QRect(QPoint(5, 6), c.size));
        KXESignDial dial(&top);
        copyConvertedWidget(fader, &dial);
        EXPECT_EQ(dial.geometry(), QRect(QPoint(5, 6), c.dialSize));
        EXPECT_EQ(dial.lowerSignIndex(), c.signIndex);
        EXPECT_EQ(dial.knobColor(), QColor(Qt::yellow));
        EXPECT_EQ(dial.fillColor(), QColor(Qt::cyan));
    }
}

// Two dials are no dial and fader pair, so the rectangle is copied unchanged. The copies with a
// null widget pass by simply returning; the two direct functions say false.
TEST(WidgetConversion, OtherPairsKeepTheGeometryAndMissingWidgetsDoNothing)
{
    QWidget top;
    KXEDial a(&top);
    KXEDial b(&top);
    a.setGeometry(1, 2, 40, 41);
    copyConvertedWidget(&a, &b);
    EXPECT_EQ(b.geometry(), QRect(1, 2, 40, 41));
    copyConvertedWidget(nullptr, &b);
    copyConvertedWidget(&a, nullptr);
    EXPECT_FALSE(applyDialToFader(&a, nullptr));
    EXPECT_FALSE(applyFaderToDial(nullptr, &a));
}

TEST(ImageUtilities, BlendColorsIsLinearAndClamped)
{
    // The last argument is the share of the second colour in percent: half of 255 is 127.5, cut to
    // 127, and 200 moved 25 percent towards 0 is 150. Below 0 and above 100 the nearer colour
    // comes back unmixed.
    EXPECT_EQ(blendColors(Qt::black, Qt::white, 50), QColor(127, 127, 127));
    EXPECT_EQ(blendColors(QColor(200, 100, 0), QColor(0, 100, 200), 25), QColor(150, 100, 50));
    EXPECT_EQ(blendColors(Qt::black, Qt::white, -5), QColor(Qt::black));
    EXPECT_EQ(blendColors(Qt::black, Qt::white, 120), QColor(Qt::white));
}

TEST(ImageUtilities, RecolorImageTintsAroundTheReference)
{
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0xA1, 0xA1, 0xA1, 200));
    image.setPixel(1, 0, qRgba(0x50, 0x00, 0xFF, 255));
    image.setPixel(2, 0, qRgba(0xFF, 0xFF, 0xFF, 255));
    // A channel equal to the reference takes the tint's value, and a lower one is scaled: 0x40 x
    // 0x50 / 0xA1 is 64 x 80 / 161 = 31. White stays white and the alpha of 200 is kept.
    const QImage out = recolorImage(image, qRgb(0xA1, 0xA1, 0xA1), QColor(0x40, 0x80, 0xC0));
    EXPECT_EQ(out.pixel(0, 0), qRgba(0x40, 0x80, 0xC0, 200));
    EXPECT_EQ(out.pixel(1, 0), qRgba(0x40 * 0x50 / 0xA1, 0, 255, 255));
    EXPECT_EQ(out.pixel(2, 0), qRgba(255, 255, 255, 255));
    EXPECT_EQ(image.pixel(0, 0), qRgba(0xA1, 0xA1, 0xA1, 200)) << "the input stays";

    // For an indexed image the colour table is tinted. Red equals its reference and becomes 50;
    // green and blue lie above theirs and come out as 255, blue with a reference of 0 that could
    // not be divided by.
    QImage indexed(1, 1, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(100, 200, 50)});
    const QImage tinted = recolorImage(indexed, qRgb(100, 100, 0), QColor(50, 255, 10));
    EXPECT_EQ(tinted.colorTable().value(0), qRgb(50, 255, 255));
}

TEST(ImageUtilities, KeyColourBecomesTheTransparentColourOfAMask)
{
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 255));
    image.setPixel(1, 0, qRgb(10, 20, 30));
    // In a Qt mask color0 marks what is transparent and color1 what is drawn, so the key colour
    // drops out.
    const QImage mask = colorKeyMaskImage(image, QColor(255, 0, 255));
    EXPECT_EQ(mask.depth(), 8);
    EXPECT_EQ(mask.pixel(0, 0), QColor(Qt::color0).rgb());
    EXPECT_EQ(mask.pixel(1, 0), QColor(Qt::color1).rgb());

    QPixmap pixmap = QPixmap::fromImage(image);
    // Changes the pixmap in place and replaces only the matching pixel; its neighbour is not
    // tinted.
    recolorPixmap(pixmap, qRgb(255, 0, 255), QColor(1, 2, 3));
    const QImage recoloured = pixmap.toImage();
    EXPECT_EQ(recoloured.pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(recoloured.pixel(1, 0), qRgb(10, 20, 30));
}
