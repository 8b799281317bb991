#pragma once

// How a window of the program keeps the user from its owner while it is up:
// the owner is disabled by hand, and each window shown while it is disabled
// is modal to it, as the window system is told.

class QWidget;

namespace kelto::window {

// A disabled window stays visible and its controls are not greyed, but it
// takes no mouse or keyboard input while the windows shown after it are up:
// each is modal to it, as the window system is told, and stays above it.
// Enable ends that for the windows shown from then on.
void Disable(QWidget *window);
void Enable(QWidget *window);
bool IsDisabled(const QWidget *window);

// The window shown modal to `window` that the user has to answer first (the
// newest, such as an error box over a dialog), or null when there is none.
QWidget *BlockingWindow(const QWidget *window);

// Before a window that belongs to another is shown: modal to its owner while
// the owner is disabled, and out of the task list, where the owner stands
// for the program. A window that belongs to none, or is up already, is left
// as it is.
void SetModalityBeforeShowing(QWidget *window);

} // namespace kelto::window
