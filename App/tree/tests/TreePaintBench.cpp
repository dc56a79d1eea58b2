// One repaint of the device tree's rows, as a discovery repaints them many
// times a second: a screen of device rows with their amplifiers, eight
// columns, painted by the tree's own delegate (its texts from kept layouts)
// and, as the baseline in the same run, by the style alone through a
// QStyledItemDelegate that styles the cells as the tree does. Run by hand (the
// test run only sees that it runs):
//
//   build/release/bin/app_tree_paint_bench
//
// Counter: ratio (the tree's own painting over the style's, per repaint).

#include "TreeListViewItem.h"
#include "StylePaintedCells.h"
#include "TreeViewTestSupport.h"

#include <BenchRuns.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>

#include <memory>

namespace {

constexpr int kColumns = 8;
constexpr int kDevices = 250;

// The discovery benchmark's tree window size; rows as a discovery leaves them.
std::unique_ptr<TestTreeView> deviceTree()
{
    auto view = std::make_unique<TestTreeView>(nullptr, nullptr);
    view->setColumnCount(kColumns);
    view->resize(662, 600);
    view->setIconSize(QSize(16, 16));
    QPixmap picture(16, 16);
    picture.fill(Qt::darkBlue);
    const QIcon icon(picture);
    for (int device = 1; device <= kDevices; ++device) {
        auto* row = new CTreeListViewItem(
            view.get(), QStringLiteral("%1:GR8x %1").arg(device),
            QStringLiteral("2/{%1-0000-4000-8000-000000000000}").arg(device, 8, 10, QLatin1Char('0')),
            QStringLiteral("192.168.0.%1").arg(device % 250 + 1), QStringLiteral("Offline"), QStringLiteral("V1.4.1"));
        row->setIcon(0, icon);
        for (int amp = 1; amp <= 2; ++amp) {
            auto* child = new CTreeListViewItem(row, QStringLiteral("%1:Amp %1").arg(amp),
                                                QStringLiteral("3/%1").arg(amp), QString(), QStringLiteral("Ready"));
            child->setIcon(0, icon);
        }
    }
    view->expandAll();
    for (int column = 0; column < kColumns; ++column)
        view->setColumnWidth(column, 90);
    view->setColumnWidth(0, 150);
    return view;
}

void treeRepaint(benchmark::State& state)
{
    const std::unique_ptr<TestTreeView> view = deviceTree();
    QAbstractItemDelegate* own = view->itemDelegate();
    StylePaintedCells style(own, nullptr);
    QWidget* rows = view->viewport();
    const auto timeRepaints = [&](QAbstractItemDelegate* delegate) {
        view->setItemDelegate(delegate);
        QCoreApplication::processEvents();
        rows->grab();
        QElapsedTimer clock;
        clock.start();
        constexpr int repaints = 20;
        for (int i = 0; i < repaints; ++i)
            rows->grab();
        return double(clock.nsecsElapsed()) / 1e6 / repaints;
    };
    double ownMs = 0;
    double styleMs = 0;
    for (auto _ : state) {
        styleMs = timeRepaints(&style);
        ownMs = timeRepaints(own);
        state.SetIterationTime(ownMs / 1000.0);
    }
    view->setItemDelegate(own);
    state.counters["own_ms"] = ownMs;
    state.counters["style_ms"] = styleMs;
    state.counters["ratio"] = ownMs / styleMs;
}

BENCHMARK(treeRepaint)->Iterations(benchRuns::iterations(5))->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
