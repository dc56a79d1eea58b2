// The tree's cells painted with kept text layouts look exactly as the style
// paints them itself, cell by cell and as a whole view, also after the
// texts, weights, widths and the font they were kept for change.
#include "TreeCellPainter.h"
#include "TreeListViewItem.h"
#include "StylePaintedCells.h"
#include "TreeViewTestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

namespace {

// Both images of a comparison start from this opaque grey, so a pixel that only one of the two
// paints touches makes them differ.
const QColor cellGrey(204, 204, 204);

QPixmap squarePicture(const QColor& colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return pixmap;
}

// A row of the case table fills these members in declaration order and leaves the rest at their
// defaults: {"bold", label, 160, true} sets bold and keeps everything after it. Reordering members
// changes what the rows mean.
struct PaintedCellCase {
    const char* name;
    QString text;
    int width;
    bool bold = false;
    bool picture = false;
    // A row that gives a state replaces this default whole. State_Enabled alone therefore also
    // drops State_Active, and the cell is painted as in an inactive window.
    QStyle::State state = QStyle::State_Enabled | QStyle::State_Active;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QStyleOptionViewItem::ViewItemFeatures features = {};
};

// Paints the option with the given painter, or with the widget's style when kept is null.
// option.widget must be set for the second way, since its style does the drawing.
QImage paintedCell(const QStyleOptionViewItem& option, const TreeCellPainter* kept)
{
    // The image is larger than the cell, so painting outside the rectangle shows up too. For
    // QRect(3, 2, 160, 20), right() is 162 and bottom() is 21, which gives 166 by 25 pixels with a
    // margin of three to the right and below.
    QImage image(option.rect.right() + 4, option.rect.bottom() + 4, QImage::Format_ARGB32_Premultiplied);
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
    TestTreeView view(nullptr, nullptr);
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
    // One painter serves all cases, so each cell meets the layouts kept from the cells before it.
    // A new painter for each case would only test first paints.
    TreeCellPainter kept;
    for (const PaintedCellCase& cell : cases) {
        SCOPED_TRACE(cell.name);
        QStyleOptionViewItem option;
        // initFrom writes the state, rectangle, palette and font metrics of the view, so the
        // case's own values have to be assigned after it.
        option.initFrom(&view);
        option.widget = &view;
        option.state = cell.state;
        option.rect = QRect(3, 2, cell.width, 20);
        option.font = view.font();
        option.font.setWeight(cell.bold ? QFont::Bold : QFont::Normal);
        // The metrics are taken after the weight is set; those of the normal weight would not
        // describe bold text, and the elided cases depend on its width.
        option.fontMetrics = QFontMetrics(option.font);
        // Without a colour group, setColor sets the colour for all groups, so disabled and
        // inactive cells get red as well. A paint that ignored the option's palette would differ.
        option.palette.setColor(QPalette::Text, Qt::red);
        option.text = cell.text;
        option.features = cell.features;
        // The style draws text only when HasDisplay is set. The "empty" case goes without it and
        // shows its picture alone.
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
        EXPECT_EQ(paintedCell(option, &kept), paintedCell(option, nullptr));
    }
    // Equal images alone would also result if the painter handed every cell to the style. This
    // count shows that layouts were really kept.
    EXPECT_GE(kept.keptLayouts(), 3) << "the plain cells were painted from kept layouts";
}

TEST(TreeCellPainter, TheTreeLooksAsWhenTheStylePaintedItsCells)
{
    TestTreeView view(nullptr, nullptr);
    view.setColumnCount(3);
    view.resize(420, 240);
    view.setIconSize(QSize(16, 16));
    auto* device =
        new CTreeListViewItem(&view, QStringLiteral("1:Stage rack"), QStringLiteral("2/a"), QStringLiteral("Online"));
    device->setIcon(0, QIcon(squarePicture(Qt::darkBlue)));
    auto* amp = new CTreeListViewItem(device, QStringLiteral("Amp 1"), QStringLiteral("3/b"), QStringLiteral("Ready"));
    amp->setTextColor(Qt::red);
    auto* open = new CTreeListViewItem(device, QStringLiteral("Amp 2"), QStringLiteral("3/c"),
                                       QStringLiteral("A state text far wider than its column"));
    open->setWeight(CTreeListViewItem::boldWeight);
    new CTreeListViewItem(&view, QStringLiteral("2:Delay line"), QStringLiteral("2/d"));
    view.expandAll();
    view.setColumnWidth(0, 200);
    view.setColumnWidth(1, 60);
    view.setColumnWidth(2, 90);
    amp->setSelected(true);

    // A view does not own its delegate and does not delete it when another is set, so this pointer
    // stays good for switching back.
    QAbstractItemDelegate* own = view.itemDelegate();
    StylePaintedCells style(own, nullptr);
    // Grabs the same view twice, first with its own delegate and then with the style's painting.
    // The own delegate is put back each time, so the next round meets the layouts kept in this
    // one, and the view is not left pointing at the local style object.
    const auto compare = [&] {
        // The view's layout and scroll bars follow the changes from the event loop.
        QCoreApplication::processEvents();
        const QImage kept = view.grab().toImage();
        view.setItemDelegate(&style);
        const QImage reference = view.grab().toImage();
        view.setItemDelegate(own);
        EXPECT_EQ(kept, reference);
    };
    {
        SCOPED_TRACE("as built");
        compare();
    }
    {
        // Each change outdates something kept in the first round: two texts, a weight, a colour,
        // and the widths of column 0 (200 to 150) and column 2 (90 to 240).
        SCOPED_TRACE("after texts, a weight, a colour and widths changed");
        amp->setText(0, QStringLiteral("Amp 1 renamed"));
        device->setText(2, QStringLiteral("Offline"));
        open->setWeight(CTreeListViewItem::normalWeight);
        amp->setTextColor(Qt::black);
        view.setColumnWidth(0, 150);
        view.setColumnWidth(2, 240);
        compare();
    }
    {
        SCOPED_TRACE("in another font");
        // Texts, weights and widths stay as they were, so only the font can tell the painter that
        // its layouts no longer fit.
        QFont larger = view.font();
        larger.setPointSize(larger.pointSize() + 3);
        view.setFont(larger);
        compare();
    }
}
