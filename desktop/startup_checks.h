#pragma once

#include <QString>

// What the program settles before Qt starts: the window system it shows its
// windows on, and the command line Qt is given.
namespace kelto::startup {

// The environment of the graphical session the program is started in.
struct Session {
    QString qtPlatform;     // QT_QPA_PLATFORM
    QString xDisplay;       // DISPLAY
    QString waylandDisplay; // WAYLAND_DISPLAY
};

// Where the program shows its windows.
enum class WindowSystem {
    Named,   // the platform that QT_QPA_PLATFORM names: the user's choice holds
    X11,     // Qt's X platform, "xcb"
    Wayland, // Qt's Wayland platform, "wayland"
    None,    // no graphical session: the program cannot start
};

// The choice for SESSION (a variable that is empty counts as not set). An X
// display is preferred even on a Wayland session, through XWayland: the
// program places its windows in the middle of the screen, which a Wayland
// client cannot do. For example {"", ":0", "wayland-0"} gives X11, and
// {"", "", "wayland-0"} gives Wayland.
WindowSystem ChooseWindowSystem(const Session &session);

// The session of this process, read from its environment.
Session CurrentSession();

// Chooses the window system for the current session and tells Qt (through
// QT_QPA_PLATFORM); call it before the application object is made. On X it
// also keeps Qt from drawing through shared memory (MIT-SHM): each window
// shown would then wait for a descriptor from the X server, for ever when
// the program has none left, where drawing through the connection needs
// none. Without
// a graphical session it prints one line saying so to standard error and
// returns false: the program then ends with status 1.
bool PrepareWindowSystem();

// Settles the locale before Qt starts, so that Qt has nothing to say about
// it: where the environment's locale (LANG unset, C, POSIX, or one of
// another character set such as de_DE ISO-8859-1) does not read text as
// UTF-8, its UTF-8 form (de_DE.UTF-8), or else C.UTF-8, is set for the
// characters alone (LC_CTYPE; LC_ALL where that is set) in the process's
// environment, which Qt reads; numbers, messages and the rest stay as they
// were. The program's texts are its own, whatever the locale.
void SettleLocale();

// How many file descriptors the program needs free as it starts on
// QT_QPA_PLATFORM (after PrepareWindowSystem): its reserve, Qt's and its
// libraries' wake-ups, the display's connection, the files read on the way,
// and one more for the session's message bus (DBUS_SESSION_BUS_ADDRESS).
// Measured: fewer, and the start fails on the way (GLib ends the program).
int DescriptorsToStart();

// Whether DescriptorsToStart() descriptors can be opened now; if not, it
// says so in one line on standard error ("kelto: too few file descriptors
// are free to start: 9 of the 14 needed (the limit is 12)") and the program
// ends with status 1. Called before anything of the program's or Qt's is
// opened.
bool EnoughDescriptorsToStart();

// While it lives (around the making of the application object), a window
// system that cannot be reached is said in one line on standard error, for
// example "kelto: cannot reach the X display named by DISPLAY (:9)", and
// the program ends with status 1, in place of Qt's abort with its advice to
// reinstall the program.
class UnreachableDisplaySaid {
public:
    UnreachableDisplaySaid();
    ~UnreachableDisplaySaid();
    UnreachableDisplaySaid(const UnreachableDisplaySaid &) = delete;
    UnreachableDisplaySaid &operator=(const UnreachableDisplaySaid &) = delete;
};

// The command line Qt is given: the program's name alone. The program takes
// no command line, so no argument changes what it does (Qt's own, such as
// -style or -platform, included); Qt's environment variables still work.
// The application object keeps a reference to count(): this object must
// outlive it.
class QtArguments {
public:
    QtArguments(int argc, char **argv);

    int &count() { return count_; }
    char **values() { return values_; }

private:
    int count_ = 1;
    char *values_[2];
};

} // namespace kelto::startup
