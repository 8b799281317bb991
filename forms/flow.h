#pragma once

// The program's five windows and the steps that move the user between them.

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

// Creates the five windows hidden, in a fixed order, with App_Form as the
// main window; destroys them, hidden, newest first.
class Windows {
public:
    Windows(Application &application, Platform &platform);
    ~Windows();
    Windows(const Windows &) = delete;
    Windows &operator=(const Windows &) = delete;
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
