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

// The program's main window is a strip along the top of the screen whose
// menus and buttons no other window may cover as it opens. The mark is the
// window's own (a dynamic property), so that every library of the process
// finds the same strip without sharing a variable.
void markAsStrip(QWidget* strip);
// The marked strip that is on show, else null.
[[nodiscard]] QWidget* shownStrip();
// Where a window without a stored place may open: the available area below
// the frame of `strip` (with a small gap), the whole available area without
// one.
[[nodiscard]] QRect areaClearOf(const QWidget* strip);
// Places a window that has no stored place: its frame below the strip's
// frame, centred on it across and kept inside the area below it (its title
// bar at that area's top when it is taller), so that it never covers the
// strip. Without a strip, centred on the available area.
void placeClearOf(QWidget* window, const QWidget* strip);

// Places a dialog that has no place of its own: centred on the window it
// belongs to (its parent's window; the strip when it has none), then moved
// down into the area below the strip wherever it would cover the strip.
void placeDialogClearOf(QWidget* dialog, const QWidget* strip);
// From now on every dialog of the application that opens without a place of
// its own, while a strip is shown, is placed by placeDialogClearOf the moment
// it is shown; once placed it keeps its place. Installs itself once, however
// often it is called.
void placeDialogsClearOfStrip();

// Gives the window a stored geometry: the contents' size, and the frame's
// position, kept inside the available area.
void setStoredGeometry(QWidget* window, const QRect& stored);
// What is stored of a window: its frame's position and its contents' size.
[[nodiscard]] QRect storedGeometry(const QWidget* window);

} // namespace WindowPlacement
