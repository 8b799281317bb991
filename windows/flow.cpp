/*
 * Carries out the window flow: an event goes to Raise, which asks the layouts for its steps and
 * lets Take apply them one by one to the forms. The forms are reached through global pointers that
 * a Windows object sets as it makes each one and clears as it destroys them. The splash may stand
 * alone for a while, so Raise completes the set before any step touches a form. The event loop
 * hands each message to HandleMessage and ends when the step that closes the splash posts the quit
 * message.
 */
#include "flow.h"

#include "Info_for.h"
#include "Options.h"
#include "Save_for.h"
#include "St_form.h"
#include "splash.h"

namespace kelto::win {

TApp_Form *App_Form = nullptr;
TMain_Form *Main_Form = nullptr;
TOptions_Form *Options_Form = nullptr;
TSave_Form *Save_Form = nullptr;
TInfo_Form *Info_Form = nullptr;

namespace {

using layout::flow::Action;
using layout::flow::Window;

constexpr wchar_t ProgramClass[] = L"KeltoProgram";
bool ended = false;

// Dereferences the global pointer, so the form must have been made; Raise sees to that through
// FinishStartUp.
Form &FormOf(Window window)
{
    switch (window) {
    case Window::App_Form:
        return *App_Form;
    case Window::Main_Form:
        return *Main_Form;
    case Window::Options_Form:
        return *Options_Form;
    case Window::Save_Form:
        return *Save_Form;
    case Window::Info_Form:
        break;
    }
    return *Info_Form;
}

// The three dialogs are shown by their own Open; the splash and the applicant form need only the
// common Show.
void Show(Window window)
{
    switch (window) {
    case Window::Options_Form:
        Options_Form->Open();
        return;
    case Window::Save_Form:
        Save_Form->Open();
        return;
    case Window::Info_Form:
        Info_Form->Open();
        return;
    default:
        FormOf(window).Show();
        return;
    }
}

void Take(const layout::flow::Step &step)
{
    Form &form = FormOf(step.window);
    switch (step.action) {
    case Action::Show:
        Show(step.window);
        return;
    case Action::Hide:
        form.Hide();
        return;
    case Action::Close:
        // Closing the main window ends the event loop: what is queued is
        // still handled, the splash is not shown on the way.
        if (step.window == Window::App_Form) {
            ended = true;
            PostQuitMessage(0);
            return;
        }
        // Closing any other window only hides it: the form object lives on until Windows is
        // destroyed and can be shown again.
        form.Hide();
        return;
    case Action::Disable:
        EnableWindow(form.Handle(), FALSE);
        return;
    case Action::Enable:
        EnableWindow(form.Handle(), TRUE);
        return;
    case Action::Focus:
    case Action::Activate:
        form.Activate();
        return;
    }
}

// The program's hidden window: the five windows' owner, with the program's title.
HWND MakeProgramWindow()
{
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    // The class stays registered for the whole process, so a second Windows object finds it and
    // must not register it again.
    if (!GetClassInfoExW(Instance(), ProgramClass, &description)) {
        description = {};
        description.cbSize = sizeof description;
        description.lpfnWndProc = DefWindowProcW;
        description.hInstance = Instance();
        description.hIcon = ProgramIcon(false);
        description.hIconSm = ProgramIcon(true);
        description.lpszClassName = ProgramClass;
        RegisterClassExW(&description);
    }
    return CreateWindowExW(0, ProgramClass, Wide(layout::flow::ProgramTitle).c_str(), WS_POPUP, 0, 0, 0, 0, nullptr,
                           nullptr, Instance(), nullptr);
}

// Listed in the task list under the program's title, though owned.
void ListInTaskList(Form &form)
{
    SetWindowLongPtrW(form.Handle(), GWL_EXSTYLE, GetWindowLongPtrW(form.Handle(), GWL_EXSTYLE) | WS_EX_APPWINDOW);
}

} // namespace

void Raise(layout::flow::Event event)
{
    // An event can come before the splash was painted: the windows are made now.
    Windows::FinishStartUp();
    // A dialog asked for while one is up (the window system's close of the
    // form cannot, a screen reader pressing a control could) changes nothing.
    if ((event == layout::flow::Event::OptionsRequested || event == layout::flow::Event::CloseRequested)
        && !IsWindowEnabled(Main_Form->Handle()))
        return;
    for (const layout::flow::Step &step : layout::flow::Steps(event))
        Take(step);
}

static Windows *TheWindows = nullptr;

Windows::Windows(Application &application, Platform &platform, Making making)
    : application_(application)
    , platform_(platform)
{
    // The flag outlives any one Windows object, so it is reset here, or a new one would count as
    // ended from the start.
    ended = false;
    TheWindows = this;
    programWindow_ = MakeProgramWindow();
    app_ = Form::Make<TApp_Form>(programWindow_);
    App_Form = app_.get();
    ListInTaskList(*App_Form);
    if (making == Making::All)
        MakeOthers();
}

// A null Main_Form is the mark that the four are still to be made, so further calls do nothing, as
// does a call while no Windows object lives.
void Windows::FinishStartUp()
{
    if (TheWindows && !Main_Form)
        TheWindows->MakeOthers();
}

void Windows::MakeOthers()
{
    Application &application = application_;
    Platform &platform = platform_;
    // The applicant form comes first because the three dialogs take its window as their owner.
    // Each global is set as soon as its form exists.
    main_ = Form::Make<TMain_Form>(application, programWindow_);
    Main_Form = main_.get();
    options_ = Form::Make<TOptions_Form>(application, Main_Form->Handle());
    Options_Form = options_.get();
    save_ = Form::Make<TSave_Form>(application, platform, Main_Form->Handle());
    Save_Form = save_.get();
    info_ = Form::Make<TInfo_Form>(Main_Form->Handle());
    Info_Form = info_.get();
    ListInTaskList(*Main_Form);
}

Windows::~Windows()
{
    // Hidden and destroyed, the newest first.
    for (Form *form : {static_cast<Form *>(Info_Form), static_cast<Form *>(Save_Form),
                       static_cast<Form *>(Options_Form), static_cast<Form *>(Main_Form),
                       static_cast<Form *>(App_Form)})
        if (form)
            form->Hide();
    // The system destroys owned windows along with their owner, so the dialogs go before the
    // applicant form and the program window goes last; each form then destroys its own window.
    info_.reset();
    Info_Form = nullptr;
    save_.reset();
    Save_Form = nullptr;
    options_.reset();
    Options_Form = nullptr;
    main_.reset();
    Main_Form = nullptr;
    app_.reset();
    App_Form = nullptr;
    DestroyWindow(programWindow_);
    TheWindows = nullptr;
}

void Windows::ShowSplash()
{
    App_Form->Show();
}

bool Windows::Ended()
{
    return ended;
}

void HandleMessage(MSG &message)
{
    // Ctrl+Q is tried before the dialog keys, because DialogKeys passes on the messages it takes.
    // Whoever returns true has dealt with the message, and it must not be dispatched a second
    // time.
    if (Main_Form && Main_Form->CloseKey(message))
        return;
    if (DialogKeys(message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

int RunEventLoop()
{
    MSG message;
    // GetMessageW returns 0 for the quit message and -1 on an error; the comparison ends the loop
    // on both.
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        HandleMessage(message);
    return 0;
}

} // namespace kelto::win
