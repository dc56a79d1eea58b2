#include "BaseButton.h"
#include "Lamp.h"
#include "WidgetCatalogue.h"

#include <gtest/gtest.h>

#include <QBitmap>
#include <QFontMetrics>
#include <QPainter>

// The lamp's 7-point font keeps the pixel size it has on a 96 dpi screen:
// 5.6 points at 120 dots per inch.
TEST(LampResolution, SevenPointsAreDrawnAtFivePointSixOn120Dpi)
{
    QWidget parent;
    auto* lamp = static_cast<KXELamp*>(WidgetCatalogue::create("KXELamp", &parent, "lamp"));
    ASSERT_NE(lamp, nullptr);
    ASSERT_EQ(lamp->logicalDpiY(), 120);
    lamp->resize(60, 20);
    EXPECT_EQ(lamp->font().pointSize(), 7);
    EXPECT_DOUBLE_EQ(lamp->paintFont().pointSizeF(), 5.6);
    // The picture's key names the widget's own font, not the scaled one.
    EXPECT_TRUE(lamp->pictureKey().contains(lamp->font().toString()));

    // Unfilled, the lamp's shape is its text in the scaled font.
    lamp->setOffText("HHHH");
    lamp->setNamedAddress("a");
    lamp->setPrmInfo({"3", "0", "1", "0", "1", "0", "0", "", "", "0", "0"});
    lamp->setFillBackground(false);
    const QFontMetrics scaled(lamp->paintFont(), lamp);
    const QFontMetrics unscaled(lamp->font(), lamp);
    ASSERT_LT(scaled.boundingRect("HHHH").width(), unscaled.boundingRect("HHHH").width());
    const QRect glyphs = lamp->mask().boundingRect();
    EXPECT_LE(glyphs.width(), scaled.boundingRect("HHHH").width() + 1);
}

// A button's label keeps its 96 dpi pixel size the same way: the face draws
// with the font scaled to 5.6 points.
TEST(ButtonResolution, LabelIsDrawnAtFivePointSixOn120Dpi)
{
    QWidget parent;
    auto* button = static_cast<KXEBaseButton*>(WidgetCatalogue::create("KXEExitButton", &parent, "exit"));
    ASSERT_NE(button, nullptr);
    button->resize(60, 20);
    EXPECT_EQ(button->font().pointSize(), 7);
    const QImage shown = button->grab().toImage();
    auto drawnIn = [&](double points) {
        QPixmap picture(button->size());
        QPainter p(&picture);
        QFont font = button->font();
        font.setPointSizeF(points);
        p.setFont(font);
        button->face().drawState(&p, button->size(), 0, false);
        p.end();
        return picture.toImage();
    };
    EXPECT_EQ(shown, drawnIn(5.6));
    EXPECT_NE(shown, drawnIn(7));
}
