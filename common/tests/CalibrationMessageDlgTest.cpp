/*
 * Feeds the calibration dialog reports through setResult, each with a key, a finished flag and a
 * type, and checks what the user would see and what the stop signal carries. One button serves
 * both purposes: it reads Stop while some key is still running and Close otherwise. The last test
 * covers the message view, which is independent of the reports.
 */
#include "CalibrationMessageDlg.h"
#include "ProgressBar.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextEdit>

TEST(CalibrationDialog, StopAsksForEveryRunningCalibrationInKeyOrder)
{
    CCalibrationMessageDlg dlg(nullptr, QStringLiteral("Calibration Status"));
    dlg.show();
    QSignalSpy stops(&dlg, &CCalibrationMessageDlg::stopCalibration);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Tarnel"));
    EXPECT_EQ(dlg.button()->text(), QStringLiteral("Close"));

    // dev2 reports before dev1, so the signal order checked below can only come from the keys, not
    // from arrival.
    dlg.setResult(QStringLiteral("dev2/gpi"), false, 1);
    dlg.setResult(QStringLiteral("dev1/gpi"), false, 0);
    dlg.setResult(QStringLiteral("dev1/gpi"), false, 1); // keeps its first type
    dlg.setResult(QStringLiteral("dev3/gpi"), false, 1);
    // dev3 starts and then finishes, so it must receive no stop request.
    dlg.setResult(QStringLiteral("dev3/gpi"), true, 1);
    EXPECT_EQ(dlg.button()->text(), QStringLiteral("Stop"));
    EXPECT_TRUE(dlg.busyBar()->isVisible());
    EXPECT_LT(dlg.busyBar()->progress(), 0);

    dlg.button()->click();
    // An assertion that ends the test here, as the indexing below needs both signals.
    ASSERT_EQ(stops.size(), 2);
    EXPECT_EQ(stops.at(0), QVariantList({QStringLiteral("dev1/gpi"), 0}));
    EXPECT_EQ(stops.at(1), QVariantList({QStringLiteral("dev2/gpi"), 1}));
    // Stop only sends the requests; the dialog stays open for the reports that follow.
    EXPECT_TRUE(dlg.isVisible());
}

TEST(CalibrationDialog, CloseWhenNothingRuns)
{
    CCalibrationMessageDlg dlg;
    dlg.show();
    QSignalSpy stops(&dlg, &CCalibrationMessageDlg::stopCalibration);
    dlg.setResult(QStringLiteral("a"), false, 0);
    dlg.setResult(QStringLiteral("a"), true, 0);
    // A finished report for a key that never ran changes nothing.
    dlg.setResult(QStringLiteral("never"), true, 0);
    EXPECT_EQ(dlg.button()->text(), QStringLiteral("Close"));
    EXPECT_FALSE(dlg.busyBar()->isVisible());

    // The same click that asked for stops in the test above now closes the dialog and emits
    // nothing.
    dlg.button()->click();
    EXPECT_TRUE(stops.isEmpty());
    EXPECT_FALSE(dlg.isVisible());
}

TEST(CalibrationDialog, MessagesAccumulateAndScrollToTheNewest)
{
    CCalibrationMessageDlg dlg;
    dlg.show();
    for (int i = 0; i < 40; ++i)
        dlg.appendMessage(QStringLiteral("Message %1").arg(i));
    const QStringList lines = dlg.messageView()->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), 40);
    EXPECT_EQ(lines.last(), QStringLiteral("Message 39"));
    const QScrollBar* scroll = dlg.messageView()->verticalScrollBar();
    // Forty lines must overflow the view; with a maximum of 0 the position check below would hold
    // without any scrolling.
    EXPECT_GT(scroll->maximum(), 0);
    EXPECT_EQ(scroll->value(), scroll->maximum());
    dlg.clearMessages();
    EXPECT_TRUE(dlg.messageView()->toPlainText().isEmpty());
}
