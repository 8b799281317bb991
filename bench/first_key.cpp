// How long the program's first answer to its user takes at one moment of
// its start-up, with input that comes through the X server as a user's does:
//   first_key click|key MS PROGRAM [ARGUMENT...]
//
// Starts the program on the X display of $DISPLAY and follows its windows.
// The pointer is put on the middle of the splash as the splash is mapped.
// MS milliseconds after the splash's first pixels have reached the X server
// (its first DAMAGE report), the input is made by the XTEST extension, as
// the server makes a real mouse's or keyboard's:
//
//   click   the left button pressed and let go on the splash's picture;
//   key     Return pressed and let go, the splash having the keyboard.
//
// The program then has whatever its start-up was doing at that moment to
// finish before it sees the input. The input is answered once the applicant
// form's first pixels have reached the X server: the first DAMAGE report
// of the program's second window. Prints one line,
// "<answered ms> <sent ms>": the time from just before the input was made
// until it was answered, and when the input was made, in milliseconds after
// the splash's first pixels. The program is then ended by SIGTERM.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>

#include <poll.h>
#include <signal.h>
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
    std::fprintf(stderr, "first_key: %s\n", message);
    return 1;
}

// Errors about windows that are already gone again are no news.
int IgnoreErrors(Display *, XErrorEvent *) { return 0; }

int Usage()
{
    std::fprintf(stderr, "usage: first_key click|key MS PROGRAM [ARGUMENT...]\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4 || (std::strcmp(argv[1], "click") != 0 && std::strcmp(argv[1], "key") != 0))
        return Usage();
    const bool click = std::strcmp(argv[1], "click") == 0;
    char *end = nullptr;
    const double atMs = std::strtod(argv[2], &end);
    if (end == argv[2] || *end != '\0' || atMs < 0)
        return Usage();

    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return Fail("cannot open the display");
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError))
        return Fail("the X server has no DAMAGE extension");
    int xtestEvent = 0;
    int xtestError = 0;
    int xtestMajor = 0;
    int xtestMinor = 0;
    if (!XTestQueryExtension(display, &xtestEvent, &xtestError, &xtestMajor, &xtestMinor))
        return Fail("the X server has no XTEST extension");
    const KeyCode returnKey = XKeysymToKeycode(display, XK_Return);
    if (returnKey == 0)
        return Fail("the keyboard has no Return key");
    XSetErrorHandler(IgnoreErrors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0) {
        close(ConnectionNumber(display));
        execv(argv[3], argv + 3);
        std::perror("exec");
        _exit(127);
    }
    const int processEnd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    if (processEnd < 0) {
        kill(child, SIGKILL);
        return Fail("pidfd_open failed");
    }

    // The program's own windows: those that name its process.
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

    Window splash = None;
    Window form = None;
    std::set<Window> seen;
    double splashPaintedAt = -1;
    double sentAt = -1;
    double answeredAt = -1;
    bool ended = false;
    const double deadline = Now() + 20000;
    auto handle = [&](XEvent &event) {
        const double now = Now();
        if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
            XSelectInput(display, event.xcreatewindow.window, StructureNotifyMask);
            XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (event.type == MapNotify) {
            const Window window = event.xmap.window;
            if (seen.count(window) == 0 && programs(window)) {
                seen.insert(window);
                if (splash == None) {
                    splash = window;
                    XWindowAttributes attributes{};
                    XGetWindowAttributes(display, window, &attributes);
                    Window child = None;
                    int x = 0;
                    int y = 0;
                    XTranslateCoordinates(display, window, root, attributes.width / 2, attributes.height / 2, &x,
                                          &y, &child);
                    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
                    XFlush(display);
                } else if (form == None && sentAt >= 0) {
                    form = window;
                }
            }
        } else if (event.type == damageEvent + XDamageNotify) {
            const auto &damage = reinterpret_cast<XDamageNotifyEvent &>(event);
            if (damage.drawable == splash && splashPaintedAt < 0)
                splashPaintedAt = now;
            if (damage.drawable == form && form != None && answeredAt < 0)
                answeredAt = now;
            XDamageSubtract(display, damage.damage, None, None);
        }
    };

    while (!ended && answeredAt < 0) {
        while (XPending(display) > 0 && answeredAt < 0) {
            XEvent event;
            XNextEvent(display, &event);
            handle(event);
        }
        const double now = Now();
        if (answeredAt >= 0 || now > deadline)
            break;
        if (splashPaintedAt >= 0 && sentAt < 0 && now >= splashPaintedAt + atMs) {
            sentAt = Now();
            if (click) {
                XTestFakeButtonEvent(display, 1, True, CurrentTime);
                XTestFakeButtonEvent(display, 1, False, CurrentTime);
            } else {
                XTestFakeKeyEvent(display, returnKey, True, CurrentTime);
                XTestFakeKeyEvent(display, returnKey, False, CurrentTime);
            }
            XFlush(display);
        }
        pollfd waiting[2] = {{ConnectionNumber(display), POLLIN, 0}, {processEnd, POLLIN, 0}};
        double waitMs = 100;
        if (splashPaintedAt >= 0 && sentAt < 0)
            waitMs = std::max(0.0, splashPaintedAt + atMs - now);
        const long waitNs = static_cast<long>(waitMs * 1e6);
        const timespec wait{waitNs / 1000000000, waitNs % 1000000000};
        ppoll(waiting, 2, &wait, nullptr);
        if (waiting[1].revents & POLLIN)
            ended = true;
    }

    if (!ended) {
        kill(child, SIGTERM);
        pollfd waiting{processEnd, POLLIN, 0};
        if (poll(&waiting, 1, 5000) <= 0)
            kill(child, SIGKILL);
    }
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    XCloseDisplay(display);
    if (splashPaintedAt < 0)
        return Fail("the splash was not painted within 20 s");
    if (answeredAt < 0)
        return Fail(ended ? "the program ended before it answered the input"
                          : "the input was not answered within 20 s");
    std::printf("%.2f %.2f\n", answeredAt - sentAt, sentAt - splashPaintedAt);
    return 0;
}
