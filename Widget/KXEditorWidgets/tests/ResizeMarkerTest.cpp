#include "ResizeMarker.h"
#include "ShapeFixtures.h"

#include <gtest/gtest.h>

#include <QMouseEvent>

namespace {

// A frame at (100, 50), 60 x 20, with its own marker beside it.
struct MarkedTarget {
    std::unique_ptr<QWidget> form;
    QWidget* target = nullptr;
    KXEResizeMarker* marker = nullptr;
    QList<std::pair<QRect, QRect>> ends;
    int gridQuestions = 0;
    QPoint answer{1, 1};

    MarkedTarget()
    {
        form = loadShapeForm(formElement("KXEColorFrame", "frame", QRect(100, 50, 60, 20)));
        target = form ? form->findChild<QWidget*>("frame") : nullptr;
        if (!target)
            return;
        marker = new KXEResizeMarker(form.get(), "router1", target);
        QObject::connect(marker, &KXEResizeMarker::getGridValue, [this](QPoint& p) {
            ++gridQuestions;
            p = answer;
        });
        QObject::connect(marker, &KXEResizeMarker::resizeEnd, [this](QRect oldRect, QRect newRect) {
            ends.append({oldRect, newRect});
        });
        form->show();
        marker->show();
    }
};

void sendMarkerMouse(QWidget* w, QEvent::Type type, const QPoint& at, Qt::KeyboardModifiers modifiers = {})
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, modifiers);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

TEST(ResizeMarker, StandsAroundItsTargetWithEightHandles)
{
    MarkedTarget t;
    ASSERT_NE(t.marker, nullptr);
    EXPECT_EQ(t.marker->objectName(), "KXEResizeMarker_router1");
    EXPECT_EQ(t.marker->parentWidget(), t.form.get());
    EXPECT_EQ(t.marker->geometry(), QRect(97, 47, 67, 27));
    const struct {
        QPoint point;
        int handle;
    } cases[] = {
        {{59, 10}, 4}, {{0, 0}, 0},  {{6, 6}, 0},   {{7, 7}, -1},  {{29, 0}, 1},   {{65, 6}, 2},
        {{3, 12}, 3},  {{0, 19}, 5}, {{32, 25}, 6}, {{65, 25}, 7}, {{30, 13}, -1}, {{66, 26}, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(t.marker->handleAt(c.point), c.handle) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(t.marker->mask().contains(c.point), c.handle >= 0) << c.point.x() << "," << c.point.y();
    }
    // It follows the target when its owner asks.
    t.target->setGeometry(10, 20, 30, 40);
    t.marker->followTarget();
    EXPECT_EQ(t.marker->geometry(), QRect(7, 17, 37, 47));
    EXPECT_EQ(t.marker->handleAt({29, 19}), 4);
}

TEST(ResizeMarker, SnapPointUsesTheSharedGridInTheParentsCoordinates)
{
    MarkedTarget t;
    ASSERT_NE(t.marker, nullptr);
    t.target->setGeometry(13, 20, 40, 30);
    sharedGridStep() = QPoint(10, 4);
    const struct {
        QPoint in;
        QPoint out;
    } cases[] = {
        {{24, 5}, {27, 4}}, {{-3, -1}, {0, 0}}, {{41, 31}, {40, 30}}, {{40, 30}, {37, 32}}, {{1, 1}, {-3, 0}},
    };
    for (const auto& c : cases) {
        QPoint out(-99, -99);
        t.marker->snapPoint(c.in.x(), c.in.y(), out);
        EXPECT_EQ(out, c.out) << c.in.x() << "," << c.in.y();
    }
    // A grid step of 0 leaves that axis where it is.
    sharedGridStep() = QPoint(0, 4);
    QPoint out;
    t.marker->snapPoint(24, 5, out);
    EXPECT_EQ(out.x(), 24);
    sharedGridStep() = QPoint(1, 1);
}

TEST(ResizeMarker, DragResizesOnTheGridAndReportsTheEnd)
{
    MarkedTarget t;
    ASSERT_NE(t.marker, nullptr);
    t.answer = QPoint(5, 5);
    // Off every handle: nothing moves, nothing is reported.
    sendMarkerMouse(t.marker, QEvent::MouseButtonPress, {30, 13});
    EXPECT_EQ(t.marker->handle(), -1);
    sendMarkerMouse(t.marker, QEvent::MouseMove, {50, 30});
    sendMarkerMouse(t.marker, QEvent::MouseButtonRelease, {50, 30});
    EXPECT_EQ(t.target->geometry(), QRect(100, 50, 60, 20));
    EXPECT_TRUE(t.ends.isEmpty());

    // The bottom-right handle: the right and bottom edges snap to 5.
    sendMarkerMouse(t.marker, QEvent::MouseButtonPress, {62, 22});
    EXPECT_EQ(t.gridQuestions, 2);
    EXPECT_EQ(sharedGridStep(), QPoint(5, 5));
    EXPECT_EQ(t.marker->handle(), 7);
    sendMarkerMouse(t.marker, QEvent::MouseMove, {81, 38});
    EXPECT_EQ(t.target->geometry(), QRect(100, 50, 80, 35));
    sendMarkerMouse(t.marker, QEvent::MouseButtonRelease, {81, 38});
    ASSERT_EQ(t.ends.size(), 1);
    EXPECT_EQ(t.ends.at(0), std::make_pair(QRect(100, 50, 60, 20), QRect(100, 50, 80, 35)));
    EXPECT_EQ(t.marker->handle(), -1);
    sharedGridStep() = QPoint(1, 1);
}

TEST(ResizeMarker, RouterSizesMoveInHalfStepsOfTheMinimum)
{
    const QSize minimum(40, 30);
    const QSize maximum(2000, 2000);
    // One drag with the bottom-right handle: each result is the next move's
    // last geometry.
    const struct {
        QSize requested;
        QSize result;
    } drag[] = {
        {{59, 44}, {40, 30}}, {{60, 45}, {60, 45}},  {{50, 35}, {60, 45}},
        {{50, 29}, {40, 30}}, {{130, 31}, {40, 30}}, {{130, 120}, {120, 90}},
    };
    QRect last(0, 0, 40, 30);
    for (const auto& step : drag) {
        SCOPED_TRACE(step.requested.width());
        last = KXERouterResizeMarker::quantizeSize(QRect(last.topLeft(), step.requested), last, 7, minimum, maximum);
        EXPECT_EQ(last, QRect(QPoint(0, 0), step.result));
    }
    // The bottom centre grows both ways, about the centre across.
    EXPECT_EQ(
        KXERouterResizeMarker::quantizeSize(QRect(100, 100, 60, 60), QRect(100, 100, 60, 45), 6, minimum, maximum),
        QRect(90, 100, 80, 60));
    // The top-left corner keeps the bottom-right one.
    EXPECT_EQ(KXERouterResizeMarker::quantizeSize(QRect(80, 85, 80, 60), QRect(100, 100, 60, 45), 0, minimum, maximum),
              QRect(80, 85, 80, 60));
    // A matrix without a size of its own still gets an answer.
    const QRect none =
        KXERouterResizeMarker::quantizeSize(QRect(0, 0, 50, 40), QRect(0, 0, 0, 0), 7, QSize(0, 0), maximum);
    EXPECT_EQ(none, QRect(0, 0, 40, 40));
    EXPECT_EQ(KXERouterResizeMarker::quantizeSize(QRect(0, 0, 10, 10), QRect(0, 0, 1, 1), 4, QSize(1, 1), maximum),
              QRect(0, -4, 10, 10));
}
