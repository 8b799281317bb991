#pragma once

// The program from its start to its end, as main() runs it.

#include <functional>

namespace kelto {

class Application;
class Platform;

// Runs the program on `application` and `platform`: settles the window
// system (without a graphical session it says so and returns 1), makes the
// application object with the program's title, ends the program on SIGTERM,
// SIGINT and SIGHUP, keeps descriptors in reserve for drawing windows, shows the
// splash with the other windows made once it is painted, and runs the event
// loop until the main window is closed; then destroys the windows and
// returns the loop's status, 0. `onceUp`, when given, runs from the event
// loop once the splash has been asked to show, as a user's first step would.
int RunProgram(int argc, char **argv, Application &application, Platform &platform,
               const std::function<void()> &onceUp = {});

} // namespace kelto
