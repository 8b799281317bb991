#include "flow.h"
#include "platform.h"
#include "sheet.h"
#include "signals.h"
#include "spare_descriptor.h"
#include "startup_checks.h"
#include "window_layer.h"

int main(int argc, char *argv[])
{
    if (!kelto::startup::PrepareWindowSystem())
        return 1;
    kelto::startup::QtArguments arguments(argc, argv);
    kelto::KeltoApplication app(arguments.count(), arguments.values());
    kelto::EndOnTerminatingSignals();
    kelto::spare_descriptor::Take();

    // What the user enters lives as long as the program.
    static kelto::Application application;
    {
        // The splash alone comes first; the other windows are made once it
        // is on the screen.
        kelto::Windows windows(application, kelto::SystemPlatform(), kelto::Windows::Making::SplashFirst);
        windows.ShowSplash();
        app.exec();
    }
    return 0;
}
