#include "startup_checks.h"

#include <QtGlobal>

#include <cstdio>

namespace kelto::startup {

WindowSystem ChooseWindowSystem(const Session &session)
{
    if (!session.qtPlatform.isEmpty())
        return WindowSystem::Named;
    if (!session.xDisplay.isEmpty())
        return WindowSystem::X11;
    if (!session.waylandDisplay.isEmpty())
        return WindowSystem::Wayland;
    return WindowSystem::None;
}

Session CurrentSession()
{
    return {qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("DISPLAY"),
            qEnvironmentVariable("WAYLAND_DISPLAY")};
}

bool PrepareWindowSystem()
{
    switch (ChooseWindowSystem(CurrentSession())) {
    case WindowSystem::Named:
        return true;
    case WindowSystem::X11:
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    case WindowSystem::Wayland:
        qputenv("QT_QPA_PLATFORM", "wayland");
        return true;
    case WindowSystem::None:
        break;
    }
    // Said plainly, in place of Qt's advice to reinstall the program.
    std::fputs("kelto: needs a graphical session, but neither DISPLAY nor WAYLAND_DISPLAY is set\n", stderr);
    return false;
}

QtArguments::QtArguments(int argc, char **argv)
{
    static char fallbackName[] = "kelto";
    values_[0] = argc > 0 && argv[0] ? argv[0] : fallbackName;
    values_[1] = nullptr;
}

} // namespace kelto::startup
