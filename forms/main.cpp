#include "flow.h"
#include "platform.h"
#include "sheet.h"
#include "splash.h"
#include "startup_checks.h"
#include "window_layer.h"

#include <QIcon>

int main(int argc, char *argv[])
{
    if (!kelto::startup::PrepareWindowSystem())
        return 1;
    kelto::startup::QtArguments arguments(argc, argv);
    kelto::KeltoApplication app(arguments.count(), arguments.values());
    app.setWindowIcon(QIcon(QStringLiteral(":/icon.png")));

    // What the user enters lives as long as the program.
    static kelto::Application application;
    {
        kelto::Windows windows(application, kelto::SystemPlatform());
        kelto::window::Show(kelto::App_Form);
        app.exec();
    }
    return 0;
}
