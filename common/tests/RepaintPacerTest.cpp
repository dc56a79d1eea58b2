// Paced repaints: a burst of changes paints about once an interval and ends
// on screen as an unpaced widget does; a lone change, input, a scroll, a
// resize and a grab are never held back.
#include "RepaintPacer.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
    int paints = 0;
};

// What the window shows on screen: the offscreen platform hands out its
// backing store, not a fresh rendering as QWidget::grab does.
QImage onScreen(QWidget& widget)
{
    QWidget* window = widget.window();
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// A sorted list inside a window, as the program's lists are.
struct ListWindow {
    std::unique_ptr<QWidget> frame = std::make_unique<QWidget>();
    QTreeWidget* list = new QTreeWidget(frame.get());
    QTreeWidget& operator*() const { return *list; }
    QTreeWidget* operator->() const { return list; }
    [[nodiscard]] QTreeWidget* get() const { return list; }
};

ListWindow sortedList()
{
    ListWindow window;
    QTreeWidget* list = window.list;
    list->setColumnCount(2);
    list->setSortingEnabled(true);
    list->sortByColumn(0, Qt::AscendingOrder);
    list->setGeometry(10, 10, 300, 240);
    window.frame->resize(320, 260);
    window.frame->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.frame.get()));
    return window;
}

// Rows that each come above the ones before, as a sorted insert moves the
// rows below it.
void addRow(QTreeWidget& list, int number)
{
    new QTreeWidgetItem(&list, {QStringLiteral("Device %1").arg(1000 - number, 4, 10, QLatin1Char('0')),
                                QStringLiteral("%1").arg(number)});
}

void settle(RepaintPacer& pacer)
{
    if (auto* release = pacer.findChild<QTimer*>(QStringLiteral("release")); release && release->isActive())
        fireTimer(release);
    QCoreApplication::processEvents();
}

// A change right after a paint: the pacer holds.
void changeAfterPaint(QTreeWidget& list, RepaintPacer& pacer, int number)
{
    list.viewport()->repaint();
    addRow(list, number);
    ASSERT_TRUE(pacer.holding());
}

TEST(RepaintPacer, BurstPaintsOnceAnIntervalAndEndsAsAnUnpacedList)
{
    auto paced = sortedList();
    auto plain = sortedList();
    RepaintPacer* pacer = RepaintPacer::paceView(paced.get());
    PaintCounter counter(paced->viewport());

    constexpr int rows = 300;
    QElapsedTimer clock;
    clock.start();
    for (int number = 0; number < rows; ++number) {
        addRow(*paced, number);
        addRow(*plain, number);
        QCoreApplication::processEvents();
    }
    const qint64 took = clock.elapsed();
    // One paint per interval begun, the first change's at once.
    EXPECT_LE(counter.paints, took / RepaintPacer::defaultIntervalMs + 2) << took << " ms";
    // A loaded machine may stretch the burst to an interval a row, where
    // pacing has nothing left to save: the count is held to a quarter of
    // the rows only for a burst that came faster than that.
    if (took < rows * RepaintPacer::defaultIntervalMs / 8)
        EXPECT_LT(counter.paints, rows / 4) << took << " ms";

    // Held rows are still there for a picture taken meanwhile.
    if (pacer->holding())
        EXPECT_EQ(paced->viewport()->grab().toImage(), plain->viewport()->grab().toImage());
    settle(*pacer);
    EXPECT_FALSE(pacer->holding());
    EXPECT_EQ(onScreen(*paced), onScreen(*plain));
}

TEST(RepaintPacer, ChangeAfterAQuietIntervalPaintsAtOnce)
{
    constexpr int intervalMs = 20;
    auto list = sortedList();
    RepaintPacer* pacer = RepaintPacer::paceView(list.get(), intervalMs);
    PaintCounter counter(list->viewport());
    list->viewport()->repaint();
    QTest::qWait(intervalMs + 10);
    const int before = counter.paints;
    addRow(*list, 1);
    EXPECT_FALSE(pacer->holding());
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > before; }, 1000));
    // The same change soon after that paint is held.
    addRow(*list, 2);
    EXPECT_TRUE(pacer->holding());
}

TEST(RepaintPacer, InputScrollSelectionAndResizeShowTheHeldRowsAtOnce)
{
    struct Case {
        const char* name;
        std::function<void(QTreeWidget&)> act;
    };
    const Case cases[] = {
        {"click",
         [](QTreeWidget& list) {
             QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, {5, 5});
         }},
        {"key", [](QTreeWidget& list) { QTest::keyClick(&list, Qt::Key_Down); }},
        {"scroll", [](QTreeWidget& list) { list.verticalScrollBar()->setValue(3); }},
        {"selection", [](QTreeWidget& list) { list.topLevelItem(2)->setSelected(true); }},
        {"resize",
         [](QTreeWidget& list) {
             const QSize rows = list.viewport()->size();
             list.resize(290, 230);
             EXPECT_TRUE(QTest::qWaitFor([&] { return list.viewport()->size() != rows; }, 1000));
         }},
        {"click on a row's button",
         [](QTreeWidget& list) {
             auto* button = new QPushButton(QStringLiteral("Identify"));
             list.setItemWidget(list.topLevelItem(0), 1, button);
             QCoreApplication::processEvents();
             list.viewport()->repaint();
             addRow(list, 99);
             QTest::mouseClick(button, Qt::LeftButton);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto list = sortedList();
        RepaintPacer* pacer = RepaintPacer::paceView(list.get());
        for (int number = 0; number < 30; ++number)
            addRow(*list, number);
        QCoreApplication::processEvents();
        changeAfterPaint(*list, *pacer, 40);
        test.act(*list);
        EXPECT_FALSE(pacer->holding());
        QCoreApplication::processEvents();
        const QImage shown = onScreen(*list);
        list->viewport()->repaint();
        EXPECT_EQ(shown, onScreen(*list));
    }
}

TEST(RepaintPacer, ProgressBarShowsItsLastValueAsAnUnpacedBar)
{
    QWidget window;
    window.resize(220, 70);
    auto* paced = new QProgressBar(&window);
    auto* plain = new QProgressBar(&window);
    for (QProgressBar* bar : {paced, plain}) {
        bar->setRange(0, 1000);
        bar->resize(200, 24);
    }
    plain->move(0, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    RepaintPacer* pacer = RepaintPacer::paceProgress(paced);
    PaintCounter counter(paced);
    QElapsedTimer clock;
    clock.start();
    for (int value = 1; value <= 1000; ++value) {
        paced->setValue(value);
        plain->setValue(value);
        QCoreApplication::processEvents();
    }
    EXPECT_LE(counter.paints, clock.elapsed() / RepaintPacer::defaultIntervalMs + 2);
    settle(*pacer);
    const QImage shown = onScreen(window);
    EXPECT_EQ(shown.copy(paced->geometry()), shown.copy(plain->geometry()));
}

TEST(RepaintPacer, LeavesUpdatesAsItFoundThem)
{
    auto list = sortedList();
    {
        RepaintPacer* pacer = RepaintPacer::paceView(list.get());
        changeAfterPaint(*list, *pacer, 1);
        delete pacer;
    }
    EXPECT_TRUE(list->viewport()->updatesEnabled());

    // Updates someone else turned off stay theirs.
    list = sortedList();
    RepaintPacer* pacer = RepaintPacer::paceView(list.get());
    list->viewport()->repaint();
    list->setUpdatesEnabled(false);
    addRow(*list, 2);
    EXPECT_FALSE(pacer->holding());
    pacer->flush();
    EXPECT_FALSE(list->updatesEnabled());

    // A window drops what it has to repaint while its updates are off.
    QTreeWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    pacer = RepaintPacer::paceView(&window);
    window.viewport()->repaint();
    addRow(window, 3);
    EXPECT_FALSE(pacer->holding());
}

} // namespace
