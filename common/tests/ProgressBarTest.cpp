#include "ProgressBar.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

struct ProgressBarFixture : ::testing::Test {
    void SetUp() override
    {
        bar.setFixedSize(104, 14);
        bar.show();
        busy = bar.findChild<QTimer*>(QStringLiteral("busyTimer"));
        delay = bar.findChild<QTimer*>(QStringLiteral("delayTimer"));
        ASSERT_TRUE(busy && delay);
    }
    // Highlighted pixels in the left and right halves of the contents.
    std::pair<int, int> highlightedHalves()
    {
        const QImage image = bar.grab().toImage();
        const QRect c = bar.contentsRect();
        const QColor h = bar.palette().color(QPalette::Highlight);
        const QRect left(c.left(), c.top(), c.width() / 2, c.height());
        const QRect right(c.left() + c.width() / 2, c.top(), c.width() - c.width() / 2, c.height());
        return {countColour(image, left, h), countColour(image, right, h)};
    }

    ProgressBar bar;
    QTimer* busy = nullptr;
    QTimer* delay = nullptr;
};

TEST_F(ProgressBarFixture, BarCoversTheShareOfTheTotal)
{
    bar.setProgress(50);
    const auto [left, right] = highlightedHalves();
    EXPECT_EQ(left, bar.contentsRect().width() / 2 * bar.contentsRect().height());
    EXPECT_EQ(right, 0);
    EXPECT_FALSE(busy->isActive());

    bar.setTotal(-5);
    EXPECT_EQ(bar.total(), 100);
    bar.setTotal(20);
    EXPECT_EQ(bar.progress(), 20);
    bar.setProgress(500);
    EXPECT_EQ(bar.progress(), 20);

    // A total of 0 draws an empty bar rather than dividing by it.
    bar.setTotal(0);
    EXPECT_EQ(bar.progress(), 0);
    const auto [emptyLeft, emptyRight] = highlightedHalves();
    EXPECT_EQ(emptyLeft + emptyRight, 0);
}

TEST_F(ProgressBarFixture, NegativeProgressShowsMovingStripes)
{
    bar.setProgress(-1);
    ASSERT_TRUE(busy->isActive());
    EXPECT_EQ(busy->interval(), 30);
    const auto [left, right] = highlightedHalves();
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);

    // Each tick moves the stripes by 4 pixels and wraps after twice the
    // contents height.
    const int period = 2 * bar.contentsRect().height();
    const QImage before = bar.grab().toImage();
    fireTimer(busy);
    EXPECT_EQ(bar.stripeOffset(), 4);
    EXPECT_NE(bar.grab().toImage(), before);
    for (int i = 0; i < 20; ++i) {
        fireTimer(busy);
        EXPECT_LE(bar.stripeOffset(), period + 4);
    }
}

TEST_F(ProgressBarFixture, StallTurnsTheBarIntoStripesUntilNewProgress)
{
    bar.setDelayActiveTime(5);
    bar.setProgress(30);
    ASSERT_TRUE(delay->isActive());
    EXPECT_EQ(delay->interval(), 5000);
    EXPECT_TRUE(delay->isSingleShot());
    EXPECT_EQ(highlightedHalves().second, 0);

    fireTimer(delay);
    EXPECT_TRUE(bar.isStalled());
    EXPECT_TRUE(busy->isActive());
    EXPECT_FALSE(delay->isActive());
    EXPECT_GT(highlightedHalves().second, 0);

    // The same value is no progress: the bar stays stalled.
    bar.setProgress(30);
    EXPECT_TRUE(bar.isStalled());
    EXPECT_FALSE(delay->isActive());

    bar.setProgress(31);
    EXPECT_FALSE(bar.isStalled());
    EXPECT_FALSE(busy->isActive());
    EXPECT_TRUE(delay->isActive());
    EXPECT_EQ(highlightedHalves().second, 0);

    bar.setDelayActiveTime(-3);
    EXPECT_EQ(bar.delayActiveTime(), 0);
    EXPECT_FALSE(delay->isActive());
}

TEST(LengthProgressBar, GreenColumnGrowsFromTheBottom)
{
    LengthProgressBar bar;
    bar.setFixedSize(20, 100);
    bar.show();
    const QColor green(0, 255, 0);
    const QRect c = bar.contentsRect();
    EXPECT_EQ(countColour(bar.grab().toImage(), c, green), 0);

    bar.setValue(100);
    const QImage full = bar.grab().toImage();
    const QRect column(c.left() + 2, c.top() + 2, c.width() - 4, c.height() - 4);
    EXPECT_EQ(countColour(full, column, green), column.width() * column.height());
    EXPECT_EQ(countColour(full, c, green), column.width() * column.height());

    bar.setValue(50);
    const QImage half = bar.grab().toImage();
    EXPECT_EQ(countColour(half, QRect(c.left(), c.top(), c.width(), c.height() / 2 + 2), green), 0);
    EXPECT_GT(countColour(half, QRect(c.left(), c.top() + c.height() / 2 + 2, c.width(), 4), green), 0);
}
