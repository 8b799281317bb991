#pragma once

// The few window operations the program is built on, on top of Qt: set up,
// show, close, disable without greying, give the focus, centre on first
// show, and the general error report at the event loop.

#include <QApplication>
#include <QFont>

#include <functional>
#include <stdexcept>

class QWidget;
class QString;

namespace kelto {

// The program's title, under which the window system lists it.
inline constexpr char ProgramTitle[] = "Kelto Application Generator";

// Raised when the focus is asked of a window that cannot take it.
class FocusError : public std::logic_error {
public:
    FocusError() : std::logic_error("Cannot focus a disabled or invisible window") {}
};

// The application object: sets the program's title, and reports an error that
// escapes an event handler instead of letting it cross Qt's event loop.
class KeltoApplication : public QApplication {
    Q_OBJECT
public:
    KeltoApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

namespace window {

// The window whose closing ends the program.
void SetMainWindow(QWidget *window);
QWidget *MainWindow();

// What every window of the program is given by its constructor: the object
// name, which is also its role, so that tools driving the program from
// outside tell its windows apart; the title; its fixed client size; and its
// font. A window whose title is never shown (one without a caption bar)
// takes the program's title, under which the window system lists it.
void SetUp(QWidget *window, const char *name, const QString &title, QSize size, const QFont &font);

// Makes the window visible, activates it and brings it to the top, without
// waiting for it. The first time, it is placed in the centre of the screen,
// its outer frame counted; after that it comes back where it was last. A
// window shown while the window that owns it is disabled is modal to it.
void Show(QWidget *window);

// Hides the window, which keeps everything in it for the next showing. On the
// main window: asks the event loop to stop once the events already queued
// are handled.
void Close(QWidget *window);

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

// Activates the window and gives the keyboard to its last focused control
// (the first in tab order the first time). Throws FocusError on a hidden or
// disabled window.
void GiveFocus(QWidget *window);

// Runs an event handler and hands an error it raises to the general error
// report, from the window the handler belongs to. Qt's own code does not pass
// exceptions on, so a handler that can fail is connected through this and no
// exception ever crosses Qt's frames.
void RunHandler(QWidget *from, const std::function<void()> &handler) noexcept;

// The general error report: a message box with the program's title as
// caption (its first 63 characters), wide enough to show all of it, a stop
// icon, one OK button and the message followed by a full stop; under it, when
// given, a line that says what failed. It belongs to the window `from` (the
// active window when null), stands in its middle and is modal to it. It does
// not wait.
void ReportError(QWidget *from, const QString &message, const QString &detail = QString());

// The fonts of the windows: the system font, 13 pixels high, and the dialog
// font of the Options dialog, 11 pixels high and bold.
QFont SystemFont();
QFont DialogFont();

} // namespace window
} // namespace kelto
