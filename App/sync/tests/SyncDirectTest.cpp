// The direction question on its own: its rows, its default and its answers.
#include "SyncDirect.h"

#include "TestPaths.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(SyncDirectTest, ListsTheTextsAndAnswersTheChosenDirection)
{
    SyncDirect dialog(nullptr, QStringLiteral("Synchro Direction"), true);
    dialog.list << "A"
                << "B";
    // The rows come from list, so it has to be filled before this call.
    dialog.fillList();
    // Asserted, not merely expected: topLevelItem(1) is null when there are fewer than two rows,
    // and the next line dereferences it.
    ASSERT_EQ(dialog.listViewDiff->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.listViewDiff->topLevelItem(1)->text(0), "B");
    EXPECT_TRUE(dialog.toDevice);
    EXPECT_EQ(dialog.radioButtonDU2toDevice->text(), "Tarnel -> Device");
    dialog.show();
    // QPixmap::save creates no directories, so the folder must exist first.
    QDir().mkpath(QString::fromUtf8(TARNEL_SYNC_SCREENSHOT_DIR));
    dialog.grab().save(QString::fromUtf8(TARNEL_SYNC_SCREENSHOT_DIR) + "/SyncDirect.png");
    dialog.radioButtonDevicetoDU2->click();
    EXPECT_FALSE(dialog.toDevice);
    // Clicking back proves that the answer follows both buttons, not just the first change.
    dialog.radioButtonDU2toDevice->click();
    EXPECT_TRUE(dialog.toDevice);
}

} // namespace
