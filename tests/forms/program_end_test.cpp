// How the running program ends, each case in a child process of its own
// (this test started again with "--program") with the program's windows on
// the platform of the test folder. SIGTERM, SIGINT and SIGHUP end it with
// status 0, without saving, once the event being handled is done; "&Save"
// ends it in a folder that the user may write but not read.

#include "Save_for.h"
#include "flow.h"
#include "forwarding_platform.h"
#include "program.h"
#include "sheet.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelto {
namespace {

using test::CompleteApplication;
using test::CompleteApplicationBytes;
using test::FileHolds;
using Names = std::vector<std::string>;

// What the child program does.
enum class Step {
    Idle,        // shows the applicant form, says "ready" and waits
    Save,        // saves at once; the signal comes in the middle of it
    FailedSave,  // the same, but the rename fails
    // As the user "nobody" when run by root: saves at once, with no signal,
    // into a folder that may be written and entered but not read.
    UnreadableFolder,
};

// The machine's own files, with a save slowed down: at its first write the
// program sends itself the signal, and the write waits a while before it
// goes on, so that the signal is surely there during the save.
class SignallingPlatform final : public test::ForwardingPlatform {
public:
    SignallingPlatform(const std::string &folder, int signal, bool failRename)
        : ForwardingPlatform(folder + "/kelto"), signal_(signal), failRename_(failRename)
    {
    }

private:
    int Before(std::string_view call, const std::string *) override
    {
        if (call == "Write" && signal_ != 0 && !sent_) {
            sent_ = true;
            ::kill(::getpid(), signal_);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        if (call == "Rename" && failRename_)
            return EIO;
        return 0;
    }

    int signal_;
    bool failRename_;
    bool sent_ = false;
};

// The program as main() runs it, with the windows on the test folder's
// platform and the user's first steps taken once the splash is up.
int RunChild(int argc, char **argv, int signal, Step step, const std::string &folder)
{
    if (step == Step::UnreadableFolder && ::geteuid() == 0) {
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
            ::setuid(nobody->pw_uid) != 0)
            return 70;
        // A process that changed its user is no longer dumpable, and so may
        // not be traced, not even by itself: LeakSanitizer's check at the end
        // (a thread of its own that attaches to the others) would then fail
        // on some kernels' settings (fs.suid_dumpable) and not on others.
        // Nothing secret is held here: it is made traceable again.
        if (::prctl(PR_SET_DUMPABLE, 1) != 0)
            return 71;
    }
    Application application = CompleteApplication();
    SignallingPlatform platform(folder, signal, step == Step::FailedSave);
    return RunProgram(argc, argv, application, platform, [step] {
        SplashClicked();
        if (step == Step::Idle) {
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
            return;
        }
        CloseRequested();
        Save_Form->BitBtn1->click();
    });
}

// How the child program ended.
struct Ending {
    bool exited = false;
    int status = -1;          // when it exited
    int signal = 0;           // when a signal ended it
    bool timedOut = false;
};

std::string Describe(const Ending &ending)
{
    if (ending.timedOut)
        return "the program did not end";
    if (!ending.exited)
        return std::string("the program was ended by ") + strsignal(ending.signal);
    return "the program ended with status " + std::to_string(ending.status);
}

class ProgramEndTest : public testing::Test {
protected:
    // Starts the program; with Step::Idle, sends it the signal once its
    // form is up.
    Ending Run(int signal, Step step)
    {
        int output[2];
        if (::pipe(output) != 0)
            return {};
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(output[1], STDOUT_FILENO);
            ::close(output[0]);
            ::close(output[1]);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            const std::string signalText = std::to_string(signal);
            const std::string stepText = std::to_string(static_cast<int>(step));
            ::execl("/proc/self/exe", "program_end_test", "--program", signalText.c_str(), stepText.c_str(),
                    folder.path().c_str(), static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(output[1]);
        if (step == Step::Idle) {
            std::string said;
            char c;
            while (said != "ready\n" && ::read(output[0], &c, 1) == 1)
                said += c;
            if (said == "ready\n")
                ::kill(child, signal);
        }
        ::close(output[0]);

        Ending ending;
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        pid_t done;
        while ((done = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (done == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ending.timedOut = true;
            return ending;
        }
        ending.exited = WIFEXITED(status);
        ending.status = ending.exited ? WEXITSTATUS(status) : -1;
        ending.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return ending;
    }

    test::TempFolder folder;
};

struct SignalCase {
    const char *name;
    int signal;
};

void PrintTo(const SignalCase &c, std::ostream *out) { *out << c.name; }

class EachSignalTest : public ProgramEndTest, public testing::WithParamInterface<SignalCase> {};

TEST_P(EachSignalTest, AtTheIdleFormEndsTheProgramWithoutSaving)
{
    const Ending ending = Run(GetParam().signal, Step::Idle);
    EXPECT_TRUE(ending.exited && ending.status == 0) << Describe(ending);
    EXPECT_EQ(folder.Names(), Names{});
}

TEST_P(EachSignalTest, DuringASaveLetsTheSaveFinishFirst)
{
    test::WriteFile(folder / "AB_KELTO.APP", "yesterday\r\n");
    const Ending ending = Run(GetParam().signal, Step::Save);
    EXPECT_TRUE(ending.exited && ending.status == 0) << Describe(ending);
    EXPECT_TRUE(FileHolds(folder / "AB_KELTO.APP", CompleteApplicationBytes));
    EXPECT_EQ(folder.Names(), Names{"AB_KELTO.APP"}) << "no temporary file is left";
}

TEST_P(EachSignalTest, DuringASaveThatFailsLetsItTakeItsTemporaryFileAway)
{
    test::WriteFile(folder / "AB_KELTO.APP", "yesterday\r\n");
    const Ending ending = Run(GetParam().signal, Step::FailedSave);
    EXPECT_TRUE(ending.exited && ending.status == 0) << Describe(ending);
    EXPECT_TRUE(FileHolds(folder / "AB_KELTO.APP", "yesterday\r\n"));
    EXPECT_EQ(folder.Names(), Names{"AB_KELTO.APP"}) << "no temporary file is left";
}

// The folder's own user may write and enter it but not list it: the save
// goes through, is a save although the folder cannot be synced, and ends
// the program.
TEST_F(ProgramEndTest, SaveIntoAFolderThatCannotBeReadEndsTheProgram)
{
    const passwd *nobody = ::getpwnam("nobody");
    if (::geteuid() == 0) {
        if (!nobody)
            GTEST_SKIP() << "no user nobody to save as";
        ASSERT_EQ(::chown(folder.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    test::WriteFile(folder / "AB_KELTO.APP", "yesterday\r\n");
    ASSERT_EQ(::chmod((folder / "AB_KELTO.APP").c_str(), 0666), 0);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0311), 0);
    const Ending ending = Run(0, Step::UnreadableFolder);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    EXPECT_TRUE(ending.exited && ending.status == 0) << Describe(ending);
    EXPECT_TRUE(FileHolds(folder / "AB_KELTO.APP", CompleteApplicationBytes));
    EXPECT_EQ(folder.Names(), Names{"AB_KELTO.APP"});
}

INSTANTIATE_TEST_SUITE_P(Signals, EachSignalTest,
                         testing::Values(SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGINT", SIGINT},
                                         SignalCase{"SIGHUP", SIGHUP}),
                         [](const testing::TestParamInfo<SignalCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace kelto

int main(int argc, char **argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--program") == 0) {
        return kelto::RunChild(argc, argv, std::atoi(argv[2]), static_cast<kelto::Step>(std::atoi(argv[3])),
                               argv[4]);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
