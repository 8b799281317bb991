#pragma once

// The program from its start to its end, as main() runs it.

#include <functional>

namespace kelto {

class Application;
class Platform;

// Runs the program on `application` and `platform`: first makes a write to
// a standard error nobody reads a failed write, not the end of the program;
// settles the locale and the window system (without a graphical session,
// or with too few file descriptors free to start, it says so in one line
// and returns 1), makes the
// application object with the program's title, ends the program on SIGTERM,
// SIGINT and SIGHUP, keeps descriptors in reserve for drawing windows, shows the
// splash with the other windows made once it is painted, and runs the event
// loop until the main window is closed; then destroys the windows and
// returns the loop's status, 0. `onceUp`, when given, runs from the event
// loop once the splash has been asked to show, as a user's first step would.
int RunProgram(int argc, char **argv, Application &application, Platform &platform,
               const std::function<void()> &onceUp = {});

} // namespace kelto
