#pragma once

// What the program says on the accessibility bus (AT-SPI) beside what Qt's
// own bridge says, where a screen reader would otherwise keep a wrong view
// of a control:
// - a control that comes up or goes says that it is visible or not, beside
//   Qt's "showing": a screen reader that met a window while it was hidden
//   keeps it as not visible, and reviews nothing of it, until told;
// - a control's change of whether it takes the keyboard or can be edited,
//   of which Qt tells nothing;
// - a new name or description (QWidget::setAccessibleDescription) comes
//   with its text, which a screen reader keeps, and speaks at once for the
//   control it follows: Qt sends a reference to the control in its place,
//   so that a screen reader keeps the old text and says nothing.

#include <functional>

class QObject;

namespace kelto::accessible {

// Makes the program say the above from now on. Later calls do nothing.
void TellBeyondQt();

// Runs `change`, which moves the control's caret and selection as the
// keyboard comes to it, without telling of that move on its own: the focus
// event that follows tells of the field with its selection, and a screen
// reader told of both reads the selected text twice.
void SelectQuietly(QObject *control, const std::function<void()> &change);

} // namespace kelto::accessible
