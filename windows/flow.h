#pragma once

// The program's five Win32 windows and the steps that move the user between
// them, as the layouts state them.

#include "layouts/flow.h"
#include "window_kit.h"

#include <memory>

namespace kelto {

class Application;
class Platform;

namespace win {
class TApp_Form;
class TMain_Form;
class TOptions_Form;
class TSave_Form;
class TInfo_Form;

// The program-wide windows, set while a Windows object lives.
extern TApp_Form *App_Form;
extern TMain_Form *Main_Form;
extern TOptions_Form *Options_Form;
extern TSave_Form *Save_Form;
extern TInfo_Form *Info_Form;

// Owns the hidden program window that carries the program's title and the
// five windows, made hidden in their fixed order; destroys them, hidden,
// newest first. At most one lives at a time.
class Windows {
public:
    // All five windows at once, or the splash alone, with the four others
    // made once it has been painted (or at the first event that needs them).
    enum class Making { All, SplashFirst };

    Windows(Application &application, Platform &platform, Making making = Making::All);
    ~Windows();
    Windows(const Windows &) = delete;
    Windows &operator=(const Windows &) = delete;

    // Shows the splash, the main window.
    void ShowSplash();
    // Whether the splash has been closed: the program is to end.
    static bool Ended();

    // Makes the four windows after the splash, in their order, unless made.
    static void FinishStartUp();

private:
    void MakeOthers();

    Application &application_;
    Platform &platform_;
    HWND programWindow_ = nullptr;
    std::unique_ptr<TApp_Form> app_;
    std::unique_ptr<TMain_Form> main_;
    std::unique_ptr<TOptions_Form> options_;
    std::unique_ptr<TSave_Form> save_;
    std::unique_ptr<TInfo_Form> info_;
};

// Takes the steps of the event, in order.
void Raise(layout::flow::Event event);

// Handles one message of the event loop: Ctrl+Q on the applicant form, the
// dialogs' keys, or the message's own window.
void HandleMessage(MSG &message);

// Runs the event loop until the splash is closed; the exit code.
int RunEventLoop();

} // namespace win
} // namespace kelto
