#pragma once

// Where the program's windows stand on the screen: each centred by its outer
// frame, the window manager's frame counted where it is known.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

class QScreen;
class QWidget;

namespace kelto::placement {

// The screen the window is on, or the primary screen.
QScreen *ScreenOf(const QWidget *window);

// Where the outer frame of the given size stands centred over the area
// (half the difference, rounded down), yet wholly on the screen where it
// fits, and at the screen's left or top edge where it does not. Centred over
// the screen itself, this places every window on its first showing.
QPoint CentredOver(const QRect &area, QSize outer, const QRect &screen);

// Moves the window, not shown yet, so that its outer frame stands at
// `frameTopLeft`.
void MoveFrameTo(QWidget *window, QPoint frameTopLeft, const QMargins &frame);

// Once the window is mapped, looks at the outer frame the window manager
// really put around it, which may differ from the one it said it would, and
// where that frame does not stand at `centred(its size)`, moves the window
// there at once, and once only. A frame seen centred that is then moved
// with its size unchanged was moved by the user, and is left where it is.
void CentreOnceMapped(QWidget *window, std::function<QPoint(QSize)> centred);

// Where the window's outer frame stands: as the window system has it where
// it is mapped, else as Qt knows it.
QRect OuterFrameOf(QWidget *window);

// Puts a window not shown yet where its first showing puts it when the
// window manager names no frame for it (or there is no window manager), so
// that this showing moves nothing: a move at the showing itself makes Qt
// measure the window's frame anew with the X server, three waits on it.
// What the window manager supports is read then too, for that showing's
// question about the frame (window_manager::LearnManagerSupport).
void PlaceAhead(QWidget *window);

// Shows the window. The first time, it is placed in the centre of its
// screen, its outer frame counted; after that it comes back where it was
// last.
void ShowInPlace(QWidget *window);

} // namespace kelto::placement
