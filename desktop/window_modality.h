#pragma once

// How a window of the program keeps the user from its owner while it is up:
// the owner is marked as blocked, and each window shown while it is so is
// modal to it, as the window system is told.

class QWidget;

namespace kelto::window {

// A window blocked behind dialogs stays visible and its controls are not
// greyed, but it takes no mouse or keyboard input while the windows shown
// after this call are up: each is modal to it, as the window system is
// told, and stays above it. Unblocking ends that for the windows shown from
// then on.
void BlockBehindDialogs(QWidget *window);
void UnblockBehindDialogs(QWidget *window);
bool BlockedBehindDialogs(const QWidget *window);

// The window shown modal to `window` that the user has to answer first (the
// newest, such as an error box over a dialog), or null when there is none.
QWidget *BlockingWindow(const QWidget *window);

// Before a window that belongs to another is shown: modal to its owner while
// the owner is blocked behind dialogs, and out of the task list, where the owner stands
// for the program. A window that belongs to none, or is up already, is left
// as it is.
void SetModalityBeforeShowing(QWidget *window);

} // namespace kelto::window
