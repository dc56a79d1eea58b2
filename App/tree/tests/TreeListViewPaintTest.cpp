// The tree's cells painted with kept text layouts look exactly as the style
// paints them itself, as a whole view, also after the texts, weights, widths
// and the font they were kept for change.
#include "TreeListViewItem.h"
#include "StylePaintedCells.h"
#include "TreeViewTestSupport.h"
#include "WidgetTestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// One flat colour at the icon size the view uses, so the icon is drawn without scaling.
QPixmap squarePicture(const QColor& colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return pixmap;
}

} // namespace

TEST(TreeListViewPaint, TheTreeLooksAsWhenTheStylePaintedItsCells)
{
    TestTreeView view(nullptr, nullptr);
    view.setColumnCount(3);
    view.resize(420, 240);
    view.setIconSize(QSize(16, 16));
    // The rows cover the cases a painter can get wrong: an icon, a coloured and selected row, a
    // bold row, a text too wide for its column, and a row whose last column stays empty.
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

    QAbstractItemDelegate* own = view.itemDelegate();
    // Built on the view's own delegate, which is fetched before any comparison.
    StylePaintedCells style(own, nullptr);
    // Runs repeatedly on the same view, so layouts kept by one comparison are still there when the
    // next one paints changed cells.
    const auto compare = [&] { expectPaintsAs(view, &style); };
    {
        SCOPED_TRACE("as built");
        compare();
    }
    {
        SCOPED_TRACE("after texts, a weight, a colour and widths changed");
        amp->setText(0, QStringLiteral("Amp 1 renamed"));
        device->setText(2, QStringLiteral("Offline"));
        open->setWeight(CTreeListViewItem::normalWeight);
        amp->setTextColor(Qt::black);
        // Column 0 gets narrower and column 2 wider, so texts have to be fitted anew in both
        // directions.
        view.setColumnWidth(0, 150);
        view.setColumnWidth(2, 240);
        compare();
    }
    {
        SCOPED_TRACE("in another font");
        QFont larger = view.font();
        // Texts and widths stay as they were; only the font differs, so a layout reused by its
        // text alone would show here.
        larger.setPointSize(larger.pointSize() + 3);
        view.setFont(larger);
        compare();
    }
}
