#include "flow.h"
#include "platform.h"
#include "sheet.h"
#include "signals.h"
#include "splash.h"
#include "window_layer.h"

#include <QIcon>

int main(int argc, char *argv[])
{
    kelto::KeltoApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    kelto::EndOnTerminatingSignals();

    // What the user enters lives as long as the program.
    static kelto::Application application;
    {
        kelto::Windows windows(application, kelto::SystemPlatform());
        kelto::window::Show(kelto::App_Form);
        app.exec();
    }
    return 0;
}
