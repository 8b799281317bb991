#pragma once

// The program's general error report: a message box over the window the
// error came from.

#include <QString>

class QWidget;

namespace kelto::window {

// A message box with the program's title as caption (its first 63
// characters), wide enough to show all of it, a stop icon, one OK button and
// the message followed by a full stop; under it, when given, a line that
// says what failed. It belongs to the window `from` (the active window when
// null), stands in its middle and is modal to it. It does not wait. It is
// drawn even when the error was that no file descriptor was left: the one
// kept in reserve (spare_descriptor) is given up for it while it is up.
void ReportError(QWidget *from, const QString &message, const QString &detail = QString());

// Makes ready, once, what a report over the window `owner` needs from Qt
// that it would otherwise load while the box is made: its fonts with every
// character of its texts, its stop icon, its style. A report then needs no
// file and little new memory, so that one over a save that failed for want
// of memory is still shown. The box made for this is never shown and goes
// with its owner.
void PrepareErrorReport(QWidget *owner);

} // namespace kelto::window
