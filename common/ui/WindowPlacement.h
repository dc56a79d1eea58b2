#pragma once
// Where the program's top-level windows stand. A window's position, stored
// or given, is its frame's top-left corner, as QWidget::pos() and move()
// take it for a window; its size is the size of its contents. Wherever a
// window is placed, its whole frame, the title bar first, is kept inside the
// available area of the screen it is on, so that no window opens where it
// cannot be grabbed.
//
// GUI thread.

#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

namespace WindowPlacement {

// `frame` moved into `area`, its size kept. Along an axis on which it is
// larger than the area, its start stays where it is when it lies in the area
// and within reach (100 pixels from the right, 30 from the bottom), so
// that its title bar can be grabbed.
[[nodiscard]] QRect keepInside(const QRect& frame, const QRect& area);

// The rule of a stored position: the corner stays unless it lies out of
// reach of `monitor` (more than 30 pixels above its top or below its bottom,
// more than 100 pixels past its left or right edge), and then becomes the
// work area's top left, 30 pixels down. Right and bottom count exclusive.
[[nodiscard]] QPoint fitToScreen(const QPoint& corner, const QRect& monitor, const QRect& workArea);
// The same with the screen the corner is on (the primary screen when none
// is) and the primary screen's work area.
[[nodiscard]] QPoint fitToScreen(const QPoint& corner);

// The available area of the screen that holds the point, the primary
// screen's when none does; empty without a screen.
[[nodiscard]] QRect availableAreaAt(const QPoint& point);

// The window system's frame around the window's contents: the window's own
// once it has one, else that of another window shown with a frame, else
// none.
[[nodiscard]] QMargins frameMargins(const QWidget* window);

// The frame the window has, or will have once shown, with its frame's
// top-left corner at `corner`.
[[nodiscard]] QRect frameAt(const QWidget* window, const QPoint& corner);

// Moves the window's frame to `corner`, kept inside the available area.
void place(QWidget* window, const QPoint& corner);

// Places the window's frame centred over the frame of `over` (over the
// available area without one), kept inside the available area.
void placeCentred(QWidget* window, const QWidget* over);

// Gives the window a stored geometry: the contents' size, and the frame's
// position, kept inside the available area.
void setStoredGeometry(QWidget* window, const QRect& stored);
// What is stored of a window: its frame's position and its contents' size.
[[nodiscard]] QRect storedGeometry(const QWidget* window);

} // namespace WindowPlacement
