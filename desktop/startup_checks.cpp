#include "startup_checks.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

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
    // Unless the user has said otherwise: an error box over a save that ran
    // out of descriptors, and the next window after it, are then drawn.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    // Newer Qt versions convert and scale pictures on a pool of their own
    // whose idle threads end; without it the work stays on the window
    // thread, and no thread made later needs a descriptor (older versions
    // use the global pool, kept to one lasting thread once Qt is up).
    if (!qEnvironmentVariableIsSet("QT_NO_GUI_THREADPOOL"))
        qputenv("QT_NO_GUI_THREADPOOL", "1");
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

namespace {

QtMessageHandler QtOwnHandler = nullptr;
// Standard error as it was, while what is written to it is held back.
int RealStandardError = -1;

// Where the user named the display that could not be reached.
QString DisplayNamed()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("wayland"))
        return QStringLiteral("the Wayland display named by WAYLAND_DISPLAY (%1)")
            .arg(qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0")));
    if (platform.startsWith("xcb"))
        return QStringLiteral("the X display named by DISPLAY (%1)").arg(qEnvironmentVariable("DISPLAY"));
    return QStringLiteral("the window system %1 (QT_QPA_PLATFORM)").arg(QString::fromLocal8Bit(platform));
}

void SayUnreachableDisplay(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // While the application object is made, only the platform's failure to
    // start is fatal: its line stands alone, without what the platform and
    // its libraries said on the way, which is held back and dropped.
    if (type == QtFatalMsg) {
        const QByteArray line = "kelto: cannot reach " + DisplayNamed().toLocal8Bit() + "\n";
        const int error = RealStandardError >= 0 ? RealStandardError : STDERR_FILENO;
        [[maybe_unused]] const ssize_t n = ::write(error, line.constData(), static_cast<size_t>(line.size()));
        ::_exit(1);
    }
    if (QtOwnHandler)
        QtOwnHandler(type, context, message);
}

} // namespace

UnreachableDisplaySaid::UnreachableDisplaySaid()
{
    QtOwnHandler = qInstallMessageHandler(SayUnreachableDisplay);
    // What is written to standard error meanwhile goes to a file of its own,
    // and on to standard error once the window system is reached.
    // Only where there is a standard error to pass it on to.
    if (::fcntl(STDERR_FILENO, F_GETFD) < 0)
        return;
    const int held = ::memfd_create("kelto-start", MFD_CLOEXEC);
    RealStandardError = held >= 0 ? ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0) : -1;
    if (RealStandardError >= 0 && ::dup2(held, STDERR_FILENO) < 0) {
        ::close(RealStandardError);
        RealStandardError = -1;
    }
    if (held >= 0)
        ::close(held);
}

UnreachableDisplaySaid::~UnreachableDisplaySaid()
{
    qInstallMessageHandler(QtOwnHandler);
    if (RealStandardError < 0)
        return;
    std::fflush(stderr);
    char text[4096];
    ssize_t n;
    if (::lseek(STDERR_FILENO, 0, SEEK_SET) == 0) {
        while ((n = ::read(STDERR_FILENO, text, sizeof text)) > 0) {
            // A standard error that takes nothing is no reason to stop.
            if (::write(RealStandardError, text, static_cast<size_t>(n)) < 0)
                break;
        }
    }
    ::dup2(RealStandardError, STDERR_FILENO);
    ::close(RealStandardError);
    RealStandardError = -1;
}

QtArguments::QtArguments(int argc, char **argv)
{
    static char fallbackName[] = "kelto";
    values_[0] = argc > 0 && argv[0] ? argv[0] : fallbackName;
    values_[1] = nullptr;
}

} // namespace kelto::startup
