#include "flow.h"

#include "Info_for.h"
#include "embedded_picture.h"
#include "Options.h"
#include "Save_for.h"
#include "program_fonts.h"
#include "St_form.h"
#include "splash.h"
#include "window_modality.h"
#include "window_layer.h"
#include "window_placement.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QMetaObject>
#include <QPixmap>

#include <functional>
#include <utility>

namespace kelto {

TApp_Form *App_Form = nullptr;
TMain_Form *Main_Form = nullptr;
TOptions_Form *Options_Form = nullptr;
TSave_Form *Save_Form = nullptr;
TInfo_Form *Info_Form = nullptr;

namespace {

Windows *TheWindows = nullptr;

// Does ahead, while the user has not asked for it yet, what a window's first
// showing does: its window made with the window system, and everything in it
// drawn once (off the screen), so that the letters of its text are rendered
// and kept. Its first showing then takes little longer than a later one.
void PrepareShowing(QWidget *window)
{
    if (window->isVisible())
        return;
    window->winId();
    placement::PlaceAhead(window);
    window::DrawOffScreen(window);
}

} // namespace

Windows::Windows(Application &application, Platform &platform, Making making)
    : application_(application)
    , platform_(platform)
{
    Q_ASSERT(TheWindows == nullptr);
    TheWindows = this;
    app_ = std::make_unique<TApp_Form>();
    App_Form = app_.get();
    window::SetMainWindow(App_Form);
    if (making == Making::All)
        MakeOthers();
}

void Windows::MakeOthers()
{
    MakeForm();
    MakeDialogs();
}

void Windows::MakeForm()
{
    if (main_)
        return;
    main_ = std::make_unique<TMain_Form>(application_);
    Main_Form = main_.get();
    // In its place before its window is made (the dialogs' windows, made
    // ahead, make their owner's): an X window manager that takes a new
    // window's place from where it was made (weston's) puts it there.
    placement::PlaceAhead(Main_Form);
}

void Windows::MakeDialogs()
{
    MakeForm();
    if (options_)
        return;
    // The dialogs belong to the applicant form, so that the window system
    // keeps them above it.
    options_ = std::make_unique<TOptions_Form>(application_, Main_Form);
    Options_Form = options_.get();
    save_ = std::make_unique<TSave_Form>(application_, platform_, Main_Form);
    Save_Form = save_.get();
    info_ = std::make_unique<TInfo_Form>(Main_Form);
    Info_Form = info_.get();
    // Then, a step each, what their first showing would otherwise do.
    for (QWidget *dialog : std::initializer_list<QWidget *>{Options_Form, Save_Form, Info_Form})
        QMetaObject::invokeMethod(dialog, [dialog] { PrepareShowing(dialog); }, Qt::QueuedConnection);
}

Windows::~Windows()
{
    for (QWidget *w : std::initializer_list<QWidget *>{info_.get(), save_.get(), options_.get(), main_.get(),
                                                       app_.get()}) {
        if (w)
            w->hide();
    }
    info_.reset();
    Info_Form = nullptr;
    save_.reset();
    Save_Form = nullptr;
    options_.reset();
    Options_Form = nullptr;
    main_.reset();
    Main_Form = nullptr;
    window::SetMainWindow(nullptr);
    app_.reset();
    App_Form = nullptr;
    TheWindows = nullptr;
}

void Windows::ShowSplash()
{
    if (!finished_)
        window::OnceDrawn(App_Form, [this] { FinishStartUp(); });
    window::Show(App_Form);
}

void Windows::FinishStartUp()
{
    if (finished_)
        return;
    finished_ = true;
    // The splash is on the screen, its picture in the window's own pixels.
    ForgetPixels(SplashPictureShown);
    ForgetPixels(SplashPicture);
    // Before the first text is drawn, and after the splash, which has none.
    program_fonts::UseProgramFonts();
    // The icon is made from its pixels built into the program: a picture
    // decoded would load the code that decodes it.
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(IconPicture.Image())));
    MakeForm();
    // The dialogs next, unless the user has begun by then: then they wait
    // until the form is on the screen (ShowForm).
    QMetaObject::invokeMethod(
        App_Form,
        [this] {
            if (!formAwaited_)
                MakeDialogs();
        },
        Qt::QueuedConnection);
}

void Windows::ShowForm()
{
    FinishStartUp();
    if (!options_ && !formAwaited_) {
        formAwaited_ = true;
        window::OnceDrawn(Main_Form, [this] { MakeDialogs(); });
    }
    window::Show(Main_Form);
}

void SplashClicked()
{
    // A click can come before the splash was painted: the form is made now,
    // and the dialogs once it is up.
    TheWindows->ShowForm();
    App_Form->hide();
}

namespace {

// The form asks for a dialog while one is up only when a screen reader
// presses its controls or the window system closes it, past the dialog's
// modality: the dialog up comes to the front, and nothing else happens.
bool DialogAlreadyUp()
{
    if (!window::BlockedBehindDialogs(Main_Form))
        return false;
    if (QWidget *dialog = window::BlockingWindow(Main_Form)) {
        dialog->raise();
        dialog->activateWindow();
    }
    return true;
}

// Shows a dialog over the form, which takes no input while it is up. The
// dialog is named by its program-wide pointer, read once the dialogs are
// made: asked for before the form was first painted, they are made now.
template <class Dialog>
void ShowOverForm(Dialog *const &dialog)
{
    TheWindows->MakeDialogs();
    if (DialogAlreadyUp())
        return;
    window::BlockBehindDialogs(Main_Form);
    window::Show(dialog);
}

// Closes a dialog over the form, which is active again as the program's
// only usable window.
void BackToForm(QWidget *dialog)
{
    window::Close(dialog);
    window::UnblockBehindDialogs(Main_Form);
    window::GiveKeyboardBack(Main_Form);
}

} // namespace

void OptionsRequested()
{
    ShowOverForm(Options_Form);
}

void OptionsConfirmed()
{
    window::Close(Options_Form);
    window::UnblockBehindDialogs(Main_Form);
    window::GiveFocus(Main_Form);
}

void CloseRequested()
{
    ShowOverForm(Save_Form);
}

void ApplicationSaved()
{
    window::Close(App_Form);
}

void ApplicationIncomplete()
{
    Info_Form->NameEmptyField(Main_Form->FirstEmptyField());
    window::Close(Save_Form);
    window::Show(Info_Form);
}

void LeaveWithoutSaving()
{
    window::Close(App_Form);
}

void ReturnToForm()
{
    BackToForm(Save_Form);
}

void NoticeAcknowledged()
{
    BackToForm(Info_Form);
}

} // namespace kelto
