#pragma once

// The program's five windows and the steps that move the user between them.

#include <memory>

namespace kelto {

class Application;
class Platform;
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

// Owns the five windows, made hidden in a fixed order with App_Form as the
// main window; destroys them, hidden, newest first. At most one lives at a
// time.
class Windows {
public:
    // All five windows at once, or the splash alone with the four others
    // left to ShowSplash (or to a click on the splash, if that comes first).
    enum class Making { All, SplashFirst };

    Windows(Application &application, Platform &platform, Making making = Making::All);
    ~Windows();
    Windows(const Windows &) = delete;
    Windows &operator=(const Windows &) = delete;

    // Shows the splash. Once it has been painted the first time, the program
    // takes its fonts and its icon and the four other windows are made:
    // nothing else keeps the splash from the screen.
    void ShowSplash();

    // The program's fonts and icon and the applicant form, then, as a step of
    // its own, the three dialogs in their fixed order; does nothing the
    // second time.
    void FinishStartUp();

    // Shows the applicant form, made first if need be; the dialogs not made
    // yet are made once it is on the screen, so that the user's first click
    // is answered before them.
    void ShowForm();

    // The three dialogs, after the applicant form; does nothing once they
    // are made.
    void MakeDialogs();

private:
    void MakeOthers();
    void MakeForm();

    Application &application_;
    Platform &platform_;
    bool finished_ = false;
    bool formAwaited_ = false; // the dialogs wait for the form's first paint
    std::unique_ptr<TApp_Form> app_;
    std::unique_ptr<TMain_Form> main_;
    std::unique_ptr<TOptions_Form> options_;
    std::unique_ptr<TSave_Form> save_;
    std::unique_ptr<TInfo_Form> info_;
};

// The window flow. Each is raised by a control of one window.
void SplashClicked();         // the splash picture
void OptionsRequested();      // the applicant form's "&Options"
void OptionsConfirmed();      // the Options dialog's OK, after the commit
void CloseRequested();        // the applicant form's "Close Mivrel"
void ApplicationSaved();      // "&Save", once the file is written
void ApplicationIncomplete(); // "&Save", while a field is empty
void LeaveWithoutSaving();    // "&Dont Save"
void ReturnToForm();          // "&Return to App"
void NoticeAcknowledged();    // the fill-in notice's OK

} // namespace kelto
