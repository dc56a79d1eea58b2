/*
 * Drives a progress dialog through Escape, reject() and close() with its close button disabled and
 * then enabled, and checks visibility and the final result.
 */
#include "MyProgressDialog.h"

#include <gtest/gtest.h>

#include <QTest>

TEST(ProgressDialog, DisabledCloseKeepsTheDialogOpen)
{
    MyProgressDialog dlg(QStringLiteral("Copying"), QStringLiteral("Cancel"), 10);
    dlg.setMinimumDuration(0);
    dlg.show();
    dlg.setValue(1);
    dlg.enableCloseButton(false);

    QTest::keyClick(&dlg, Qt::Key_Escape);
    // Calls reject by name through the meta-object, a route that involves no key event.
    QMetaObject::invokeMethod(&dlg, "reject");
    EXPECT_FALSE(dlg.close());
    EXPECT_TRUE(dlg.isVisible());

    dlg.enableCloseButton(true);
    EXPECT_TRUE(dlg.isCloseButtonEnabled());
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    // Escape ends in Rejected, whereas close() in the next test ends in Accepted.
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST(ProgressDialog, ClosingTheWindowAccepts)
{
    MyProgressDialog dlg(QStringLiteral("Copying"), QStringLiteral("Cancel"), 10);
    dlg.show();
    EXPECT_TRUE(dlg.close());
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}
