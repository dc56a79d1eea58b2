// Cells painted from kept text layouts look exactly as the style paints them
// itself, cell by cell and as a whole list, also after the texts, widths and
// the font they were kept for change.
#include "KeptLayoutDelegate.h"
#include "TreeCellPainter.h"
#include "WidgetTestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Both pictures of a pair start from this one opaque colour, so pixels that neither painter
// touches compare equal.
const QColor cellGrey(204, 204, 204);

QPixmap squarePicture(const QColor& colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return pixmap;
}

// One row of the table. The first three fields are given by each row, and the rest have defaults,
// so a row spells out a later field just when it, or one behind it, differs from an enabled,
// active, left-aligned cell.
struct PaintedCellCase {
    const char* name;
    QString text;
    int width;
    bool bold = false;
    bool picture = false;
    QStyle::State state = QStyle::State_Enabled | QStyle::State_Active;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QStyleOptionViewItem::ViewItemFeatures features = {};
};

// Paints one cell into a picture of its own: through the kept layouts when kept is given, through
// the style itself when it is null. The picture is larger than the cell, so paint that spills over
// the edge is compared too. A 160 wide cell at x 3 ends at column 162 in a picture 166 wide, which
// leaves three grey columns on its right.
QImage paintedCell(const QStyleOptionViewItem& option, const TreeCellPainter* kept)
{
    QImage image(option.rect.right() + 4, option.rect.bottom() + 4, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels. Without the fill, the two pictures could differ
    // where nothing was painted.
    image.fill(cellGrey);
    QPainter painter(&image);
    if (kept)
        kept->paint(&painter, option);
    else
        option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &option, &painter, option.widget);
    return image;
}

} // namespace

TEST(TreeCellPainter, PaintsEveryKindOfCellAsTheStyleDoes)
{
    // The view is never shown. It lends its style, palette and font to the options built below.
    QTreeWidget view;
    view.resize(400, 200);
    const QString label = QStringLiteral("Amp 12: Hall left");
    const QString other = QStringLiteral("Device 3 (offline)");
    // In this order the kept layouts meet their texts again at other widths,
    // in another weight and with another text in the same place.
    const PaintedCellCase cases[] = {
        {"plain", label, 160},
        {"same text wider", label, 260},
        {"same text narrower, still fits", label, 120},
        {"bold", label, 160, true},
        {"another text", other, 160},
        {"with a picture", label, 180, false, true},
        {"selected", label, 160, false, true, QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Selected},
        {"selected, inactive window", label, 160, false, false, QStyle::State_Enabled | QStyle::State_Selected},
        {"disabled", label, 160, false, false, QStyle::State_None},
        {"top aligned", label, 160, false, false, QStyle::State_Enabled, Qt::AlignLeft | Qt::AlignTop},
        {"bottom aligned", label, 160, false, false, QStyle::State_Enabled, Qt::AlignLeft | Qt::AlignBottom},
        {"right aligned", label, 160, false, false, QStyle::State_Enabled, Qt::AlignRight | Qt::AlignVCenter},
        {"elided", label, 50},
        {"elided after it fitted", label, 70, true},
        {"two lines", QStringLiteral("first") + QChar::LineSeparator + QStringLiteral("second"), 160},
        {"focus frame", label, 160, false, false, QStyle::State_Enabled | QStyle::State_HasFocus},
        {"wrapping", label, 160, false, false, QStyle::State_Enabled, Qt::AlignLeft | Qt::AlignVCenter,
         QStyleOptionViewItem::WrapText},
        {"empty", QString(), 160, false, true},
    };
    // One painter serves the whole table, so a later row meets the layouts that earlier rows left
    // behind. A fresh painter for each row could not show a layout reused at the wrong width,
    // weight or text.
    TreeCellPainter kept;
    for (const PaintedCellCase& cell : cases) {
        SCOPED_TRACE(cell.name);
        QStyleOptionViewItem option;
        // This fills in state, rectangle, palette and font metrics from the view, so it has to
        // come before the lines that set them for the case. It leaves the option's font alone,
        // which is why that is copied by hand.
        option.initFrom(&view);
        option.widget = &view;
        option.state = cell.state;
        option.rect = QRect(3, 2, cell.width, 20);
        option.font = view.font();
        option.font.setWeight(cell.bold ? QFont::Bold : QFont::Normal);
        // Taken after the weight is set: metrics of the normal font would measure and elide a bold
        // text wrongly.
        option.fontMetrics = QFontMetrics(option.font);
        // Red in every colour group, unlike the usual text colour, so a painter that ignores the
        // option's palette is caught in the disabled row as well.
        option.palette.setColor(QPalette::Text, Qt::red);
        option.text = cell.text;
        option.features = cell.features;
        // The style draws a text just when this feature is set. The "empty" row goes without it
        // and shows its picture alone.
        if (!cell.text.isEmpty())
            option.features |= QStyleOptionViewItem::HasDisplay;
        if (cell.picture) {
            option.icon = QIcon(squarePicture(Qt::darkGreen));
            option.decorationSize = QSize(16, 16);
            option.features |= QStyleOptionViewItem::HasDecoration;
        }
        option.displayAlignment = cell.alignment;
        option.decorationAlignment = Qt::AlignCenter;
        option.decorationPosition = QStyleOptionViewItem::Left;
        option.textElideMode = Qt::ElideRight;
        option.showDecorationSelected = true;
        // QImage compares size and pixels, so even a text shifted by one pixel fails, and the
        // trace names the row.
        EXPECT_EQ(paintedCell(option, &kept), paintedCell(option, nullptr));
    }
    // The comparison alone would also pass if the painter handed each cell straight to the style.
    // This count shows that layouts really were kept.
    EXPECT_GE(kept.keptLayouts(), 3) << "the plain cells were painted from kept layouts";
}

TEST(KeptLayoutDelegate, AListLooksAsWithTheStockDelegate)
{
    QTreeWidget view;
    view.setColumnCount(4);
    view.setRootIsDecorated(false);
    view.setAllColumnsShowFocus(true);
    // The same size as the picture made for row 0 below, so that the icon is painted unscaled.
    view.setIconSize(QSize(77, 19));
    view.resize(520, 200);
    // The view does not take ownership of a delegate set on it. Here the view is the delegate's
    // parent, and so deletes it.
    auto* kept = new KeptLayoutDelegate(&view);
    view.setItemDelegate(kept);
    // Column 0 has no texts and carries the check boxes. The others hold plain texts, one text of
    // two lines, one too long for its column and one empty cell.
    const QStringList texts[] = {
        {QString(), QStringLiteral("Rack 1"), QStringLiteral("127.000.000.010"), QStringLiteral("Reading (40%)")},
        {QString(), QStringLiteral("Rack 2"), QStringLiteral("127.000.000.011"),
         QStringLiteral("Overheat") + QChar::LineSeparator + QStringLiteral("Fan")},
        {QString(), QStringLiteral("A label far wider than its column"), QString(), QStringLiteral("Online")},
    };
    QList<QTreeWidgetItem*> rows;
    for (const QStringList& row : texts)
        rows << new QTreeWidgetItem(&view, row);
    rows.at(0)->setCheckState(0, Qt::Checked);
    rows.at(1)->setCheckState(0, Qt::Unchecked);
    QPixmap picture(77, 19);
    picture.fill(Qt::darkGreen);
    rows.at(0)->setIcon(2, QIcon(picture));
    rows.at(2)->setForeground(3, Qt::red);
    rows.at(2)->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    view.setColumnWidth(1, 90);
    view.setColumnWidth(2, 190);
    rows.at(1)->setSelected(true);
    view.show();

    // It can live on the stack: pictureWith() puts the view's own delegate back after each
    // picture, so the view holds no pointer to this one when it goes out of scope.
    QStyledItemDelegate stock;
    const auto compare = [&] { expectPaintsAs(view, &stock); };
    {
        SCOPED_TRACE("as built");
        compare();
    }
    // Read after the first comparison, because that is what has painted the list. Zero would mean
    // that the stock painting was merely compared with itself.
    EXPECT_GT(kept->cells().keptLayouts(), 0) << "the plain cells were painted from kept layouts";
    {
        SCOPED_TRACE("after texts and widths changed");
        // The new text has the same length and differs in one digit, so a layout found by anything
        // less than the full text would still show 40%. The long label in the next line becomes
        // one that fits, and column 3 gets narrower.
        rows.at(0)->setText(3, QStringLiteral("Reading (41%)"));
        rows.at(2)->setText(1, QStringLiteral("Rack 3"));
        view.setColumnWidth(3, 60);
        compare();
    }
    {
        SCOPED_TRACE("in another font");
        QFont larger = view.font();
        larger.setPointSize(larger.pointSize() + 3);
        // The texts stay the same here, so layouts looked up by text alone would still be painted
        // in the old size.
        view.setFont(larger);
        compare();
    }
}

// The kept sizes are what the stock delegate measures, for every kind of
// cell (texts, pictures of several sizes and sides, check boxes), also after
// a picture, a style sheet and a font change the look.
TEST(KeptLayoutDelegate, MeasuresEveryCellAsTheStockDelegate)
{
    QTreeWidget view;
    view.setColumnCount(3);
    view.setIconSize(QSize(77, 19));
    auto* kept = new KeptLayoutDelegate(&view);
    view.setItemDelegate(kept);
    auto* plain = new QTreeWidgetItem(&view, {QStringLiteral("Reading (40%)"), QStringLiteral("1.20"), QString()});
    auto* same =
        new QTreeWidgetItem(&view, {QStringLiteral("Reading (40%)"), QStringLiteral("Others"),
                                    QStringLiteral("Overheat") + QChar::LineSeparator + QStringLiteral("Fan")});
    auto* other = new QTreeWidgetItem(&view, {QStringLiteral("Reading (40%)"), QStringLiteral("Rack"), QString()});
    // The same text as in the two rows above, but bold through the item's own font. Its size has
    // to come from the index, not from the font in the option, and must not be shared with the
    // normal ones.
    other->setFont(0, [&] {
        QFont bold = view.font();
        bold.setBold(true);
        return bold;
    }());
    QPixmap picture(77, 19);
    picture.fill(Qt::darkGreen);
    other->setIcon(1, QIcon(picture));
    other->setCheckState(2, Qt::Checked);
    // A size hint stored in the item is answered by the stock delegate as it is, without
    // measuring, so the kept sizes have to give way to it too.
    same->setSizeHint(1, QSize(40, 30));
    // State pictures without a text, of two sizes, and check boxes: cells
    // alike in text and font whose sizes differ by what else they show.
    const auto pictureOf = [](QSize size) {
        QPixmap pixmap(size);
        pixmap.fill(Qt::darkRed);
        return QIcon(pixmap);
    };
    auto* unset = new QTreeWidgetItem(&view);
    unset->setIcon(0, pictureOf(QSize(16, 16)));
    unset->setCheckState(1, Qt::Unchecked);
    auto* empty = new QTreeWidgetItem(&view, {QString(), QStringLiteral("Rack"), QString()});
    empty->setIcon(0, pictureOf(QSize(16, 16)));
    empty->setCheckState(2, Qt::Checked);
    auto* wide = new QTreeWidgetItem(&view, {QString(), QStringLiteral("Rack"), QStringLiteral("Rack")});
    wide->setIcon(0, pictureOf(QSize(40, 8)));
    wide->setIcon(2, pictureOf(QSize(16, 16)));
    wide->setCheckState(2, Qt::PartiallyChecked);
    view.show();

    QStyledItemDelegate stock;
    // Builds the option anew on each call, so that it carries the font and style the view has at
    // that moment, then compares both delegates for all 18 cells. The side says where the picture
    // stands relative to the text.
    const auto compare = [&](QStyleOptionViewItem::Position side = QStyleOptionViewItem::Left) {
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.widget = &view;
        option.font = view.font();
        option.fontMetrics = view.fontMetrics();
        option.decorationSize = view.iconSize();
        option.decorationPosition = side;
        for (QTreeWidgetItem* row : {plain, same, other, unset, empty, wide}) {
            for (int column = 0; column < 3; ++column) {
                SCOPED_TRACE(row->text(column).toStdString() + " in column " + std::to_string(column));
                const QModelIndex index = view.model()->index(view.indexOfTopLevelItem(row), column);
                // Twice: measured, then kept.
                EXPECT_EQ(kept->sizeHint(option, index), stock.sizeHint(option, index));
                EXPECT_EQ(kept->sizeHint(option, index), stock.sizeHint(option, index));
            }
        }
    };
    {
        SCOPED_TRACE("as built");
        compare();
        EXPECT_GT(kept->keptSizes(), 0);
    }
    {
        SCOPED_TRACE("pictures above their texts");
        // With the picture on top, the heights of picture and text add up instead of the larger
        // one counting, so a size kept for the left side would be wrong.
        compare(QStyleOptionViewItem::Top);
    }
    {
        SCOPED_TRACE("after a picture changed its size");
        // Text and font of these two cells stay as they were. Only the picture's size, from 16 by
        // 16 to 30 by 24 and to 12 by 6, tells that the kept size no longer holds.
        empty->setIcon(0, pictureOf(QSize(30, 24)));
        wide->setIcon(2, pictureOf(QSize(12, 6)));
        compare();
    }
    {
        SCOPED_TRACE("with a style sheet");
        // The padding enlarges the cells while texts, fonts and pictures stay the same, so sizes
        // measured under the former style must not be used again.
        view.setStyleSheet(QStringLiteral("QTreeView::item { padding: 6px; }"));
        compare();
    }
    {
        SCOPED_TRACE("without it again, in a larger font");
        view.setStyleSheet(QString());
        QFont larger = view.font();
        larger.setPointSize(larger.pointSize() + 3);
        view.setFont(larger);
        compare();
    }
}
