// A model's removable card slots, read once and read again when its file
// changes.
#include "CardSlots.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeModel(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<?xml version=\"1.0\"?>\n<Dev model=\"M\">" + content + "</Dev>\n");
}

QStringList removable(const CardSlots::Model& model)
{
    QStringList parts;
    for (const CardSlots::Slot& slot : model.removable)
        parts << slot.memory + QLatin1Char('/') + slot.component;
    return parts;
}

} // namespace

TEST(CardSlots, removableSlotsInLabelOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("M.xml"));
    writeModel(path, "<Slot label=\"B\" type=\"removal\" mem=\"4\" uid=\"b\"/>"
                     "<Slot label=\"A\" type=\"card\" mem=\"2\" uid=\"x\"/>"
                     "<Slot label=\"A2\" type=\"removal\" mem=\"3\" uid=\"a\"/>");
    CardSlots memo;
    const CardSlots::Model model = memo.of(path);
    EXPECT_TRUE(model.hasSlots);
    EXPECT_EQ(removable(model), (QStringList{QStringLiteral("3/a"), QStringLiteral("4/b")}));
}

TEST(CardSlots, noSlotsNoFileAndChangedFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("M.xml"));
    CardSlots memo;
    EXPECT_FALSE(memo.of(path).hasSlots);

    writeModel(path, "");
    EXPECT_FALSE(memo.of(path).hasSlots);

    // Written again in the same tick of the clock and at the same size would
    // pass for the same file: the new content is longer.
    writeModel(path, "<Slot label=\"A\" type=\"removal\" mem=\"1\" uid=\"c\"/>");
    EXPECT_EQ(removable(memo.of(path)), QStringList{QStringLiteral("1/c")});

    // Replaced by another file of the same size: another inode.
    const QString other = dir.filePath(QStringLiteral("N.xml"));
    writeModel(other, "<Slot label=\"A\" type=\"removal\" mem=\"2\" uid=\"d\"/>");
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(other, path));
    EXPECT_EQ(removable(memo.of(path)), QStringList{QStringLiteral("2/d")});

    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(memo.of(path).hasSlots);
}
