#include "FilesTestSupport.h"

#include <AlertDataSet.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class AlertDataSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("TARNEL_APPDIR", dir.path().toLocal8Bit());
        ASSERT_TRUE(QDir().mkpath(devices()));
    }
    void TearDown() override { qunsetenv("TARNEL_APPDIR"); }
    [[nodiscard]] QString devices() const { return dir.filePath(QStringLiteral("Devices")); }

    QTemporaryDir dir;
};

// Files load in case-insensitive name order, the first definition of a
// number wins, and a name that does not start with lower-case "alert" or a
// file of another format is skipped.
TEST_F(AlertDataSetTest, LoadsTheAlertFilesInNameOrder)
{
    testWriteFile(devices() + QStringLiteral("/alert_b.dat"), testAlertFile({{1001, "second", 0, {}, {}}}));
    testWriteFile(devices() + QStringLiteral("/alertA.dat"), testAlertFile({{1001, "first", 0, {}, {}}}));
    testWriteFile(devices() + QStringLiteral("/Alert_c.dat"), testAlertFile({{1002, "upper", 0, {}, {}}}));
    testWriteFile(devices() + QStringLiteral("/alert_d.dat"), QByteArray("not an alert data set"));
    testWriteFile(devices() + QStringLiteral("/alert_e.dat"), testAlertFile({{1003, "kept", 0, {}, {}}}));
    EXPECT_EQ(AlertDataSet::alertFiles(), QStringList({"alert_b.dat", "alert_d.dat", "alert_e.dat", "alertA.dat"}));
    AlertDataSet set;
    EXPECT_TRUE(set.loadAll());
    EXPECT_EQ(set.alertText(1001, 0, true), QStringLiteral("second"));
    EXPECT_TRUE(set.alertText(1002, 0, true).isNull());
    EXPECT_EQ(set.alertText(1003, 0, true), QStringLiteral("kept"));
}

TEST_F(AlertDataSetTest, RejectsMalformedFiles)
{
    const QByteArray good = testAlertFile({{1, "a", 0, {}, {}}, {2, "b", 0, {}, {}}});
    QByteArray wrongTag = good;
    wrongTag[1] = 'X';
    QByteArray wrongSize = good;
    wrongSize[39] = char(wrongSize[39] + 1);
    QByteArray tooManyRecords = good;
    tooManyRecords[40 + 35] = 3;
    const struct {
        const char* name;
        QByteArray bytes;
        bool loads;
    } cases[] = {
        {"good", good, true},
        {"empty", QByteArray(), false},
        {"header only", good.left(40), false},
        {"other tag", wrongTag, false},
        {"size off by one", wrongSize, false},
        {"count beyond the data", tooManyRecords, false},
        {"cut short", good.left(good.size() - 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("alert.dat"));
        QFile::remove(path);
        testWriteFile(path, c.bytes);
        AlertDataSetRecords records;
        EXPECT_EQ(readAlertDataSetFile(path, records), c.loads);
        EXPECT_EQ(records.size(), c.loads ? 2 : 0);
    }
}

// Placeholders are runs of "*" at their stored positions in the unchanged
// text; both take the same insert.
TEST_F(AlertDataSetTest, FillsPlaceholders)
{
    const QString path = dir.filePath(QStringLiteral("alert.dat"));
    testWriteFile(path, testAlertFile({
                            {1, "CH **", 2, {1, 3}, {}},
                            {2, "Fan * stopped", 0, {1, 4}, {}},
                            {3, "* to *", 5, {1, 0}, {1, 5}},
                            {4, "no mark", 3, {1, 3}, {}},
                            {5, "Unused *", 3, {0, 7}, {}},
                            {6, QByteArray(35, 'x') + '\x80', 0, {}, {}},
                        }));
    AlertDataSet set;
    ASSERT_TRUE(set.loadFile(path));
    const struct {
        quint32 number;
        quint32 value;
        const char* text;
    } cases[] = {
        {1, 1, "CH B"}, {2, 0, "Fan 1 stopped"}, {3, 4, "VHIGHVHIGHto *"}, {4, 12, "no 12mark"}, {5, 3, "Unused *"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(set.alertText(c.number, c.value, true), QString::fromLatin1(c.text));
    }
    // A text that fills its 36 bytes keeps them all, in Windows-1252.
    EXPECT_EQ(set.alertText(6, 0, true), QString(35, QLatin1Char('x')) + QChar(0x20AC));
}

TEST(AlertDataSet, IndexTexts)
{
    const struct {
        int kind;
        quint32 value;
        const char* text;
    } cases[] = {
        {2, 0, "A"},   {2, 25, "Z"},    {2, 26, ""},  {3, 7, "7"},       {4, 0, "0"},   {7, 65535, "65535"},
        {5, 1, "LOW"}, {5, 4, "VHIGH"}, {5, 5, ""},   {5, 0, ""},        {6, 0, "0dB"}, {6, 3, "Mute"},
        {6, 4, ""},    {0, 0, "1"},     {1, 9, "10"}, {8, 0x10002, "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.value);
        EXPECT_EQ(AlertDataSet::indexText(c.kind, c.value), QString::fromLatin1(c.text));
    }
}
