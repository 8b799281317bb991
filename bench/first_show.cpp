// The first showing of one of the program's windows, as the user meets it:
//   first_show WINDOW [later]
// starts the program's windows on the X display of $DISPLAY as the program
// does (the splash alone first, the rest made once it is painted), then asks
// for WINDOW and prints the milliseconds from the asking until the window's
// first paint has reached the X server:
//
//   form     a click on the splash picture the moment the splash is first
//            painted: it waits behind whatever the start-up still has to do;
//   options  the applicant form's "&Options", once the form is up;
//   save     "Close Mivrel", once the form is up;
//   notice   "&Save" on the Save dialog with the sheet empty;
//   error    the error box over the Save dialog, as a failed save shows it.
//
// With "later", a dialog is shown and answered once first, and its second
// showing is timed: what the first showing is measured against.
//
// Run under callgrind with --instr-atstart=no, only the instructions from
// the asking until the window is shown are counted.

#include "Info_for.h"
#include "Options.h"
#include "Save_for.h"
#include "St_form.h"
#include "flow.h"
#include "platform.h"
#include "program.h"
#include "sheet.h"
#include "splash.h"
#include "error_report.h"
#include "window_layer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <valgrind/callgrind.h>
#include <valgrind/valgrind.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

using namespace kelto;

// Waits until the window named has been painted once and its pixels are
// with the X server; the time from Start() to that moment.
class FirstPaintWatch : public QObject {
public:
    static constexpr QEvent::Type PaintedEvent = QEvent::User;

    void Start()
    {
        CALLGRIND_START_INSTRUMENTATION;
        timer_.start();
    }

    double Elapsed() const { return static_cast<double>(timer_.nsecsElapsed()) / 1e6; }

    // Called from an event filter on every window: the first paint of a
    // window of that name ends the watch once the paint has been handed on.
    void Watch(const char *name) { name_ = name; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!painted_ && event->type() == QEvent::Paint && watched->isWidgetType() && name_ != nullptr
            && static_cast<QWidget *>(watched)->isWindow() && watched->objectName() == QLatin1String(name_)) {
            painted_ = true;
            // Posted from the paint ahead of everything waiting in the
            // queue: it runs as soon as the window is drawn and handed to
            // the X server, not after work the program queued before the
            // paint (its look at where a window manager put a window just
            // mapped comes after the window is on the screen).
            QCoreApplication::postEvent(this, new QEvent(PaintedEvent), Qt::HighEventPriority);
        }
        return false;
    }

    bool event(QEvent *event) override
    {
        if (event->type() != PaintedEvent)
            return QObject::event(event);
        Finish();
        return true;
    }

    // Runs the event loop until the watched window is painted; -1 after 20 s.
    double Wait()
    {
        QElapsedTimer limit;
        limit.start();
        while (ms_ < 0 && limit.elapsed() < 20000 * (RUNNING_ON_VALGRIND ? 50 : 1))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return ms_;
    }

private:
    void Finish()
    {
        // One round trip makes sure the server has taken the pixels.
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t *x = x11->connection();
        std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
        ms_ = static_cast<double>(timer_.nsecsElapsed()) / 1e6;
        CALLGRIND_STOP_INSTRUMENTATION;
    }

    QElapsedTimer timer_;
    const char *name_ = nullptr;
    bool painted_ = false;
    double ms_ = -1;
};

// A left click on the widget's middle, queued as the window system's would be.
void QueueClick(QWidget *widget)
{
    const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(local);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QCoreApplication::postEvent(widget,
                                    new QMouseEvent(type, local, global, Qt::LeftButton, held, Qt::NoModifier));
    }
}

// Runs the event loop for a while, for the start-up's queued work to end;
// far longer under valgrind, which runs the program tens of times slower.
void Settle(int ms)
{
    if (RUNNING_ON_VALGRIND)
        ms *= 50;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
}

int Usage()
{
    std::fprintf(stderr, "usage: first_show form|options|save|notice|error [later]\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2 && argc != 3)
        return Usage();
    const char *which = argv[1];
    const bool later = argc == 3;
    const bool known = std::strcmp(which, "form") == 0 || std::strcmp(which, "options") == 0
                       || std::strcmp(which, "save") == 0 || std::strcmp(which, "notice") == 0
                       || std::strcmp(which, "error") == 0;
    if (!known || (later && (std::strcmp(argv[2], "later") != 0 || std::strcmp(which, "form") == 0)))
        return Usage();

    // The program as it starts, with the asking done from its event loop.
    static Application application;
    FirstPaintWatch watch;
    double ms = -1;
    const auto measure = [&] {
        qApp->installEventFilter(&watch);
        if (std::strcmp(which, "form") == 0) {
            // The click is queued from the splash's first paint, behind the
            // start-up's own work queued from the same paint. The splash
            // cannot have been painted yet: its window has not been exposed.
            class ClickOnPaint : public QObject {
            public:
                explicit ClickOnPaint(FirstPaintWatch &watch) : watch_(watch) {}
                bool eventFilter(QObject *watched, QEvent *event) override
                {
                    if (event->type() == QEvent::Paint && watched == App_Form) {
                        watched->removeEventFilter(this);
                        watch_.Watch("Main_Form");
                        watch_.Start();
                        QueueClick(App_Form->Image1);
                    }
                    return false;
                }

            private:
                FirstPaintWatch &watch_;
            } clickOnPaint(watch);
            App_Form->installEventFilter(&clickOnPaint);
            ms = watch.Wait();
        } else {
            Settle(300);
            SplashClicked();
            Settle(300);
            std::function<void()> ask;
            // How the window asked for is answered, for a later showing.
            std::function<void()> answer;
            const char *name = nullptr;
            if (std::strcmp(which, "options") == 0) {
                name = "Options_Form";
                ask = [] { Main_Form->Button1Click(); };
                answer = [] { Options_Form->OKBtn->click(); };
            } else if (std::strcmp(which, "save") == 0) {
                name = "Save_Form";
                ask = [] { Main_Form->CancleClick(); };
                answer = [] { Save_Form->BitBtn3->click(); };
            } else {
                Main_Form->CancleClick();
                Settle(300);
                if (std::strcmp(which, "notice") == 0) {
                    name = "Info_Form";
                    ask = [] { Save_Form->BitBtn1->click(); };
                    answer = [] {
                        Info_Form->Button1->click();
                        Main_Form->CancleClick();
                    };
                } else {
                    name = "ErrorReport";
                    ask = [] {
                        window::ReportError(Save_Form, QStringLiteral("Cannot write the application file"),
                                            QStringLiteral("/home/user/AB_KELTO.APP: Permission denied"));
                    };
                    answer = [] {
                        for (QWidget *w : QApplication::topLevelWidgets()) {
                            if (w->isVisible() && w->objectName() == QLatin1String("ErrorReport"))
                                w->close();
                        }
                    };
                }
            }
            if (later) {
                ask();
                Settle(300);
                answer();
                Settle(300);
            }
            watch.Watch(name);
            watch.Start();
            ask();
            ms = watch.Wait();
        }
        qApp->removeEventFilter(&watch);
        window::Close(App_Form);
    };
    const int status = RunProgram(1, argv, application, SystemPlatform(), measure);
    if (status != 0)
        return status;
    if (ms < 0) {
        std::fprintf(stderr, "first_show: %s was not shown within 20 s\n", which);
        return 1;
    }
    std::printf("%.3f\n", ms);
    return 0;
}
