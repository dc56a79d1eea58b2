/*
 * Checks the pictures built into the program against the table that lists them, and the lookups
 * that hand them out. findEmbeddedImage decodes a picture on every call, embeddedImage keeps the
 * decoded one and returns it again, and lookupImage also reads a picture file when given its path.
 * The kept pictures outlive a single case, so cases that ask embeddedImage or lookupImage for the
 * same name are not independent of each other.
 */
#include "EmbeddedImageTable.h"
#include "EmbeddedImages.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <iterator>
#include <memory>

TEST(EmbeddedImages, EveryListedImageHasItsSizeDepthAndAlpha)
{
    for (const EmbeddedImageEntry& entry : kEmbeddedImages) {
        SCOPED_TRACE(entry.name);
        const QImage image = findEmbeddedImage(QString::fromUtf8(entry.name));
        // A null image ends the case here, before its pixels are read below.
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(entry.width, entry.height));
        EXPECT_EQ(image.depth(), entry.depth);
        // QImage counts the entries of a colour table, so an entry without a palette has to list
        // 0.
        EXPECT_EQ(image.colorCount(), entry.colorCount);
        EXPECT_EQ(image.hasAlphaChannel(), entry.alpha);
        // Drawn, not left empty: more than one colour in every picture.
        const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
        // Each pixel is compared with the top left one, and both loops stop at the first that
        // differs. Alpha counts as well: a clear and an opaque pixel differ.
        bool varied = false;
        for (int y = 0; y < rgb.height() && !varied; ++y)
            for (int x = 0; x < rgb.width() && !varied; ++x)
                varied = rgb.pixel(x, y) != rgb.pixel(0, 0);
        EXPECT_TRUE(varied);
    }
}

TEST(EmbeddedImages, NamesMatchExactlyWithoutFolders)
{
    struct Case {
        const char* name;
        bool found;
    };
    // Letter case, suffix and folder all count: Area.PNG is found but Area.png is not, and even a
    // lone leading slash makes a listed name miss.
    const Case cases[] = {
        {"Area.PNG", true},
        {"Area.png", false},
        {"area.PNG", false},
        {"Button_Online.png", true},
        {"image/Button_Online.png", false},
        {"/Button_Online.png", false},
        {"ZI2.duv", true},
        {"ZI2.png", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!findEmbeddedImage(QString::fromUtf8(c.name)).isNull(), c.found);
        EXPECT_EQ(!embeddedImage(QString::fromUtf8(c.name)).isNull(), c.found);
    }
}

TEST(EmbeddedImages, SecondLookupReturnsTheStoredImage)
{
    const QImage first = embeddedImage(QStringLiteral("DownArrow.png"));
    const QImage second = embeddedImage(QStringLiteral("DownArrow.png"));
    ASSERT_FALSE(first.isNull());
    // Copies of a QImage share their cache key until one is changed, so equal keys show the same
    // stored picture, not merely equal pixels.
    EXPECT_EQ(first.cacheKey(), second.cacheKey());
    // Without the cache every lookup decodes anew.
    EXPECT_NE(findEmbeddedImage(QStringLiteral("DownArrow.png")).cacheKey(), first.cacheKey());
}

TEST(EmbeddedImages, LookupFallsBackToImageFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Button_Online.png"));
    // The file bears the name of an embedded picture but is 7 by 5 instead of 77 by 19, so the
    // size tells which source answered.
    QImage onDisk(7, 5, QImage::Format_RGB32);
    onDisk.fill(Qt::red);
    ASSERT_TRUE(onDisk.save(path));

    // A path is read from the file; the bare name comes from the collection.
    EXPECT_EQ(lookupImage(path).size(), QSize(7, 5));
    EXPECT_EQ(lookupImage(QStringLiteral("Button_Online.png")).size(), QSize(77, 19));
    EXPECT_TRUE(lookupImage(dir.filePath(QStringLiteral("missing.png"))).isNull());

    qputenv("TARNEL_APPDIR", dir.path().toLocal8Bit());
    EXPECT_EQ(imageFolderPath(), dir.path() + QStringLiteral("/image"));
    // The environment belongs to the whole process; left set, the variable would reach the cases
    // that run later.
    qunsetenv("TARNEL_APPDIR");
}

TEST(EmbeddedImages, APrefetchAnswersAsTheLookupsAndKeepsNoFilePictureAfterItsEnd)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("panel.png"));
    QImage red(7, 5, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(path));
    const QString missing = dir.filePath(QStringLiteral("missing.png"));
    // One the other cases here leave out of the lookup cache.
    const QString embedded = QString::fromUtf8(std::end(kEmbeddedImages)[-1].name);

    // Held by pointer so that the prefetch can be ended in the middle of the case.
    auto prefetch = std::make_unique<ImagePrefetch>(QStringList{embedded, path, missing});
    const QImage fromPrefetch = embeddedImage(embedded);
    EXPECT_EQ(fromPrefetch, findEmbeddedImage(embedded));
    EXPECT_EQ(embeddedImage(embedded).cacheKey(), fromPrefetch.cacheKey()) << "it joined the cache";
    // QImage's comparison also fails on differing formats, and a PNG may load in another one than
    // it was saved from.
    EXPECT_EQ(lookupImage(path), red.convertToFormat(lookupImage(path).format()));
    EXPECT_TRUE(lookupImage(missing).isNull());
    EXPECT_TRUE(embeddedImage(path).isNull()) << "a file is no embedded picture";
    EXPECT_EQ(lookupImage(QStringLiteral("Button_Online.png")).size(), QSize(77, 19)) << "not listed";

    // While the prefetch lives the file's picture is the one it read; after
    // it, the file is read again.
    QImage blue(3, 3, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(path));
    EXPECT_EQ(lookupImage(path).size(), QSize(7, 5));
    prefetch.reset();
    EXPECT_EQ(lookupImage(path).size(), QSize(3, 3));
    // Unlike the file's picture, the embedded one stays in the cache after the prefetch has ended.
    EXPECT_EQ(embeddedImage(embedded).cacheKey(), fromPrefetch.cacheKey());
}
