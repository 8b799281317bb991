#include "program.h"

#include "flow.h"
#include "signals.h"
#include "spare_descriptor.h"
#include "splash.h"
#include "startup_checks.h"
#include "window_layer.h"

#include <QTimer>

#include <optional>

namespace kelto {

int RunProgram(int argc, char **argv, Application &application, Platform &platform,
               const std::function<void()> &onceUp)
{
    if (!startup::PrepareWindowSystem())
        return 1;
    startup::QtArguments arguments(argc, argv);
    std::optional<startup::UnreachableDisplaySaid> unreachableSaid(std::in_place);
    KeltoApplication app(arguments.count(), arguments.values());
    unreachableSaid.reset();
    EndOnTerminatingSignals();
    spare_descriptor::Take();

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
