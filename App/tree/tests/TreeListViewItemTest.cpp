// Tree rows: their natural order, drag flag, colour and bold label, and the
// one-time widening of column 0 for a bold label that does not fit.
#include "TreeListViewItem.h"
#include "TreeViewTestSupport.h"

#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

TEST(TreeListViewItem, DragsSortsNaturallyAndStylesItsCells)
{
    TestTreeView view(nullptr, nullptr);
    view.setColumnCount(2);
    // The view owns its rows, so they are not deleted here. "Amp 10" is added first, so insertion
    // order cannot stand in for sorting.
    auto* ten = new CTreeListViewItem(&view, QStringLiteral("Amp 10"));
    auto* two = new CTreeListViewItem(&view, QStringLiteral("Amp 2"));
    EXPECT_TRUE(ten->flags().testFlag(Qt::ItemIsDragEnabled));
    // Digits compare as a number, 2 before 10; plain text order would put "Amp 10" first because
    // '1' sorts before '2'.
    EXPECT_TRUE(*two < *ten);
    EXPECT_EQ(ten->color(), QColor(Qt::black));
    EXPECT_EQ(ten->fontWeight(), CTreeListViewItem::normalWeight);

    ten->setTextColor(Qt::red);
    ten->setWeight(CTreeListViewItem::boldWeight);
    for (int column : {0, 1}) {
        SCOPED_TRACE(column);
        QStyleOptionViewItem option;
        // Starting from a known normal weight shows that column 1 is left alone while column 0
        // turns bold.
        option.font.setWeight(QFont::Normal);
        ten->styleCell(option, column);
        EXPECT_EQ(option.palette.color(QPalette::Text), QColor(Qt::red));
        EXPECT_EQ(option.font.weight(), column == 0 ? QFont::Bold : QFont::Normal);
    }
}

// The cell's palette is the view's with the row's text colour in every
// colour group, whichever palette and colour came before it.
TEST(TreeListViewItem, ACellsPaletteFollowsTheViewsPaletteAndTheRowsColour)
{
    TestTreeView view(nullptr, nullptr);
    auto* row = new CTreeListViewItem(&view, QStringLiteral("Amp 1"));
    QPalette grey = view.palette();
    grey.setColor(QPalette::Base, QColor(204, 204, 204));
    QPalette dark = grey;
    // The two palettes differ in the highlight alone, so a palette wrongly kept from an earlier
    // case shows up only if that role is compared too.
    dark.setColor(QPalette::Highlight, Qt::darkBlue);
    struct PaletteCase {
        const char* name;
        const QPalette* palette;
        QColor colour;
    };
    // One row runs through all cases, so their order matters: each starts from what the one before
    // left behind. Some steps change only the colour, "red on another palette" changes only the
    // palette, and the last returns to the first palette.
    const PaletteCase cases[] = {
        {"black on the view's", &grey, Qt::black},
        {"red", &grey, Qt::red},
        {"black again", &grey, Qt::black},
        {"red again", &grey, Qt::red},
        {"red on another palette", &dark, Qt::red},
        {"blue", &dark, Qt::blue},
        {"green", &dark, Qt::green},
        {"grey", &dark, Qt::gray},
        {"red on the first palette", &grey, Qt::red},
    };
    for (const PaletteCase& c : cases) {
        SCOPED_TRACE(c.name);
        row->setTextColor(c.colour);
        QStyleOptionViewItem option;
        option.palette = *c.palette;
        row->styleCell(option, 1);
        QPalette expected = *c.palette;
        // Without a group argument, setColor sets the colour in the active, inactive and disabled
        // groups alike.
        expected.setColor(QPalette::Text, c.colour);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            for (int role = 0; role < QPalette::NColorRoles; ++role)
                EXPECT_EQ(option.palette.brush(group, QPalette::ColorRole(role)),
                          expected.brush(group, QPalette::ColorRole(role)))
                    << group << " " << role;
        }
    }
}

TEST(TreeListViewItem, BoldLabelTooWideWidensColumnZeroOnceUntilPaintedNormal)
{
    TestTreeView view(nullptr, nullptr);
    view.setColumnCount(2);
    view.resize(500, 200);
    auto* item = new CTreeListViewItem(&view, QStringLiteral("A device label far wider than the column"));
    constexpr int narrow = 60;
    view.setColumnWidth(0, narrow);

    // grab() paints the view into a pixmap without showing it. The widening happens during
    // painting, so each change of weight needs a grab before the width is read.
    view.grab();
    EXPECT_EQ(view.columnWidth(0), narrow) << "a normal label never widens the column";

    item->setWeight(CTreeListViewItem::boldWeight);
    view.grab();
    const int widened = view.columnWidth(0);
    QFont bold = view.font();
    bold.setWeight(QFont::Bold);
    // Strictly greater, as the column must hold the indentation and margins besides the text.
    EXPECT_GT(widened, QFontMetrics(bold).horizontalAdvance(item->text(0)));

    // Narrowing the column by hand must last: the label is still bold, but it has already been
    // painted so.
    view.setColumnWidth(0, narrow);
    view.grab();
    EXPECT_EQ(view.columnWidth(0), narrow) << "painted bold before: no second widening";

    item->setWeight(CTreeListViewItem::normalWeight);
    // This paint is what arms the widening again.
    view.grab();
    item->setWeight(CTreeListViewItem::boldWeight);
    view.grab();
    EXPECT_EQ(view.columnWidth(0), widened) << "painted normal in between: widened again";
}
