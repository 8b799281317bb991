#pragma once

// What Qt does not tell an X window manager, asked of the X server directly.
// Qt tells the window manager that a dialog is modal and whom it belongs to,
// but not that it stays out of the task list, and it learns the size of a
// window's frame only once the window is up. On any other platform, or with
// no window manager, nothing is done and nothing is known.

#include <QMargins>
#include <QRect>

#include <functional>
#include <optional>

class QWidget;

namespace kelto::window_manager {

// Keeps a window out of task lists and Alt+Tab, where the form that owns it
// stands for the program. The window manager drops the state each time the
// window is hidden, so it is set before every showing; Qt adds its own
// states (modal) to it when it shows the window.
void KeepOutOfTaskList(QWidget *window);

// The frame the window manager says it will put around the window, asked of
// it before the window is shown, in the window's own pixels. None for a
// window without a caption; not known on another platform, with no window
// manager or one that does not answer. Only a first guess: a manager may
// answer one frame and draw another.
std::optional<QMargins> FrameExtents(QWidget *window);

// Reads now, ahead of the first showing that would wait for it, whether
// the window manager tells frames at all; kept until the manager changes
// (FrameExtents then asks nothing of the X server where none does).
void LearnManagerSupport();

// Where a mapped window really stands on the screen, in the window's own
// pixels: its client area as the X server has it, and its outer frame, with
// the frame the window manager has set on it (_NET_FRAME_EXTENTS) or, where
// it sets none, the window it has put the window into.
struct Placed {
    QRect client;
    QRect outer;
};

// Not known on another platform, while the window is not mapped, or before
// the window manager has put its frame around it.
std::optional<Placed> WhereMapped(QWidget *window);

// Calls `look` each time the window manager may have changed the window's
// frame: once it maps the window, puts it into a frame, moves it, or sets the
// frame's size on it; each call comes once the program has handled the event. The
// watch ends when `look` returns true, when the window is hidden, or two
// seconds after it was asked for. On another platform nothing is watched,
// and it returns false.
bool WatchFrame(QWidget *window, std::function<bool()> look);

// Keeps the keys typed after a dialog closes for `window`, which the
// keyboard goes back to. Under XWayland the compositor hands the keyboard
// on by itself, and some take their time: weston keeps it on the closed
// dialog for a second (while XWayland still holds the dialog's surface),
// and the keys typed then reach the X server but no window. So under
// XWayland the X keyboard is held for `window` from now until the
// compositor gives `window` the keyboard, activates any other window, the
// window is hidden, or three seconds have passed, whichever comes first.
// Elsewhere (an X server of its own, another platform) nothing is done:
// the window manager gives the keyboard back at once.
void HoldKeysFor(QWidget *window);

// Sends the X server every request the program has made so far, without
// waiting for an answer; on another platform nothing is done.
void SendRequests();

} // namespace kelto::window_manager
