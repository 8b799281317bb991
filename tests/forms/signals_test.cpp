// The signals the program is started with or meets on the way, each case in
// a child process of its own: a signal ignored at start stays ignored, and
// a standard error that nobody reads fails no save and ends nothing.

#include "faulty_platform.h"
#include "signals.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace kelto {
namespace {

// The child's status when the program was not ended on the way.
constexpr int NotEnded = 7;

// Runs `body` in a child with the program's signals set up, after `before`
// (what the starting shell did), and answers how the child ended: its exit
// status, or 128 and the signal that ended it.
int RunChild(const std::function<void()> &before, const std::function<void()> &body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        before();
        static char name[] = "kelto";
        static char *argv[] = {name, nullptr};
        int argc = 1;
        QApplication app(argc, argv);
        EndOnTerminatingSignals();
        QTimer::singleShot(0, &app, body);
        // Long enough for the signal to reach the event loop, under load too.
        QTimer::singleShot(1500, &app, [] { QCoreApplication::exit(NotEnded); });
        ::_exit(app.exec());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void Ignore(int signal) { std::signal(signal, SIG_IGN); }

TEST(SignalsTest, ASignalIgnoredAtStartStaysIgnored)
{
    struct Case {
        int signal;
        bool ignoredAtStart;
        int status;
    };
    for (const Case c : {Case{SIGHUP, true, NotEnded}, Case{SIGHUP, false, 0}, Case{SIGINT, true, NotEnded},
                         Case{SIGINT, false, 0}, Case{SIGTERM, false, 0}}) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.ignoredAtStart ? ", ignored at start" : ""));
        const int status = RunChild([&] { if (c.ignoredAtStart) Ignore(c.signal); },
                                    [&] { ::kill(::getpid(), c.signal); });
        EXPECT_EQ(status, c.status);
    }
}

// A save told on standard error (its folder could not be synced after the
// rename) is still a save when standard error is a pipe nobody reads.
TEST(SignalsTest, AStandardErrorNobodyReadsEndsNothing)
{
    test::TempFolder folder;
    const int status = RunChild([] {}, [&] {
        int ends[2];
        if (::pipe(ends) != 0)
            ::_exit(2);
        ::close(ends[0]);
        ::dup2(ends[1], STDERR_FILENO);
        test::FaultyPlatform platform(folder / "kelto");
        platform.FailFirst("FlushFolder", EIO);
        bool saved = false;
        try {
            saved = SaveApplication(test::CompleteApplication(), platform) == SaveResult::Saved;
        } catch (...) {
        }
        saved = saved && test::FileHolds(folder / "AB_KELTO.APP", test::CompleteApplicationBytes);
        ::_exit(saved ? NotEnded : 3);
    });
    EXPECT_EQ(status, NotEnded) << "128 + " << SIGPIPE << " is SIGPIPE";
}

} // namespace
} // namespace kelto
