#pragma once

// The program's five windows and the steps that move the user between them.

#include <memory>

class QTimer;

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

    // Shows the splash. Once it has been painted the first time, the work
    // ahead begins, a step at a time: the program's fonts and icon, the four
    // other windows, and what the dialogs' first showings need. Nothing else
    // keeps the splash from the screen, and whatever the user does meanwhile
    // waits behind one step at most.
    void ShowSplash();

    // The program's fonts and icon and the applicant form, now, where the
    // work ahead has not done them yet.
    void FinishStartUp();

    // Shows the applicant form, made first if need be; the rest of the work
    // ahead waits until it is on the screen, so that the user's first click
    // is answered before it.
    void ShowForm();

    // The three dialogs, after the applicant form; does nothing once they
    // are made.
    void MakeDialogs();

private:
    // The work done ahead of the user, in this order: the first steps are
    // what the form needs, the others what the dialogs' first showings
    // would do (flow.cpp says what each buys).
    enum class Ahead { Fonts, Form, ReadyForm, Options, Save, Notice, ReadyOptions, ReadySave, ReadyNotice, Done };
    // Does the step if it is the next one.
    void Do(Ahead step);
    // The program's fonts and icon, once.
    void TakeFonts();
    // Does every step not done yet up to `last`, now.
    void DoUpTo(Ahead last);
    // The next step, run once the event loop has handled what is waiting;
    // none while the form is awaited.
    void QueueAhead();

    Application &application_;
    Platform &platform_;
    Ahead next_ = Ahead::Fonts;
    bool fontsTaken_ = false;
    bool formAwaited_ = false; // the work ahead waits for the form's first paint
    std::unique_ptr<QTimer> ahead_;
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
