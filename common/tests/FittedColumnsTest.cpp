// Columns fitted to their rows: rows that come widen their columns at the
// next turn, measured alone, and the fit of every row, which also narrows
// them, follows once per gap however many changes come.
#include "FittedColumns.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTreeWidget>

#include <memory>

namespace {

class FittedColumnsTest : public ::testing::Test {
protected:
    FittedColumnsTest()
    {
        view.setColumnCount(2);
        view.resize(300, 200);
        view.header()->setStretchLastSection(false);
        columns = new FittedColumns(&view, {40, 40});
        view.show();
        top = new QTreeWidgetItem(&view, {QStringLiteral("Area"), QStringLiteral("x")});
        top->setExpanded(true);
        columns->fitNow();
    }

    [[nodiscard]] int width(int column) const { return view.columnWidth(column); }
    [[nodiscard]] int needed(int column) const
    {
        const QAbstractItemView* rows = &view;
        return rows->sizeHintForColumn(column);
    }

    // Turns of the event loop until check holds, within twice the gap.
    template <class Check>
    bool within(Check check)
    {
        QElapsedTimer clock;
        clock.start();
        while (!check() && clock.elapsed() < 2 * FittedColumns::fullFitGapMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        return check();
    }

    QTreeWidget view;
    FittedColumns* columns = nullptr;
    QTreeWidgetItem* top = nullptr;
};

} // namespace

TEST_F(FittedColumnsTest, RowsThatComeWidenAtTheNextTurnAndTheFullFitFollowsOnce)
{
    QSignalSpy fits(columns, &FittedColumns::fitted);
    auto* device = new QTreeWidgetItem(top, {QStringLiteral("A device label much wider than forty pixels"),
                                             QStringLiteral("A model name as wide")});
    auto* amp = new QTreeWidgetItem(device, {QStringLiteral("An amp below it, wider still by its indentation")});
    device->setExpanded(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(fits.count(), 0) << "within the gap after the last fit";
    for (int column : {0, 1}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(width(column), needed(column)) << "the tree column counts the amp's indentation";
    }

    // A text made shorter narrows its column only with the fit of every
    // row; a burst of changes costs one.
    const int wide = width(0);
    amp->setText(0, QStringLiteral("Amp"));
    device->setText(0, QStringLiteral("Dev"));
    device->setText(1, QStringLiteral("M"));
    ASSERT_TRUE(within([&] { return fits.count() > 0; }));
    EXPECT_EQ(fits.count(), 1);
    EXPECT_LT(width(0), wide);
    EXPECT_EQ(width(0), std::max(40, needed(0)));
    EXPECT_EQ(width(1), std::max(40, needed(1)));
}

TEST_F(FittedColumnsTest, ARowUnderAClosedRowAndAUserWidthAreLeftAlone)
{
    auto* device = new QTreeWidgetItem(top, {QStringLiteral("Dev")});
    QCoreApplication::processEvents();
    const int shown = width(0);
    new QTreeWidgetItem(device, {QStringLiteral("A hidden amp with a label much wider than the column")});
    QCoreApplication::processEvents();
    EXPECT_EQ(width(0), shown) << "the closed row's child is not shown";

    columns->setUserWidth(1, 30);
    top->setText(1, QStringLiteral("A value far wider than the thirty pixels the user left"));
    ASSERT_TRUE(within([&] { return !columns->userWidths().isEmpty() && width(0) >= needed(0); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(width(1), 30);
}
