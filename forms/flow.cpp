#include "flow.h"

#include "layouts/flow.h"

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
#include <QTimer>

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

// A window's own window made with the window system, while it is hidden, as
// its first showing would otherwise do.
void MakeWindowAhead(QWidget *window)
{
    if (window->isVisible())
        return;
    // A widget asked for a window of its own makes, by default, windows of
    // every control beside it as well: asked for a dialog's, it would make
    // every control of the form a window of its own, each then made with
    // the X server as the form is first shown. The program as a whole runs
    // without that (RunProgram); it is asked for here too, so that windows
    // made without the program around them, as the tests make them, are
    // made alike.
    const bool siblings = !QApplication::testAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    window->winId();
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, !siblings);
}

// What a window's first showing would do, done while it is hidden: its
// window made, and everything in it drawn once, off the screen, so that the
// letters of its texts are rendered and kept and the style's pieces loaded.
void PrepareShowing(QWidget *window)
{
    if (window->isVisible())
        return;
    MakeWindowAhead(window);
    window::DrawOffScreen(window);
}

} // namespace

Windows::Windows(Application &application, Platform &platform, Making making)
    : application_(application)
    , platform_(platform)
    , ahead_(std::make_unique<QTimer>())
{
    Q_ASSERT(TheWindows == nullptr);
    TheWindows = this;
    app_ = std::make_unique<TApp_Form>();
    App_Form = app_.get();
    window::SetMainWindow(App_Form);
    // Each step from a timer: once a timer has run, Qt runs the next one
    // only when no input and no other event waits, so that whatever the user
    // did during a step is answered before the next step.
    ahead_->setSingleShot(true);
    ahead_->setInterval(0);
    QObject::connect(ahead_.get(), &QTimer::timeout, [this] {
        if (formAwaited_)
            return;
        Do(next_);
        QueueAhead();
    });
    if (making == Making::All) {
        // The windows at once, the program's fonts left to the form's
        // showing; what their first showings need follows a step at a time.
        next_ = Ahead::Form;
        MakeDialogs();
        QueueAhead();
    }
}

// The work done ahead of the user, once the splash is on the screen: every
// step is what a later first showing would otherwise do while the user
// waits, each well under a frame, in the order the user is likely to need
// them. Outside this list, and on purpose: the error report is made ready
// only once the Save dialog is first drawn (error_report.h), since only a
// save can need it and it holds memory; the style's group-box picture is
// left in Qt's cache as the style is set (window::UseFixedStyle).
void Windows::Do(Ahead step)
{
    if (step != next_ || step == Ahead::Done)
        return;
    next_ = static_cast<Ahead>(static_cast<int>(step) + 1);
    switch (step) {
    case Ahead::Fonts:
        TakeFonts();
        break;
    case Ahead::Form:
        main_ = std::make_unique<TMain_Form>(application_);
        Main_Form = main_.get();
        // In its place before its window is made: an X window manager that
        // takes a new window's place from where it was made (weston's) puts
        // it there.
        placement::PlaceAhead(Main_Form);
        break;
    case Ahead::ReadyForm:
        // A click on the splash is then answered in half the time or less.
        // Not drawn ahead: that would add the pixels of a window as large as
        // the form to the most memory the start ever holds, for little.
        MakeWindowAhead(Main_Form);
        break;
    // The dialogs, which belong to the applicant form so that the window
    // system keeps them above it; making the Options dialog measures the
    // texts of its tabs, the longest step.
    case Ahead::Options:
        options_ = std::make_unique<TOptions_Form>(application_, Main_Form);
        Options_Form = options_.get();
        break;
    case Ahead::Save:
        save_ = std::make_unique<TSave_Form>(application_, platform_, Main_Form);
        Save_Form = save_.get();
        break;
    case Ahead::Notice:
        info_ = std::make_unique<TInfo_Form>(Main_Form);
        Info_Form = info_.get();
        break;
    // Each takes a tenth to a fifth off the dialog's first showing.
    case Ahead::ReadyOptions:
        PrepareShowing(Options_Form);
        break;
    case Ahead::ReadySave:
        PrepareShowing(Save_Form);
        break;
    case Ahead::ReadyNotice:
        PrepareShowing(Info_Form);
        break;
    case Ahead::Done:
        break;
    }
}

void Windows::TakeFonts()
{
    if (fontsTaken_)
        return;
    fontsTaken_ = true;
    // The program's fonts, found by fontconfig reading its rules, which the
    // form's first text needs; after the splash, which has none. The splash
    // is on the screen by now, its picture in the window's own pixels: the
    // pixels built into the program can go.
    ForgetPixels(SplashPictureShown);
    ForgetPixels(SplashPicture);
    program_fonts::UseProgramFonts();
    // The icon is made from its pixels built into the program: a picture
    // decoded would load the code that decodes it.
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(IconPicture.Image())));
}

void Windows::DoUpTo(Ahead last)
{
    while (next_ <= last)
        Do(next_);
}

void Windows::QueueAhead()
{
    if (!formAwaited_ && next_ != Ahead::Done)
        ahead_->start();
}

void Windows::MakeDialogs()
{
    DoUpTo(Ahead::Notice);
}

Windows::~Windows()
{
    ahead_.reset();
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
    if (next_ == Ahead::Fonts)
        window::OnceDrawn(App_Form, [this] { QueueAhead(); });
    window::Show(App_Form);
}

void Windows::FinishStartUp()
{
    TakeFonts();
    DoUpTo(Ahead::Form);
}

void Windows::ShowForm()
{
    FinishStartUp();
    // The rest waits until the form is on the screen.
    if (next_ != Ahead::Done && !formAwaited_) {
        formAwaited_ = true;
        window::OnceDrawn(Main_Form, [this] {
            formAwaited_ = false;
            QueueAhead();
        });
    }
    window::Show(Main_Form);
}

namespace {

QWidget *WindowOf(layout::flow::Window window)
{
    switch (window) {
    case layout::flow::Window::App_Form:
        return App_Form;
    case layout::flow::Window::Main_Form:
        return Main_Form;
    case layout::flow::Window::Options_Form:
        return Options_Form;
    case layout::flow::Window::Save_Form:
        return Save_Form;
    case layout::flow::Window::Info_Form:
        break;
    }
    return Info_Form;
}

// One step of the window flow (layouts/flow.h) on the Qt windows.
void Take(const layout::flow::Step &step)
{
    using layout::flow::Action;
    QWidget *window = WindowOf(step.window);
    switch (step.action) {
    case Action::Show:
        // A click can come before the splash was painted: the form is made
        // then, and the dialogs once it is up.
        if (step.window == layout::flow::Window::Main_Form)
            TheWindows->ShowForm();
        else
            window::Show(window);
        return;
    case Action::Hide:
        window->hide();
        return;
    case Action::Close:
        window::Close(window);
        return;
    case Action::Disable:
        window::BlockBehindDialogs(window);
        return;
    case Action::Enable:
        window::UnblockBehindDialogs(window);
        return;
    case Action::Focus:
        window::GiveFocus(window);
        return;
    case Action::Activate:
        // Active again as the program's only usable window.
        window::GiveKeyboardBack(window);
        return;
    }
}

// The steps of the event, in order.
void TakeSteps(layout::flow::Event event)
{
    for (const layout::flow::Step &step : layout::flow::Steps(event))
        Take(step);
}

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

// A dialog over the form: asked for before the form was first painted, the
// dialogs are made now.
void ShowOverForm(layout::flow::Event event)
{
    TheWindows->MakeDialogs();
    if (DialogAlreadyUp())
        return;
    TakeSteps(event);
}

} // namespace

void SplashClicked()
{
    TakeSteps(layout::flow::Event::SplashClicked);
}

void OptionsRequested()
{
    ShowOverForm(layout::flow::Event::OptionsRequested);
}

void OptionsConfirmed()
{
    TakeSteps(layout::flow::Event::OptionsConfirmed);
}

void CloseRequested()
{
    ShowOverForm(layout::flow::Event::CloseRequested);
}

void ApplicationSaved()
{
    TakeSteps(layout::flow::Event::ApplicationSaved);
}

void ApplicationIncomplete()
{
    Info_Form->NameEmptyField(Main_Form->FirstEmptyField());
    TakeSteps(layout::flow::Event::ApplicationIncomplete);
}

void LeaveWithoutSaving()
{
    TakeSteps(layout::flow::Event::LeaveWithoutSaving);
}

void ReturnToForm()
{
    TakeSteps(layout::flow::Event::ReturnToForm);
}

void NoticeAcknowledged()
{
    TakeSteps(layout::flow::Event::NoticeAcknowledged);
}

} // namespace kelto
