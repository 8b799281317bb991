#include "flow.h"

#include "Info_for.h"
#include "Options.h"
#include "Save_for.h"
#include "St_form.h"
#include "splash.h"
#include "window_layer.h"

namespace kelto {

TApp_Form *App_Form = nullptr;
TMain_Form *Main_Form = nullptr;
TOptions_Form *Options_Form = nullptr;
TSave_Form *Save_Form = nullptr;
TInfo_Form *Info_Form = nullptr;

Windows::Windows(Application &application, Platform &platform)
{
    App_Form = new TApp_Form;
    window::SetMainWindow(App_Form);
    Main_Form = new TMain_Form(application);
    // The dialogs belong to the applicant form, so that the window system
    // keeps them above it.
    Options_Form = new TOptions_Form(application, Main_Form);
    Save_Form = new TSave_Form(application, platform, Main_Form);
    Info_Form = new TInfo_Form(Main_Form);
}

Windows::~Windows()
{
    for (QWidget *w : std::initializer_list<QWidget *>{Info_Form, Save_Form, Options_Form, Main_Form, App_Form})
        w->hide();
    delete Info_Form;
    Info_Form = nullptr;
    delete Save_Form;
    Save_Form = nullptr;
    delete Options_Form;
    Options_Form = nullptr;
    delete Main_Form;
    Main_Form = nullptr;
    window::SetMainWindow(nullptr);
    delete App_Form;
    App_Form = nullptr;
}

void SplashClicked()
{
    window::Show(Main_Form);
    App_Form->hide();
}

namespace {

// The form asks for a dialog while one is up only when a screen reader
// presses its controls or the window system closes it, past the dialog's
// modality: the dialog up comes to the front, and nothing else happens.
bool DialogAlreadyUp()
{
    if (!window::IsDisabled(Main_Form))
        return false;
    if (QWidget *dialog = window::BlockingWindow(Main_Form)) {
        dialog->raise();
        dialog->activateWindow();
    }
    return true;
}

} // namespace

void OptionsRequested()
{
    if (DialogAlreadyUp())
        return;
    window::Disable(Main_Form);
    window::Show(Options_Form);
}

void OptionsConfirmed()
{
    window::Close(Options_Form);
    window::Enable(Main_Form);
    window::GiveFocus(Main_Form);
}

void CloseRequested()
{
    if (DialogAlreadyUp())
        return;
    window::Disable(Main_Form);
    window::Show(Save_Form);
}

void ApplicationSaved()
{
    window::Close(App_Form);
}

void ApplicationIncomplete()
{
    window::Close(Save_Form);
    window::Show(Info_Form);
}

void LeaveWithoutSaving()
{
    window::Close(App_Form);
}

void ReturnToForm()
{
    window::Close(Save_Form);
    window::Enable(Main_Form);
    // The form is active again as the program's only usable window.
    Main_Form->activateWindow();
}

void NoticeAcknowledged()
{
    window::Close(Info_Form);
    window::Enable(Main_Form);
    Main_Form->activateWindow();
}

} // namespace kelto
