// Starts a program on the X display of $DISPLAY and measures the time from
// the start of its process until its first top-level window is mapped, and
// its peak resident memory: map_timer [--settle MS] PROGRAM [ARGUMENT...]
//
// It listens on the root window for windows being mapped before it starts
// the program, so no map is missed and none is seen late; the time runs
// from just before the fork. After the map it lets the program run for
// MS milliseconds more (300 by default: the first paint), ends it with
// SIGTERM and takes its peak resident memory from the kernel (wait4).
// Prints one line: "<milliseconds> <peak KiB> <width>x<height>".

#include <X11/Xlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    int first = 1;
    int settleMs = 300;
    if (argc > 2 && std::strcmp(argv[1], "--settle") == 0) {
        settleMs = std::atoi(argv[2]);
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: map_timer [--settle MS] PROGRAM [ARGUMENT...]\n");
        return 2;
    }

    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "map_timer: cannot open the display\n");
        return 2;
    }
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

    double mappedMs = -1;
    int width = 0;
    int height = 0;
    const double deadline = start + 20000;
    while (mappedMs < 0 && Now() < deadline) {
        while (mappedMs < 0 && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.event == root) {
                mappedMs = Now() - start;
                XWindowAttributes attributes{};
                if (XGetWindowAttributes(display, event.xmap.window, &attributes)) {
                    width = attributes.width;
                    height = attributes.height;
                }
            }
        }
        if (mappedMs >= 0)
            break;
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "map_timer: the program ended before it showed a window\n");
            return 1;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, 50);
    }
    if (mappedMs < 0) {
        std::fprintf(stderr, "map_timer: no window was mapped within 20 s\n");
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return 1;
    }

    usleep(static_cast<useconds_t>(settleMs) * 1000);
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    XCloseDisplay(display);
    std::printf("%.2f %ld %dx%d\n", mappedMs, usage.ru_maxrss, width, height);
    return 0;
}
