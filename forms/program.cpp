#include "program.h"

#include "flow.h"
#include "signals.h"
#include "spare_descriptor.h"
#include "splash.h"
#include "startup_checks.h"
#include "exception_net.h"
#include "platform.h"
#include "window_layer.h"

#include <QIcon>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <optional>

namespace kelto {

namespace {

// The glyphs the windows show are the program's own (the Save dialog's)
// and Qt's (the error box's stop sign). Icon themes are looked for in
// the program's own resources alone, which hold none, so that Qt does not
// search the desktop's themes for them first: on the first showing of a
// dialog that search cost more than drawing it. (An empty list would bring
// back Qt's default folders.)
void UseOwnGlyphs()
{
    QIcon::setThemeSearchPaths(QStringList{QStringLiteral(":/icons")});
}

} // namespace

int RunProgram(int argc, char **argv, Application &application, Platform &platform,
               const std::function<void()> &onceUp)
{
    // First of all: from here on a standard error that nobody reads (what
    // Qt says while it starts is written there) ends nothing.
    FailWritesInsteadOfEndingTheProgram();
    startup::SettleLocale();
    if (!startup::PrepareWindowSystem() || !startup::EnoughDescriptorsToStart())
        return 1;
    // Before Qt opens anything: the reserve then holds the lowest numbers.
    spare_descriptor::Take();
    startup::QtArguments arguments(argc, argv);
    std::optional<startup::UnreachableDisplaySaid> unreachableSaid(std::in_place);
    KeltoApplication app(arguments.count(), arguments.values());
    unreachableSaid.reset();
    UseOwnGlyphs();
    // A window's own window with the window system is made ahead of its
    // first showing (winId), which Qt would take as a reason to give every
    // sibling of it, every control of the window that owns it, a window of
    // its own too: the dialogs' would turn each control of the applicant
    // form into a window. On Wayland each is then a surface of its own,
    // which a scaled screen (QT_SCALE_FACTOR) draws garbled under Qt 6.8,
    // and on X each an X window that every drawing and move goes through.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    // Qt converts and scales large pictures on the threads of its global
    // pool, and a thread, once idle for half a minute, ends; a new one needs
    // a descriptor of its own (its event loop's wake-up), which a program
    // that has run out of them cannot make, and then ends at once. One
    // thread, made at the first picture and kept, needs nothing later.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    EndOnTerminatingSignals();

    int status;
    {
        // The splash alone comes first; the other windows are made once it
        // is on the screen.
        Windows windows(application, platform, Windows::Making::SplashFirst);
        windows.ShowSplash();
        if (onceUp)
            QTimer::singleShot(0, App_Form, onceUp);
        status = app.exec();
    }
    return status;
}

} // namespace kelto
