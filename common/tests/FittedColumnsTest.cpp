// Columns fitted to their rows: rows that come widen their columns at the
// next turn, measured alone, and the fit of every row, which also narrows
// them, follows once per gap however many changes come. The fit measures
// each cell once while it stays unchanged and ends as the view's own measure
// of every row does.
#include "FittedColumns.h"
#include "MyListView.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFont>
#include <QHeaderView>
#include <QSet>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

// Counts what it measures; a row it is told of is wider than its model
// says, as a row styled by its own delegate is.
class CountingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++measured;
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (wide.contains(index.siblingAtColumn(0)))
            size.rwidth() += 100;
        return size;
    }
    mutable int measured = 0;
    QSet<QPersistentModelIndex> wide;
};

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
    // What a fit of every row by the view's own measure gives the column.
    [[nodiscard]] int fitted(int column) const
    {
        return std::max({needed(column), view.header()->sectionSizeHint(column), 40});
    }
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
    auto* device = new QTreeWidgetItem(
        top, {QStringLiteral("A device label much wider than forty pixels"), QStringLiteral("A model name as wide")});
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

TEST_F(FittedColumnsTest, RowsRefilledTextByTextStillWidenAtTheNextTurn)
{
    // More changes than rows widened alone, but on a few rows: each row
    // counts once, and its columns widen before the fit of every row is due.
    QList<QTreeWidgetItem*> rows;
    for (int i = 0; i < 8; ++i)
        rows << new QTreeWidgetItem(top, {QStringLiteral("r"), QStringLiteral("r")});
    columns->fitNow();
    QSignalSpy fits(columns, &FittedColumns::fitted);
    // The first row refilled is the widest.
    for (int i = 0; i < rows.size(); ++i) {
        const QString longer = QString(rows.size() - i, QLatin1Char('W'));
        for (int change = 0; change < 10; ++change) {
            rows[i]->setText(0, QStringLiteral("A label wider than forty pixels %1 %2").arg(change).arg(longer));
            rows[i]->setText(1, QStringLiteral("A model name as wide %1 %2").arg(change).arg(longer));
        }
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(fits.count(), 0) << "within the gap after the last fit";
    for (int column : {0, 1}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(width(column), needed(column));
    }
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

// A fit from the widths kept for unchanged cells gives what measuring every
// row gives, through each kind of change the rows and the view go through.
TEST_F(FittedColumnsTest, AFitFromKeptWidthsGivesWhatMeasuringEveryRowGives)
{
    view.setSortingEnabled(true);
    QList<QTreeWidgetItem*> devices;
    for (const char* label : {"Rack", "Stage left with a longer label", "FOH"}) {
        auto* device = new QTreeWidgetItem(top, {QString::fromLatin1(label), QStringLiteral("GR8x")});
        new QTreeWidgetItem(device, {QStringLiteral("Amp of ") + QString::fromLatin1(label)});
        device->setExpanded(true);
        devices << device;
    }
    QTreeWidgetItem* stage = devices.at(1);
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"rows added", [] {}},
        {"a text made shorter", [&] { stage->setText(0, QStringLiteral("S")); }},
        {"a text made longer", [&] { stage->child(0)->setText(0, QStringLiteral("An amplifier label far longer")); }},
        {"a model column text", [&] { devices.at(2)->setText(1, QStringLiteral("A longer model name")); }},
        {"a bold cell",
         [&] {
             QFont bold = view.font();
             bold.setBold(true);
             bold.setPointSize(bold.pointSize() + 6);
             devices.at(0)->setFont(0, bold);
         }},
        {"a picture",
         [&] {
             QPixmap picture(30, 12);
             picture.fill(Qt::red);
             devices.at(2)->setIcon(1, QIcon(picture));
         }},
        {"a check box", [&] { devices.at(0)->setCheckState(1, Qt::Checked); }},
        {"a row closed", [&] { stage->setExpanded(false); }},
        {"a row opened", [&] { stage->setExpanded(true); }},
        {"a row hidden", [&] { stage->child(0)->setHidden(true); }},
        {"sorted the other way", [&] { view.sortItems(0, Qt::DescendingOrder); }},
        {"a row deleted and another made",
         [&] {
             delete devices.takeAt(0);
             devices.insert(0, new QTreeWidgetItem(top, {QStringLiteral("R"), QStringLiteral("Q")}));
         }},
        {"a row taken and put back",
         [&] {
             QTreeWidgetItem* taken = top->takeChild(top->indexOfChild(devices.at(2)));
             taken->setText(0, QStringLiteral("Changed while taken, a label wider than all"));
             top->addChild(taken);
         }},
        {"the view's font",
         [&] {
             QFont larger = view.font();
             larger.setPointSize(larger.pointSize() + 4);
             view.setFont(larger);
         }},
        {"the picture size", [&] { view.setIconSize(QSize(60, 40)); }},
        {"the indentation", [&] { view.setIndentation(50); }},
        {"rows past the precision", [&] { view.header()->setResizeContentsPrecision(2); }},
        {"cleared and filled again",
         [&] {
             view.clear();
             devices.clear();
             top = new QTreeWidgetItem(&view, {QStringLiteral("A new area label")});
         }},
    };
    for (const auto& step : changes) {
        SCOPED_TRACE(step.what);
        step.change();
        columns->fitNow();
        for (int column : {0, 1}) {
            SCOPED_TRACE(column);
            EXPECT_EQ(width(column), fitted(column));
        }
    }
}

TEST_F(FittedColumnsTest, AFitMeasuresOnlyTheCellsThatChangedAndARowForgottenAgain)
{
    auto* delegate = new CountingDelegate(&view);
    view.setItemDelegate(delegate);
    auto* device = new QTreeWidgetItem(top, {QStringLiteral("Rack"), QStringLiteral("GR8x")});
    new QTreeWidgetItem(top, {QStringLiteral("Stage"), QStringLiteral("GR4x")});
    columns->fitNow();
    delegate->measured = 0;
    columns->fitNow();
    EXPECT_EQ(delegate->measured, 0) << "nothing changed";

    device->setText(1, QStringLiteral("A model name wider than forty pixels"));
    columns->fitNow();
    EXPECT_EQ(delegate->measured, 1);
    EXPECT_EQ(width(1), fitted(1));

    // A look the model does not report is measured once the row is forgotten.
    const QModelIndex row = view.indexFromItem(device);
    delegate->wide.insert(row);
    columns->fitNow();
    EXPECT_LT(width(0), fitted(0));
    columns->forgetRow(row);
    columns->fitNow();
    EXPECT_EQ(width(0), fitted(0));
}

// A list that keeps its row heights measures each cell for them; the fit
// takes those sizes instead of measuring the cell again, and ends with the
// widths the view's own measure gives after every kind of change.
TEST(FittedColumnsOfAList, TheFitTakesTheCellSizesMeasuredForTheRowHeights)
{
    MyListView list;
    list.setColumnCount(2);
    list.resize(300, 200);
    list.header()->setStretchLastSection(false);
    auto* delegate = new CountingDelegate(&list);
    list.setItemDelegate(delegate);
    list.setKeptRowHeights(true);
    auto* columns = new FittedColumns(&list, {40, 40});
    list.show();
    const auto fitted = [&](int column) {
        const QAbstractItemView* rows = &list;
        return std::max({rows->sizeHintForColumn(column), list.header()->sectionSizeHint(column), 40});
    };
    const auto row = [&](int at) { return list.topLevelItem(at); };
    struct Change {
        const char* name;
        std::function<void()> change;
        bool laidOutFirst;
        // The most cells the fit measures itself; -1: not counted.
        int fitMeasures;
    };
    const Change changes[] = {
        {"rows come",
         [&] {
             for (int at = 0; at < 3; ++at)
                 new QTreeWidgetItem(&list, {QStringLiteral("Rack %1").arg(at), QStringLiteral("GR8x")});
         },
         true, 0},
        {"a text grows", [&] { row(1)->setText(1, QStringLiteral("A model name wider than forty pixels")); }, true, 0},
        {"a text shrinks, fitted before the layout", [&] { row(1)->setText(1, QStringLiteral("M")); }, false, 1},
        {"a row goes", [&] { delete row(0); }, true, 0},
        {"the font grows",
         [&] {
             QFont bigger = list.font();
             bigger.setPointSize(bigger.pointSize() * 3);
             list.setFont(bigger);
         },
         true, 0},
        {"a look the model does not tell",
         [&] {
             delegate->wide.insert(list.indexFromItem(row(0)));
             columns->forgetRow(list.indexFromItem(row(0)));
         },
         false, 2},
        {"word wrap on, the cell sizes hang on the width",
         [&] {
             list.setWordWrap(true);
             row(1)->setText(0, QStringLiteral("Rack with a long label"));
         },
         true, -1},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.change();
        if (c.laidOutFirst)
            list.doItemsLayout();
        delegate->measured = 0;
        columns->fitNow();
        if (c.fitMeasures >= 0)
            EXPECT_LE(delegate->measured, c.fitMeasures);
        for (int column : {0, 1})
            EXPECT_EQ(list.columnWidth(column), fitted(column)) << column;
    }
    EXPECT_FALSE(list.sharesCellSizes());
}
