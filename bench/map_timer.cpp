// Starts a program on the X display of $DISPLAY and times what its user
// sees: map_timer [--settle MS] [--then COMMAND] PROGRAM [ARGUMENT...]
//
//   mapped   from just before the fork until its first top-level window is
//            mapped;
//   painted  until the first pixels are drawn into that window (the X
//            server's DAMAGE report of the first drawing; the window has no
//            background of its own, so nothing is drawn there but what the
//            program draws);
//   exit     once the program has run MS milliseconds more (300 by
//            default: the rest of its start-up), it is asked to close that
//            window, as a window manager's close command does; the time from
//            its last window being unmapped until its process has ended
//            (with --then, the shell COMMAND is run in place of the close,
//            with $WINDOW the first window's id, to end the program some
//            other way, for example by keys sent with xdotool);
//   peak     its peak resident memory, from the kernel (wait4).
//
// It listens on the root window before it starts the program, so no window
// is missed and none is seen late; under a window manager it follows the
// program's own windows (those that name its process) into their frames. Prints one line:
// "<mapped ms> <painted ms> <exit ms> <peak KiB> <width>x<height>".
//
// map_timer --no-launched-bus fails when a session bus has been started for
// the display by libdbus's autolaunch (dbus-launch).

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>

#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

int Fail(const char *message)
{
    std::fprintf(stderr, "map_timer: %s\n", message);
    return 1;
}

// A window created after the damage object's creation has been asked for is
// watched from its first pixel on; errors about windows that are already
// gone again are no news.
int IgnoreErrors(Display *, XErrorEvent *) { return 0; }

} // namespace

// Whether a session bus was started for the X display by libdbus's
// autolaunch (dbus-launch), which it does for a program that finds no
// session bus address: such a bus owns a selection named after the user and
// the machine.
int CheckNoLaunchedBus()
{
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return Fail("cannot open the display");
    char machine[64] = "";
    for (const char *path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        if (FILE *file = std::fopen(path, "r")) {
            const bool read = std::fscanf(file, "%63s", machine) == 1;
            std::fclose(file);
            if (read)
                break;
        }
    }
    const passwd *user = getpwuid(getuid());
    char name[256];
    std::snprintf(name, sizeof name, "_DBUS_SESSION_BUS_SELECTION_%s_%s", user ? user->pw_name : "", machine);
    const Window owner = XGetSelectionOwner(display, XInternAtom(display, name, False));
    XCloseDisplay(display);
    if (owner != None)
        return Fail("a session bus was started on this display (dbus-launch)");
    return 0;
}

int main(int argc, char *argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "--no-launched-bus") == 0)
        return CheckNoLaunchedBus();
    int first = 1;
    int settleMs = 300;
    const char *then = nullptr;
    while (first + 1 < argc && argv[first][0] == '-') {
        if (std::strcmp(argv[first], "--settle") == 0)
            settleMs = std::atoi(argv[first + 1]);
        else if (std::strcmp(argv[first], "--then") == 0)
            then = argv[first + 1];
        else
            break;
        first += 2;
    }
    if (first >= argc || argv[first][0] == '-') {
        std::fprintf(stderr, "usage: map_timer [--settle MS] [--then COMMAND] PROGRAM [ARGUMENT...]\n");
        return 2;
    }

    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return Fail("cannot open the display");
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError))
        return Fail("the X server has no DAMAGE extension");
    XSetErrorHandler(IgnoreErrors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double start = Now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0) {
        close(ConnectionNumber(display));
        execv(argv[first], argv + first);
        std::perror("exec");
        _exit(127);
    }
    // Readable once the process has ended.
    const int processEnd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    if (processEnd < 0) {
        kill(child, SIGKILL);
        return Fail("pidfd_open failed");
    }

    double mappedMs = -1;
    double paintedMs = -1;
    double closeAskedAt = -1;
    double lastUnmapAt = -1;
    bool ended = false;
    Window shown = None;
    int width = 0;
    int height = 0;
    std::set<Window> mapped;
    const double deadline = start + 20000;

    // The program's own windows: those that name its process (a window
    // manager's frames do not).
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    auto programs = [&](Window window) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        bool own = false;
        if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success && data != nullptr) {
            own = items == 1 && format == 32 && static_cast<pid_t>(*reinterpret_cast<unsigned long *>(data)) == child;
            XFree(data);
        }
        return own;
    };
    auto handle = [&](XEvent &event) {
        const double now = Now();
        if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
            // Its own map and unmap reach us wherever a window manager puts it.
            XSelectInput(display, event.xcreatewindow.window, StructureNotifyMask);
            XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (event.type == MapNotify) {
            const Window window = event.xmap.window;
            if (mapped.count(window) == 0 && programs(window)) {
                mapped.insert(window);
                if (mappedMs < 0) {
                    mappedMs = now - start;
                    shown = window;
                    XWindowAttributes attributes{};
                    if (XGetWindowAttributes(display, shown, &attributes)) {
                        width = attributes.width;
                        height = attributes.height;
                    }
                }
            }
        } else if (event.type == UnmapNotify || event.type == DestroyNotify) {
            const Window window = event.type == UnmapNotify ? event.xunmap.window : event.xdestroywindow.window;
            if (mapped.erase(window) && mapped.empty())
                lastUnmapAt = now;
        } else if (event.type == damageEvent + XDamageNotify) {
            const auto &damage = reinterpret_cast<XDamageNotifyEvent &>(event);
            if (paintedMs < 0 && damage.drawable == shown && shown != None)
                paintedMs = now - start;
            XDamageSubtract(display, damage.damage, None, None);
        }
    };

    // Until painted, then for the settling time, then until the process ends.
    double settledAt = -1;
    while (!ended) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            handle(event);
        }
        const double now = Now();
        if (paintedMs >= 0 && settledAt < 0)
            settledAt = now + settleMs;
        if (settledAt >= 0 && closeAskedAt < 0 && now >= settledAt && then != nullptr) {
            char window[32];
            std::snprintf(window, sizeof window, "%lu", shown);
            setenv("WINDOW", window, 1);
            const pid_t command = fork();
            if (command == 0) {
                close(ConnectionNumber(display));
                execl("/bin/sh", "sh", "-c", then, static_cast<char *>(nullptr));
                _exit(127);
            }
            closeAskedAt = now;
        } else if (settledAt >= 0 && closeAskedAt < 0 && now >= settledAt) {
            XEvent close{};
            close.xclient.type = ClientMessage;
            close.xclient.window = shown;
            close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
            close.xclient.format = 32;
            close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
            close.xclient.data.l[1] = CurrentTime;
            XSendEvent(display, shown, False, NoEventMask, &close);
            XFlush(display);
            closeAskedAt = now;
        }
        if (now > deadline)
            break;
        pollfd waiting[2] = {{ConnectionNumber(display), POLLIN, 0}, {processEnd, POLLIN, 0}};
        const int timeout = settledAt >= 0 && closeAskedAt < 0 ? std::max(1, static_cast<int>(settledAt - now)) : 100;
        poll(waiting, 2, timeout);
        if (waiting[1].revents & POLLIN)
            ended = true;
    }
    const double endedAt = Now();
    // The last events, the unmaps among them, may have come with the end.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        handle(event);
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        if (mappedMs < 0)
            return Fail("no window was mapped within 20 s");
        if (paintedMs < 0)
            return Fail("the window was mapped but nothing was drawn in it within 20 s");
        return Fail("the program did not end within 20 s after it was asked to close");
    }
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    XCloseDisplay(display);
    if (closeAskedAt < 0)
        return Fail("the program ended before it was asked to close");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return Fail("the program did not end with exit code 0");
    // Windows still mapped at the end went with the program's connection.
    const double exitMs = lastUnmapAt >= 0 && mapped.empty() ? endedAt - lastUnmapAt : -1;
    std::printf("%.2f %.2f %.2f %ld %dx%d\n", mappedMs, paintedMs, exitMs, usage.ru_maxrss, width, height);
    return 0;
}
