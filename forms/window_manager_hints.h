#pragma once

// What Qt does not tell an X window manager, asked of the X server directly.
// Qt tells the window manager that a dialog is modal and whom it belongs to,
// but not that it stays out of the task list, and it learns the size of a
// window's frame only once the window is up. On any other platform, or with
// no window manager, nothing is done and nothing is known.

#include <QMargins>

#include <optional>

class QWidget;

namespace kelto::window_manager {

// Keeps a window out of task lists and Alt+Tab, where the form that owns it
// stands for the program. The window manager drops the state each time the
// window is hidden, so it is set before every showing; Qt adds its own
// states (modal) to it when it shows the window.
void KeepOutOfTaskList(QWidget *window);

// The frame the window manager will put around the window, asked of it
// before the window is shown. None for a window without a caption; not known
// on another platform, with no window manager or one that does not answer.
std::optional<QMargins> FrameExtents(QWidget *window);

} // namespace kelto::window_manager
