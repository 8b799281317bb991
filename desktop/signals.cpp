#include "signals.h"

#include "platform.h"
#include "window_layer.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace kelto {

namespace {

// The pipe from the signal handler to the event loop: its read end is
// watched by the event loop, its write end written by the handler.
int WakeUpPipe[2] = {-1, -1};

extern "C" void WakeUpEventLoop(int)
{
    // Only what is safe in a signal handler: one byte down the pipe. A full
    // pipe already holds a byte that will end the program.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(WakeUpPipe[1], &byte, 1);
    errno = savedErrno;
}

void EndProgram()
{
    char bytes[64];
    while (::read(WakeUpPipe[0], bytes, sizeof bytes) > 0) {
    }
    if (QWidget *main = window::MainWindow())
        window::Close(main);
    else
        QCoreApplication::exit(0);
}

} // namespace

void EndOnTerminatingSignals()
{
    FailWritesInsteadOfEndingTheProgram();

    if (::pipe2(WakeUpPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr, "kelto: signals will end the program at once: no pipe: %s\n", std::strerror(errno));
        return;
    }
    auto *notifier = new QSocketNotifier(WakeUpPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, &EndProgram);

    struct sigaction action {};
    action.sa_handler = WakeUpEventLoop;
    ::sigemptyset(&action.sa_mask);
    // A call the signal interrupts goes on where it can, so that a save
    // under way is not cut short by it.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // A signal ignored when the program started stays ignored, as
        // whoever started it asked: nohup for SIGHUP, a shell's background
        // job for SIGINT.
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace kelto
