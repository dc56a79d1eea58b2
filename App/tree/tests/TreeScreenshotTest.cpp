// Renders a tree view with a few rows (bold, coloured, with the shipped
// images) and the Add Range dialog in both modes, keeping the pictures in the
// build tree for a person to look at; only blank renderings fail.
#include "EmbeddedImages.h"
#include "QuantityInputDlg.h"
#include "TestPaths.h"
#include "TreeListViewItem.h"
#include "TreeViewTestSupport.h"

#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void keep(QWidget& widget, const char* file)
{
    const QImage shot = widget.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    bool varied = false;
    for (int y = 0; y < shot.height() && !varied; ++y)
        for (int x = 0; x < shot.width() && !varied; ++x)
            varied = shot.pixel(x, y) != shot.pixel(0, 0);
    EXPECT_TRUE(varied) << file;
    ASSERT_TRUE(QDir().mkpath(QLatin1String(TARNEL_TREE_SCREENSHOT_DIR)));
    EXPECT_TRUE(shot.save(QLatin1String(TARNEL_TREE_SCREENSHOT_DIR) + QLatin1Char('/') + QLatin1String(file)));
}

QIcon picture(const char* name)
{
    return QIcon(QPixmap(imageFolderPath() + QLatin1Char('/') + QLatin1String(name)));
}

} // namespace

TEST(TreeScreenshots, TreeViewAndAddRangeDialog)
{
    TestTreeView view(nullptr, nullptr);
    view.setColumnCount(3);
    view.setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Path"), QStringLiteral("Model")});
    view.hideColumn(TestTreeView::pathColumn);
    view.setIconSize(QSize(68, 16));
    auto* area = new CTreeListViewItem(&view, QStringLiteral("Work Space"), QStringLiteral("0/a"));
    area->setIcon(0, picture("Area.png"));
    auto* online =
        new CTreeListViewItem(area, QStringLiteral("1:Stage left"), QStringLiteral("1/a"), QStringLiteral("GR8x"));
    online->setIcon(0, picture("grx_syn.png"));
    online->setWeight(CTreeListViewItem::boldWeight);
    auto* lost =
        new CTreeListViewItem(area, QStringLiteral("0Ah:Stage right"), QStringLiteral("1/b"), QStringLiteral("GR8x"));
    lost->setIcon(0, picture("grx_dis.png"));
    lost->setTextColor(QColor(0, 0, 255));
    auto* amp = new CTreeListViewItem(online, QStringLiteral("Amp 2"), QStringLiteral("2/c"), QStringLiteral("Hy4"));
    amp->setIcon(0, picture("hy_err.png"));
    new CTreeListViewItem(&view, QStringLiteral("Unmatched Device"), QStringLiteral("4/n"));
    view.expandAll();
    view.setColumnWidth(0, 150);
    view.resize(360, 160);
    // The first paint widens the column for the bold label; the second shows it.
    view.grab();
    keep(view, "tree-list-view.png");

    for (bool hex : {false, true}) {
        CQuantityInputDlg dialog;
        dialog.setRange(10, QStringLiteral("1/32"), {}, 30, hex);
        keep(dialog, hex ? "add-range-hex.png" : "add-range.png");
        // The same with an entry refused and the reason under the boxes.
        dialog.show();
        dialog.m_quantSpnBox->setFocus();
        dialog.m_quantSpnBox->selectAll();
        QTest::keyClicks(dialog.m_quantSpnBox, QStringLiteral("9"));
        keep(dialog, hex ? "add-range-hex-refused.png" : "add-range-refused.png");
    }
}
