#include "PushButton.h"
#include "TipLabel.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A strip of 4 columns and 3 rows of 20 x 20 frames, each frame its own grey
// so that the painted frame can be told from the pixels.
QImage stripImage()
{
    QImage strip(80, 60, QImage::Format_RGB32);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) {
            QPainter p(&strip);
            p.fillRect(column * 20, row * 20, 20, 20, QColor(column * 40, row * 40, 200));
        }
    return strip;
}

} // namespace

struct PushButtonFixture : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        stripPath = dir.filePath(QStringLiteral("strip.png"));
        ASSERT_TRUE(stripImage().save(stripPath));
        pointer = button.findChild<QTimer*>(QStringLiteral("pointerTimer"));
        press = button.findChild<QTimer*>(QStringLiteral("pressTimer"));
        ASSERT_TRUE(pointer && press);
    }
    void enter()
    {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), button.mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(&button, &event);
    }
    void leave()
    {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(&button, &event);
    }
    void moveTo(QPoint at)
    {
        QMouseEvent event(QEvent::MouseMove, at, button.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&button, &event);
    }
    // Ticks the timer until it stops (at most `limit` times).
    static int runOut(QTimer* timer, int limit = 10)
    {
        int ticks = 0;
        while (timer->isActive() && ticks < limit) {
            fireTimer(timer);
            ++ticks;
        }
        return ticks;
    }

    QTemporaryDir dir;
    QString stripPath;
    PushButton button;
    QTimer* pointer = nullptr;
    QTimer* press = nullptr;
};

TEST_F(PushButtonFixture, PointerAnimationStopsBeforeTheDisabledColumn)
{
    button.setPatternSize(QSize(20, 20));
    button.setImageFileName(stripPath);
    button.show();
    EXPECT_EQ(button.size(), QSize(20, 20));
    EXPECT_EQ(button.lastColumn(), 2);
    EXPECT_EQ(button.lastRow(), 2);

    enter();
    EXPECT_EQ(pointer->interval(), 24);
    runOut(pointer);
    EXPECT_EQ(button.column(), 2);
    EXPECT_EQ(QColor(button.grab().toImage().pixel(10, 10)), QColor(80, 0, 200));
    leave();
    runOut(pointer);
    EXPECT_EQ(button.column(), 0);

    // The last column is the disabled look, at the current row.
    button.setEnabled(false);
    EXPECT_EQ(button.column(), 3);
    EXPECT_EQ(QColor(button.grab().toImage().pixel(10, 10)), QColor(120, 0, 200));
    enter();
    EXPECT_FALSE(pointer->isActive());
    button.setEnabled(true);
    EXPECT_EQ(button.column(), 0);

    // Set after the image, the pattern lets the animation reach column 3.
    PushButton late;
    late.setImageFileName(stripPath);
    late.setPatternSize(QSize(20, 20));
    EXPECT_EQ(late.lastColumn(), 3);
}

TEST_F(PushButtonFixture, NoPointerAnimationWithoutIntervalOrColumns)
{
    button.setPatternSize(QSize(20, 20));
    button.setImageFileName(stripPath);
    button.setPointAnimationInterval(0);
    enter();
    EXPECT_FALSE(pointer->isActive());

    PushButton single;
    single.setPixmapAt(QPixmap::fromImage(stripImage().copy(0, 0, 20, 60)), QSize(20, 20));
    EXPECT_EQ(single.lastColumn(), 0);
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&single, &event);
    EXPECT_FALSE(single.findChild<QTimer*>(QStringLiteral("pointerTimer"))->isActive());

    // A pattern side of 0 has no frames and divides by nothing.
    PushButton flat;
    flat.setPixmapAt(QPixmap::fromImage(stripImage()), QSize(0, 20));
    EXPECT_EQ(flat.lastColumn(), 0);
    flat.setEnabled(false);
    EXPECT_EQ(flat.column(), 0);
    EXPECT_FALSE(flat.grab().isNull());
}

TEST_F(PushButtonFixture, TheSamePictureAgainRepaintsNothingAndAnotherShowsAtOnce)
{
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            count += event->type() == QEvent::Paint;
            return false;
        }
    } paints;
    const QPixmap strip = QPixmap::fromImage(stripImage());
    button.setPixmapAt(strip, QSize(20, 20));
    button.resize(20, 20);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QCoreApplication::processEvents();
    button.installEventFilter(&paints);

    button.setPixmapAt(strip, QSize(20, 20));
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.count, 0);

    // Another picture since is no longer the one shown: set again.
    button.setImageFileName(stripPath);
    ASSERT_EQ(button.lastColumn(), 2);
    button.setPixmapAt(strip, QSize(20, 20));
    EXPECT_EQ(button.lastColumn(), 3);
    QImage red(80, 60, QImage::Format_RGB32);
    red.fill(Qt::red);
    paints.count = 0;
    button.setPixmapAt(QPixmap::fromImage(red), QSize(20, 20));
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.count, 1);
    EXPECT_EQ(button.grab().toImage().pixel(10, 10), qRgb(255, 0, 0));
}

TEST_F(PushButtonFixture, HeldPressStaysOnTheLastRowUntilReleased)
{
    button.setPixmapAt(QPixmap::fromImage(stripImage()), QSize(20, 20));
    button.resize(20, 20);
    button.show();

    QTest::mousePress(&button, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(button.isDown());
    EXPECT_FALSE(press->isActive());

    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(button.isDown());
    ASSERT_TRUE(press->isActive());
    EXPECT_EQ(press->interval(), 48);
    for (int i = 0; i < 6; ++i)
        fireTimer(press);
    EXPECT_EQ(button.row(), 2);
    EXPECT_TRUE(press->isActive());

    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    runOut(press);
    EXPECT_EQ(button.row(), 0);
    EXPECT_FALSE(press->isActive());
}

TEST_F(PushButtonFixture, ToggleButtonRunsTowardsItsNextState)
{
    button.setCheckable(true);
    button.setPixmapAt(QPixmap::fromImage(stripImage()), QSize(20, 20));
    button.resize(20, 20);
    button.show();
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    runOut(press);
    // A toggle button stops on the last row without waiting for release.
    EXPECT_EQ(button.row(), 2);
    EXPECT_FALSE(press->isActive());
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(button.isChecked());

    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    runOut(press);
    EXPECT_EQ(button.row(), 0);

    button.setOn(true);
    EXPECT_EQ(button.row(), 1);
    EXPECT_TRUE(button.isChecked());
}

TEST_F(PushButtonFixture, TipShowsBesideThePointerUnlessPressAnimationIsOff)
{
    button.setPixmapAt(QPixmap::fromImage(stripImage()), QSize(20, 20));
    button.resize(20, 20);
    button.show();
    MyTipLabel* tip = button.tipLabel();
    ASSERT_TRUE(tip);

    // Even an empty tip text shows, as an empty box.
    moveTo(QPoint(5, 5));
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->pos(), button.mapToGlobal(QPoint(5, 5)) + QPoint(2, 24));
    moveTo(QPoint(50, 50));
    EXPECT_FALSE(tip->isVisible());

    button.setTooltip(QStringLiteral("Show/Hide Tree"));
    EXPECT_EQ(tip->text(), QStringLiteral("Show/Hide Tree"));
    moveTo(QPoint(5, 5));
    EXPECT_TRUE(tip->isVisible());
    leave();
    EXPECT_FALSE(tip->isVisible());

    button.setPressAnimationInterval(0);
    moveTo(QPoint(6, 6));
    EXPECT_FALSE(tip->isVisible());
}

TEST_F(PushButtonFixture, MaskFollowsTheInkOfTheCurrentFrame)
{
    // Frame (0, 0) is inked on its left half only.
    QImage strip(40, 40, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter(&strip).fillRect(0, 0, 10, 20, Qt::black);
    QPainter(&strip).fillRect(0, 20, 20, 20, Qt::black);
    button.setPixmapAt(QPixmap::fromImage(strip), QSize(20, 20));
    button.setEnableMask(true);
    EXPECT_TRUE(button.mask().contains(QPoint(5, 5)));
    EXPECT_FALSE(button.mask().contains(QPoint(15, 5)));
    button.setCheckable(true);
    button.setOn(true);
    EXPECT_TRUE(button.mask().contains(QPoint(15, 5)));
    button.setEnableMask(false);
    EXPECT_TRUE(button.mask().isEmpty());
}

TEST(IconPushButton, IconSitsAtTheChosenEdge)
{
    IconPushButton button;
    button.resize(100, 30);
    QPixmap red(16, 16);
    red.fill(Qt::red);
    button.setCostomIcon(QIcon(red));
    const QColor redColour(Qt::red);

    const QImage left = button.grab().toImage();
    EXPECT_EQ(QColor(left.pixel(5, 7)), redColour);
    EXPECT_NE(QColor(left.pixel(4, 7)), redColour);

    button.setIconState(IconPushButton::Right);
    const QImage right = button.grab().toImage();
    EXPECT_EQ(QColor(right.pixel(79, 7)), redColour);
    EXPECT_EQ(QColor(right.pixel(94, 22)), redColour);
    EXPECT_NE(QColor(right.pixel(78, 7)), redColour);
    EXPECT_NE(QColor(right.pixel(95, 7)), redColour);
}

TEST(TipLabel, LooksLikeAToolTipAndFitsItsText)
{
    MyTipLabel empty(nullptr, QString());
    EXPECT_EQ(empty.objectName(), QStringLiteral("toolTipTip"));
    EXPECT_TRUE(empty.isWindow());
    EXPECT_EQ(empty.frameStyle(), QFrame::Box | QFrame::Plain);
    EXPECT_EQ(empty.margin(), 1);
    const QSize emptySize = empty.size();
    empty.setText(QStringLiteral("A longer tip text"));
    empty.adjustSize();
    EXPECT_GT(empty.width(), emptySize.width());

    TipLabel slider(nullptr, QStringLiteral("-6.0 dB"));
    EXPECT_EQ(slider.objectName(), QStringLiteral("toolTipTip"));
    EXPECT_EQ(slider.size(), slider.sizeHint());
}

TEST(TipLabel, WindowsColoursBecomeOpaqueRgb)
{
    const std::pair<quint32, QRgb> cases[] = {
        {0x000000FFu, qRgb(255, 0, 0)},        {0x00FF0000u, qRgb(0, 0, 255)},      {0x0000FF00u, qRgb(0, 255, 0)},
        {0xFF112233u, qRgb(0x33, 0x22, 0x11)}, {0x00E1FFFFu, qRgb(255, 255, 0xE1)},
    };
    for (const auto& [colorRef, rgb] : cases) {
        SCOPED_TRACE(colorRef);
        EXPECT_EQ(colorRefToRgb(colorRef), rgb);
    }
}
