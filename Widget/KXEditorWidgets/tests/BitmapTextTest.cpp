/*
 * Checks the small bitmap label text in three layers: shortening the two ends of a range,
 * measuring and drawing glyphs, and building a finished label through QPixmapCache. ImageSource
 * joins the layers: setImage takes the texts, width is set separately, and pixmap() gives the
 * label that is stored under cacheKey(). The cache is shared by the whole process, so the label
 * test empties it before it looks for entries.
 */
#include "BitmapText.h"

#include <gtest/gtest.h>

#include <QPixmapCache>

namespace {

// One row: the two range ends given and the two texts expected. A result depends on the side as
// well as the text: "0.10" turns into "^" on the left but into "~" on the right.
struct ShortenCase {
    const char* left;
    const char* right;
    const char* shortLeft;
    const char* shortRight;
};

// How many glyph pixels a label has in one column.
int opaqueInColumn(const QImage& image, int x)
{
    int count = 0;
    // Only fully opaque pixels count, so a half-transparent one would show up as a missing pixel.
    for (int y = 0; y < image.height(); ++y)
        count += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
    return count;
}

} // namespace

TEST(BitmapText, ShortensRangeEnds)
{
    const ShortenCase cases[] = {
        {"0.0dB", "0.0dB", "0", "0"},
        {"-10.0dB", "10.0dB", "-10", "+10"},
        {"-INFINITY", "6.0dB", "-@", "+6"},
        {"-INFINITY", "0.0dB", "-@", "0"},
        {"20.0Hz", "20.0kHz", "20", "20k"},
        {"1.0", "INFINITY", "1:1", "@:1"},
        {"0.10", "16.0", "^", "~"},
        {"10.0", "0.10", "^", "~"},
        {"0.10", "63.0", "^", "~"},
        {"0.000ms", "1.000ms", "0.000ms", "1.000ms"},
        {"1.000m", "2.50", "1m", "2.50"},
        {"Thru", "12.00k", "THRU", "12k"},
        {"+3", "3", "+3", "3"},
    };
    for (const ShortenCase& c : cases) {
        SCOPED_TRACE(c.left);
        QString left = c.left;
        QString right = c.right;
        // Both strings are changed in place, which is why each row works on fresh copies.
        shortenRangeLabels(left, right);
        EXPECT_EQ(left, c.shortLeft);
        EXPECT_EQ(right, c.shortRight);
    }
}

TEST(BitmapText, WidthsFollowTheGlyphTable)
{
    EXPECT_EQ(bitmapTextWidth("A1"), 7);
    EXPECT_EQ(bitmapTextWidth(" "), 1);
    EXPECT_EQ(bitmapTextWidth(QString::fromUtf8("\xc3\x84")), 0);
    EXPECT_EQ(bitmapTextWidth(QString::fromUtf8("M\xc3\x84i")), 7) << "a character without a glyph takes no gap";
    // Four glyph widths, 3, 7, 1 and 9, plus three one-pixel gaps make 23.
    EXPECT_EQ(bitmapTextWidth("-@:~"), 3 + 7 + 1 + 9 + 3);
    EXPECT_EQ(bitmapTextWidth(""), 0);
}

TEST(BitmapText, DrawsTheGlyphsOfTheSheets)
{
    QPixmap pixmap;
    drawBitmapText(QString::fromUtf8("\xc3\x84?"), pixmap);
    EXPECT_TRUE(pixmap.isNull());
    drawBitmapText("I-1", pixmap);
    ASSERT_EQ(pixmap.size(), QSize(1 + 1 + 3 + 1 + 2, 5));
    const QImage image = pixmap.toImage();
    EXPECT_EQ(opaqueInColumn(image, 0), 5) << "I is one full column";
    EXPECT_EQ(opaqueInColumn(image, 1), 0) << "one pixel between glyphs";
    EXPECT_EQ(image.pixel(2, 2), qRgba(0xC6, 0xC6, 0xC6, 0xFF)) << "the minus bar";
    EXPECT_EQ(qAlpha(image.pixel(2, 0)), 0);
    EXPECT_EQ(opaqueInColumn(image, 7), 5) << "the stem of 1";
}

TEST(BitmapText, LabelsAreBuiltPerTextsAndWidthAndCached)
{
    QPixmapCache::clear();
    // Set below 2048, so the later reading proves that the label code raised the limit.
    QPixmapCache::setCacheLimit(1024);
    ImageSource source;
    source.setImage("  -10.0dB ", "10.0dB");
    source.width = 0;
    EXPECT_TRUE(source.pixmap().isNull()) << "width 0";
    source.width = 40;
    const QPixmap label = source.pixmap();
    ASSERT_EQ(label.size(), QSize(40, 11));
    EXPECT_EQ(QPixmapCache::cacheLimit(), 2048);
    // The key holds the trimmed but unshortened texts, then the width.
    EXPECT_EQ(source.cacheKey(), "-10.0dB@10.0dB@40");
    QPixmap cached;
    ASSERT_TRUE(QPixmapCache::find("-10.0dB@10.0dB@40", &cached));
    EXPECT_EQ(cached.cacheKey(), label.cacheKey());
    const QImage image = label.toImage();
    EXPECT_EQ(opaqueInColumn(image, 0), 1) << "\"-10\" starts at the left edge with the minus bar";
    // The 5 glyph rows start at row 3 of 11, so the minus bar on glyph row 2 lands on row 5.
    EXPECT_EQ(qAlpha(image.pixel(0, 5)), 255);
    EXPECT_GT(opaqueInColumn(image, 39), 0) << "\"+10\" ends at the right edge";
    for (int y : {0, 1, 2, 8, 9, 10})
        EXPECT_EQ(qAlpha(image.pixel(39, y)), 0) << "glyph rows are 3 to 7";

    source.width = 60;
    EXPECT_EQ(source.pixmap().width(), 60);
    ASSERT_TRUE(QPixmapCache::find("-10.0dB@10.0dB@40", &cached)) << "the other width stays cached apart";

    ImageSource empty;
    empty.width = 40;
    // One side without a drawable glyph is enough to give a null pixmap, and that result is not
    // cached.
    for (const auto& [left, right] : {std::pair<QString, QString>{"", "6.0dB"}, {QString::fromUtf8("\xc3\x84"), "1"}}) {
        empty.setImage(left, right);
        EXPECT_TRUE(empty.pixmap().isNull());
        EXPECT_FALSE(QPixmapCache::find(empty.cacheKey(), &cached));
    }
    // With a single text the key has no second text part.
    empty.setImage("------");
    EXPECT_EQ(empty.cacheKey(), "------@40");
    EXPECT_EQ(empty.pixmap().size(), QSize(40, 11));
}
