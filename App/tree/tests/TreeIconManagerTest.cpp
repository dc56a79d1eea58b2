// The tree icon manager against an application folder of the test's own:
// authored descriptions and one-colour images, so that each image shows where
// it came from.
#include "TreeIconManager.h"

#include "FolderFunctions.h"
#include "TestPaths.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Each test gets its own temporary folder with Devices and image inside it, and TARNEL_APPDIR
// points there for as long as the test runs. The tests write their files first and construct the
// manager afterwards, so it does not matter whether a file is read at construction or on demand.
class TreeIconManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here ends SetUp, and the framework then skips the test body but still
        // calls TearDown.
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("Devices")));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("image")));
        // The last argument makes setenv replace a value inherited from the shell, so a
        // developer's own setting cannot leak into the tests.
        setenv("TARNEL_APPDIR", m_dir.path().toLocal8Bit().constData(), 1);
    }
    // The folder is deleted together with the fixture, so the variable must not outlive it for
    // later tests in the same process.
    void TearDown() override { unsetenv("TARNEL_APPDIR"); }

    // File name and model name are separate arguments because some tests need them to differ.
    void description(const QString& file, const QString& model, const QString& series)
    {
        writeFile(QStringLiteral("Devices/") + file,
                  QStringLiteral("<?xml version=\"1.0\"?>\n<DeviceDescription>\n<Dev model=\"%1\" version=\"V1\" "
                                 "type=\"Slave\" ch=\"2\" series=\"%2\"/>\n</DeviceDescription>\n")
                      .arg(model, series)
                      .toUtf8());
    }

    // A 4 x 4 image of one colour, told apart by its red value.
    void image(const QString& name, int red)
    {
        // RGB32 and PNG both keep the colour exactly, so the red value read back can be compared
        // for equality.
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(QColor(red, 0, 0));
        ASSERT_TRUE(picture.save(m_dir.filePath(QStringLiteral("image/") + name), "PNG"));
    }

    // Replaces a file of the same name; the subfolder must exist already. A failed open ends only
    // this helper: the test runs on, with the failure recorded.
    void writeFile(const QString& name, const QByteArray& content)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // -1 lies outside the 0 to 255 of a real red value, so a null image can never pass for a
    // picture.
    static int redOf(const QPixmap& pixmap) { return pixmap.isNull() ? -1 : pixmap.toImage().pixelColor(0, 0).red(); }

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(TreeIconManagerTest, ModelImagesComeFromTheSeriesOfTheirDescription)
{
    description(QStringLiteral("ModelA"), QStringLiteral("ModelA"), QStringLiteral("sa"));
    description(QStringLiteral("ModelB"), QStringLiteral("ModelB"), QStringLiteral("sa"));
    // Two files name one model: the later in name order wins.
    description(QStringLiteral("dup1"), QStringLiteral("Dup"), QStringLiteral("sa"));
    // The order has to ignore case: "dup1" then comes before "Dup2" and series sb wins, giving 21
    // and 23 below. In byte order 'D' sorts before 'd', "dup1" would come last and the result
    // would be 11 and 13.
    description(QStringLiteral("Dup2"), QStringLiteral("Dup"), QStringLiteral("sb"));
    // XML that ends inside a tag: the file must yield no model and must not spoil the reading of
    // the others.
    writeFile(QStringLiteral("Devices/broken"), "<DeviceDescription><Dev");
    // A series named in mixed case whose pictures lie in lower case, as shipped.
    description(QStringLiteral("ModelC"), QStringLiteral("ModelC"), QStringLiteral("Sc"));
    image(QStringLiteral("sc_on.png"), 31);
    // The alert lists beside the descriptions are no model.
    writeFile(QStringLiteral("Devices/alert1.LST"), QByteArray(40, '\0'));
    // The index in this list becomes the last digit of the red value and the series its tens, so
    // sa_on.png is 11 and sb_syn.png is 23.
    const char* const suffixes[] = {"_dis.png", "_on.png", "_moni.png", "_syn.png", "_err.png"};
    for (int i = 0; i < 5; ++i) {
        image(QStringLiteral("sa") + QLatin1String(suffixes[i]), 10 + i);
        image(QStringLiteral("sb") + QLatin1String(suffixes[i]), 20 + i);
    }
    const CTreeIconManager icons;

    struct Case {
        const char* model;
        int state;
        bool stateFlag;
        int red; // -1: null
    };
    // States 0 to 3 choose _dis, _on, _moni and _syn. The flag matters only in state 1, where
    // false gives _err (14 instead of 11); in state 0 both flags give 10. States 4 and -1 are out
    // of range and give a null image.
    const Case cases[] = {
        {"ModelA", 0, true, 10},  {"ModelA", 0, false, 10}, {"ModelA", 1, true, 11}, {"ModelA", 1, false, 14},
        {"ModelA", 2, false, 12}, {"ModelA", 3, false, 13}, {"ModelB", 1, true, 11}, {"ModelB", 1, false, 14},
        {"Dup", 1, true, 21},     {"Dup", 3, true, 23},     {"ModelA", 4, true, -1}, {"ModelA", -1, true, -1},
        {"Unknown", 1, true, -1}, {"broken", 1, true, -1},  {"ModelC", 1, true, 31}, {"alert1.LST", 1, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 %2 %3").arg(QLatin1String(c.model)).arg(c.state).arg(c.stateFlag).toStdString());
        EXPECT_EQ(redOf(icons.ampPixmap(QLatin1String(c.model), c.state, c.stateFlag)), c.red);
    }
}

TEST_F(TreeIconManagerTest, FixedImagesByKey)
{
    const char* const files[] = {"Area.png",
                                 "Unknown.png",
                                 "identify_off_off.png",
                                 "identify_off_on.png",
                                 "identify_on_press_off.png",
                                 "identify_on_press_on.png",
                                 "alert_on.png"};
    // The red value is 100 plus the place in the list, so alert_on.png, the seventh, is 106.
    for (int i = 0; i < 7; ++i)
        image(QLatin1String(files[i]), 100 + i);
    // Not the area image: the collection's picture of another name.
    image(QStringLiteral("Area.PNG"), 200);
    const CTreeIconManager icons;

    // Needs a file system that tells case apart; otherwise Area.PNG would have overwritten
    // Area.png and this would read 200.
    EXPECT_EQ(redOf(icons.fixedPixmap(CTreeIconManager::areaImage)), 100);
    EXPECT_EQ(redOf(icons.fixedPixmap(CTreeIconManager::unknownImage)), 101);
    EXPECT_EQ(redOf(icons.fixedPixmap(CTreeIconManager::alertImage)), 106);
    // These keys give no image although all seven pictures exist; the identify pictures are asked
    // for through identifyPixmap.
    EXPECT_EQ(redOf(icons.fixedPixmap(2)), -1);
    EXPECT_EQ(redOf(icons.fixedPixmap(3)), -1);
    // The first argument chooses between "off" and "on_press", the second the ending: true, false
    // is identify_on_press_off.png, 104.
    EXPECT_EQ(redOf(icons.identifyPixmap(false, false)), 102);
    EXPECT_EQ(redOf(icons.identifyPixmap(false, true)), 103);
    EXPECT_EQ(redOf(icons.identifyPixmap(true, false)), 104);
    EXPECT_EQ(redOf(icons.identifyPixmap(true, true)), 105);
}

TEST_F(TreeIconManagerTest, MissingFilesGiveNullImages)
{
    // The model is known but its series has no picture, which is a different path from an unknown
    // model; both end in a null image.
    description(QStringLiteral("ModelA"), QStringLiteral("ModelA"), QStringLiteral("none"));
    const CTreeIconManager icons;
    EXPECT_TRUE(icons.ampPixmap(QStringLiteral("ModelA"), 1, true).isNull());
    EXPECT_TRUE(icons.fixedPixmap(CTreeIconManager::areaImage).isNull());
}

// The shipped folders: every model the suite ships shows a picture of its
// series in every state of its tree row.
TEST(TreeIconManagerShipped, EveryShippedModelHasItsPictureInEveryState)
{
    // There is no fixture here, so the test sets the variable itself, before the manager and
    // devicesDirPath() are used, and clears it at the end.
    setenv("TARNEL_APPDIR", TARNEL_TREE_SHIPPED_APPDIR, 1);
    const CTreeIconManager icons;
    int models = 0;
    for (const QString& name : QDir(devicesDirPath()).entryList(QDir::Files)) {
        if (!isModelDescriptionName(name))
            continue;
        ++models;
        for (int state = 0; state < 4; ++state) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(name).arg(state).toStdString());
            // The file name is passed as the model, so this also requires each shipped description
            // to be named after the model it describes.
            EXPECT_FALSE(icons.ampPixmap(name, state, true).isNull());
        }
        EXPECT_FALSE(icons.ampPixmap(name, 1, false).isNull()) << name.toStdString() << " with a card that differs";
    }
    // Without a lower bound, a wrong or empty folder would let the loop run zero times and the
    // test pass.
    EXPECT_GE(models, 20);
    unsetenv("TARNEL_APPDIR");
}
