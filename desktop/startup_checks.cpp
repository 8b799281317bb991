#include "startup_checks.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <langinfo.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/resource.h>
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

bool ReadsUtf8()
{
    const char *codeset = ::nl_langinfo(CODESET);
    return codeset && (::strcasecmp(codeset, "UTF-8") == 0 || ::strcasecmp(codeset, "utf8") == 0);
}

} // namespace

void SettleLocale()
{
    const bool named = std::setlocale(LC_ALL, "") != nullptr;
    if (named && ReadsUtf8())
        return;
    // The locale's own name without its character set or variant, in
    // UTF-8: "de_DE.ISO-8859-1" and "de_DE@euro" become "de_DE.UTF-8".
    std::string characters = std::setlocale(LC_CTYPE, nullptr);
    characters = characters.substr(0, characters.find_first_of(".@"));
    std::string chosen;
    for (const std::string &candidate : {characters + ".UTF-8", std::string("C.UTF-8"), std::string("C.utf8")}) {
        if (std::setlocale(LC_CTYPE, candidate.c_str())) {
            chosen = candidate;
            break;
        }
    }
    if (chosen.empty())
        return;
    // LC_ALL overrides every other variable; a locale that cannot be had
    // at all is replaced whole, as it would be C.
    const char *all = std::getenv("LC_ALL");
    ::setenv(!named || (all && *all) ? "LC_ALL" : "LC_CTYPE", chosen.c_str(), 1);
    std::setlocale(LC_ALL, "");
}

namespace {

// Measured by the lowest limit from which on the program starts whole and
// says nothing, the standard input, output and error open. On Debian 13
// (Qt 6.8, weston 14): X 18 (15 free), Wayland 21 (18 free); on Debian 12
// (Qt 6.4, weston 10): X 17 (14 free), Wayland 19 (16 free). Under those
// limits Qt or its libraries fail on the way: GLib ends the program, the
// display's connection breaks, or plugins are not loaded. A Qt between the
// two is taken as the later one. Each needs 1 more with a session bus.
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
constexpr int DescriptorsForX = 15;
constexpr int DescriptorsForWayland = 18;
#else
constexpr int DescriptorsForX = 14;
constexpr int DescriptorsForWayland = 16;
#endif
constexpr int DescriptorsForTheSessionBus = 1;

// How many descriptors can be opened now, counted up to `needed`.
int FreeDescriptors(int needed)
{
    std::vector<int> opened;
    opened.reserve(static_cast<std::size_t>(needed));
    while (static_cast<int>(opened.size()) < needed) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            break;
        opened.push_back(fd);
    }
    for (const int fd : opened)
        ::close(fd);
    return static_cast<int>(opened.size());
}

} // namespace

int DescriptorsToStart()
{
    const bool wayland = qgetenv("QT_QPA_PLATFORM").startsWith("wayland");
    const bool bus = !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
    return (wayland ? DescriptorsForWayland : DescriptorsForX) + (bus ? DescriptorsForTheSessionBus : 0);
}

bool EnoughDescriptorsToStart()
{
    const int needed = DescriptorsToStart();
    const int free = FreeDescriptors(needed);
    if (free >= needed)
        return true;
    rlimit limit{};
    std::string line = "kelto: too few file descriptors are free to start: " + std::to_string(free) + " of the " +
                       std::to_string(needed) + " needed";
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        line += " (the limit is " + std::to_string(limit.rlim_cur) + ")";
    line += "\n";
    std::fputs(line.c_str(), stderr);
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
