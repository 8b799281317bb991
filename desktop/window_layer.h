#pragma once

// The few window operations the program is built on, on top of Qt: set up,
// show, close, give the focus, and the fonts.

#include <QFont>
#include <QSize>

#include <functional>

#include <stdexcept>

class QWidget;
class QString;

namespace kelto {

// Raised when the focus is asked of a window that cannot take it.
class FocusError : public std::logic_error {
public:
    FocusError() : std::logic_error("Cannot focus a disabled or invisible window") {}
};

namespace window {

// The window whose closing ends the program.
void SetMainWindow(QWidget *window);
QWidget *MainWindow();

// What every window of the program is given by its constructor: the object
// name, which is also its role, so that tools driving the program from
// outside tell its windows apart; the title; its fixed client size; and its
// font. A window whose title is never shown (one without a caption bar)
// takes the program's title, under which the window system lists it. From
// the first call on, no window of the program stays minimised: none has a
// minimise box, and one that a window manager minimises all the same comes
// back at once.
void SetUp(QWidget *window, const char *name, const QString &title, QSize size, const QFont &font);

// Makes the window visible, activates it and brings it to the top, without
// waiting for it. The first time, it is placed in the centre of the screen,
// its outer frame counted; after that it comes back where it was last
// (window_placement.h). A window shown while the window that owns it is
// disabled is modal to it.
void Show(QWidget *window);

// Whether a window shown now can be drawn. On Wayland it needs file
// descriptors (spare_descriptor.h), and without them Qt's Wayland client
// ends the program or crashes; this asks for as many as the reserve holds
// (spare_descriptor.h), given up from the reserve where they are not to be
// had otherwise.
// On X it needs none: always true.
bool CanDrawNewWindow();

// Runs `show`, which shows the window, now if it can be drawn. Otherwise
// says on standard error "kelto: ", `said` (what cannot be shown yet) and
// the reason, and runs it as soon as the window can be drawn (asked again
// four times a second); only the last such call for a window waits, and
// none once the window goes. Nothing the user entered is lost meanwhile.
void ShowOnceDrawable(QWidget *window, const QString &said, std::function<void()> show);

// Hides the window, which keeps everything in it for the next showing. On the
// main window: asks the event loop to stop once the events already queued
// are handled.
void Close(QWidget *window);

// Activates the window and gives the keyboard to its last focused control
// (the first in tab order the first time). Throws FocusError on a hidden or
// disabled window.
void GiveFocus(QWidget *window);

// Runs `then` once, after the window's first paint has reached the screen:
// queued from the paint event, it runs once the whole window is drawn and
// handed to the window system. A call still waiting when the window goes is
// dropped with it.
void OnceDrawn(QWidget *window, std::function<void()> then);

// Draws the window and everything in it once, off the screen, into memory
// that is given back to the system as soon as it is drawn (none of it is
// kept by the allocator): what a first showing would otherwise load (the
// letters of its texts, its pictures, the style's pieces) is then loaded
// and kept in Qt's caches.
void DrawOffScreen(QWidget *window);

// Activates the window that the keyboard goes back to once the window over
// it has closed. Where the compositor hands the keyboard on only later
// (XWayland), the keys typed in between are kept for it, not lost.
void GiveKeyboardBack(QWidget *window);

// The fonts of the windows: the system font, 13 pixels high, and the dialog
// font of the Options dialog, 11 pixels high and bold.
// Draws every window with the one style its fixed places and sizes are made
// for, Fusion, in the program's own colours (Fusion's light ones), whatever
// the desktop sets (a platform theme and its dark colours,
// QT_STYLE_OVERRIDE): another style would cut texts, add scroll arrows and
// move controls off their places, and a dark palette would draw the dialogs'
// black texts on dark grey. Called once the
// application object is made, before the first window.
void UseFixedStyle();

QFont SystemFont();
QFont DialogFont();

} // namespace window
} // namespace kelto
