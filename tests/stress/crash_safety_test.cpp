// A save killed at any moment: a child process saves over the application
// file and kills itself (SIGKILL, or on Windows TerminateProcess, which
// nothing can catch or clean up after) just before or just after its N-th
// call to the system, for every N
// in turn until a save runs through. The target must then hold the earlier
// file or the new one, whole: the earlier one while the rename has not yet
// happened, the new one from then on. The only other file may be the
// temporary file the killed save was writing. The next save must succeed.
//
// A temporary file left by a killed save is removed by a later save only
// once its content is more than ten minutes old: until then it may be the
// file of another copy of the program saving into the same folder at that
// moment, and its random name never stands in the way of a new one. The
// test checks that the next save leaves it alone.

#include "application_file.h"
#include "forwarding_platform.h"
#include "platform.h"
#include "sheet.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <cstdlib>
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace kelto {
namespace {

using test::CompleteApplication;
using test::FileHolds;
using test::ReadFile;
using test::TempFolder;
using test::Visible;
using Names = std::vector<std::string>;

enum class When { Before, After };

// The machine's own calls, with the program in the test's folder. Writes
// go in pieces of at most 50 bytes, so that a save can be killed halfway
// through its content. With killAt set, the process kills itself at that
// call, first telling `report` which call it was.
class KillingPlatform final : public test::ForwardingPlatform {
public:
    KillingPlatform(const std::string &folder, int killAt, When when, int report)
        : ForwardingPlatform(folder + "/kelto"), killAt_(killAt), when_(when), report_(report)
    {
        LimitWrites(50);
    }

private:
    int Before(std::string_view call, const std::string *) override
    {
        if (++calls_ == killAt_ && when_ == When::Before)
            Die(call);
        return 0;
    }
    void After(std::string_view call) override
    {
        if (calls_ == killAt_ && when_ == When::After)
            Die(call);
        renamed_ = renamed_ || call == "Rename";
    }

    // Reports the call, and whether the rename had been made before it
    // (" renamed"), then dies.
    [[noreturn]] void Die(std::string_view call) const
    {
        const bool renamed = renamed_ || (call == "Rename" && when_ == When::After);
        const std::string line = std::string(call) + (renamed ? " renamed" : "") + "\n";
#ifdef _WIN32
        // The report goes to the child's standard output, the parent's pipe.
        DWORD n = 0;
        ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &n, nullptr);
        ::TerminateProcess(::GetCurrentProcess(), KilledCode);
        ::ExitProcess(99); // not reached
#else
        [[maybe_unused]] const ssize_t n = ::write(report_, line.data(), line.size());
        ::raise(SIGKILL);
        ::_exit(99); // not reached
#endif
    }

public:
    // The exit code of a process that killed itself, on Windows.
    static constexpr unsigned KilledCode = 0xDEAD;

private:
    int killAt_;
    When when_;
    [[maybe_unused]] int report_;
    int calls_ = 0;
    bool renamed_ = false;
};

// How one save in a child process ended.
struct ChildSave {
    bool killed = false;   // by its own SIGKILL
    int exitCode = -1;     // when it was not killed
    std::string killedAt;  // the call at which it died
};

#ifdef _WIN32
// The child is this test program once more, started with the save to make
// in its environment: it saves and ends before GoogleTest is reached.
constexpr const wchar_t *ChildVariable = L"KELTO_CRASH_SAFETY_CHILD";
Application NewApplication();

// In the child: makes the save that the variable names ("folder|killAt|when",
// when 0 for before and 1 for after) and ends with its outcome.
const bool childSaved = [] {
    wchar_t value[4096];
    const DWORD n = ::GetEnvironmentVariableW(ChildVariable, value, 4096);
    if (n == 0 || n >= 4096)
        return false;
    const std::wstring order(value, n);
    const std::size_t first = order.find(L'|'), second = order.rfind(L'|');
    const std::wstring folder = order.substr(0, first);
    const int killAt = std::stoi(order.substr(first + 1, second - first - 1));
    const When when = order.substr(second + 1) == L"1" ? When::After : When::Before;
    const std::u8string utf8 = std::filesystem::path(folder).u8string();
    KillingPlatform platform(std::string(utf8.begin(), utf8.end()), killAt, when, -1);
    unsigned code = 0;
    try {
        code = SaveApplication(NewApplication(), platform) == SaveResult::Saved ? 0 : 2;
    } catch (...) {
        code = 3;
    }
    ::ExitProcess(code); // nothing of the test's own runs in the child
}();

ChildSave SaveInChild(const std::string &folder, const Application &, int killAt, When when)
{
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE reading = nullptr, writing = nullptr;
    if (!::CreatePipe(&reading, &writing, &inherited, 0))
        throw std::runtime_error("no pipe");
    ::SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
    const std::wstring order = test::PathOf(folder).wstring() + L"|" + std::to_wstring(killAt) + L"|" +
                               (when == When::After ? L"1" : L"0");
    wchar_t self[MAX_PATH * 4];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writing;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    ::SetEnvironmentVariableW(ChildVariable, order.c_str());
    const bool started = ::CreateProcessW(self, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                          &startup, &process);
    ::SetEnvironmentVariableW(ChildVariable, nullptr);
    ::CloseHandle(writing);
    if (!started) {
        ::CloseHandle(reading);
        throw std::runtime_error("no child process");
    }
    ChildSave result;
    char buffer[64];
    DWORD n = 0;
    while (::ReadFile(reading, buffer, sizeof buffer, &n, nullptr) && n > 0)
        result.killedAt.append(buffer, n);
    ::CloseHandle(reading);
    if (!result.killedAt.empty())
        result.killedAt.pop_back(); // its "\n"
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    result.killed = code == KillingPlatform::KilledCode;
    result.exitCode = result.killed ? -1 : static_cast<int>(code);
    return result;
}
#else
ChildSave SaveInChild(const std::string &folder, const Application &application, int killAt, When when)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        throw std::runtime_error("no pipe");
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("no fork");
    if (child == 0) {
        ::close(pipeEnds[0]);
        KillingPlatform platform(folder, killAt, when, pipeEnds[1]);
        int code = 0;
        try {
            code = SaveApplication(application, platform) == SaveResult::Saved ? 0 : 2;
        } catch (...) {
            code = 3;
        }
        ::_exit(code); // nothing of the test's own runs in the child
    }
    ::close(pipeEnds[1]);
    ChildSave result;
    char buffer[64];
    ssize_t n;
    while ((n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        result.killedAt.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    if (!result.killedAt.empty())
        result.killedAt.pop_back(); // its "\n"
    int status = 0;
    ::waitpid(child, &status, 0);
    result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
#endif

// The new application: the complete one, with options.
Application NewApplication()
{
    Application application = CompleteApplication("AB");
    for (int i = 1; i <= 18; i += 3)
        application.SetOptionSlot(i, OptionCaption(i), "X");
    application.SetOptionSlot(19, OptionCaption(19), "The Board");
    application.SetOptionSlot(24, OptionCaption(24), std::string(200, 'p') + "\r\n");
    application.CommitOptions();
    return application;
}

struct Earlier {
    const char *name;
    std::optional<std::string> content; // none: no file there before
};

std::ostream &operator<<(std::ostream &out, const Earlier &earlier) { return out << earlier.name; }

class CrashSafetyTest : public testing::TestWithParam<Earlier> {
protected:
    TempFolder folder;
};

TEST_P(CrashSafetyTest, AKilledSaveLeavesTheEarlierFileOrTheNewOneWhole)
{
    const Application application = NewApplication();
    const std::string fresh = ApplicationFileContent(application);
    const std::string target = folder / "AB_KELTO.APP";
    const std::optional<std::string> &earlier = GetParam().content;
    ASSERT_NE(earlier, fresh);

    int runs = 0;
    for (const When when : {When::Before, When::After}) {
        for (int killAt = 1;; ++killAt) {
            SCOPED_TRACE(testing::Message() << (when == When::Before ? "killed before" : "killed after")
                                            << " call " << killAt);
            // Each save starts from the earlier file and an otherwise empty folder.
            for (const std::string &name : folder.Names())
                ASSERT_TRUE(std::filesystem::remove(test::PathOf(folder / name)));
            if (earlier)
                test::WriteFile(target, *earlier);

            const ChildSave child = SaveInChild(folder.path(), application, killAt, when);
            if (!child.killed) {
                // The save ran through before its killAt-th call.
                ASSERT_EQ(child.exitCode, 0) << "the uninterrupted save failed";
                EXPECT_TRUE(FileHolds(target, fresh));
                EXPECT_EQ(folder.Names(), Names{"AB_KELTO.APP"});
                break;
            }
            ++runs;
            SCOPED_TRACE("at " + child.killedAt);

            // Until the rename is done the earlier state stands, then the new file.
            const bool renamed = child.killedAt.ends_with(" renamed");
            const std::optional<std::string> expected = renamed ? std::optional(fresh) : earlier;
            const std::optional<std::string> actual = ReadFile(target);
            if (actual != expected) {
                ADD_FAILURE() << "the target holds "
                              << (actual ? "\"" + Visible(*actual) + "\"" : std::string("nothing")) << ", expected "
                              << (expected ? "\"" + Visible(*expected) + "\"" : std::string("no file"));
            }

            // At most the one temporary file the killed save was writing.
            Names left = folder.Names();
            left.erase(std::remove(left.begin(), left.end(), "AB_KELTO.APP"), left.end());
            ASSERT_LE(left.size(), 1u) << "more than one file beside the target";
            for (const std::string &name : left)
                EXPECT_TRUE(name.starts_with(".kelto-") && name.ends_with(".tmp")) << name;
            const bool temporaryExpected =
                !renamed &&
                (child.killedAt != "ExecutablePath" && child.killedAt != "OpenFolder" && child.killedAt != "Inspect") &&
                !(child.killedAt == "CreateNew" && when == When::Before);
            EXPECT_EQ(left.size(), temporaryExpected ? 1u : 0u);
            std::vector<std::optional<std::string>> leftContent;
            for (const std::string &name : left)
                leftContent.push_back(ReadFile(folder / name));

            // The next save, in this process: it writes the new file whole
            // and leaves the killed save's temporary file as it was.
            KillingPlatform platform(folder.path(), 0, When::Before, -1); // kills nothing
            ASSERT_NO_THROW(EXPECT_EQ(SaveApplication(application, platform), SaveResult::Saved));
            EXPECT_TRUE(FileHolds(target, fresh));
            Names after = folder.Names();
            after.erase(std::remove(after.begin(), after.end(), "AB_KELTO.APP"), after.end());
            EXPECT_EQ(after, left) << "the next save changed the files beside the target";
            for (std::size_t i = 0; i < left.size(); ++i)
                EXPECT_EQ(ReadFile(folder / left[i]), leftContent[i]) << left[i];
        }
    }
    // Every call of a save, before and after it: at least 11 calls besides the writes.
    EXPECT_GE(runs, 2 * 11 + 2 * (static_cast<int>(fresh.size()) / 50));
}

INSTANTIATE_TEST_SUITE_P(
    Saves, CrashSafetyTest,
    testing::Values(Earlier{"OverALongerFile", std::string(800, 'o') + "\r\n"},
                    Earlier{"OverAShorterFile", std::string("2 letter abv: AB\r\nHandle: Old\r\n")},
                    Earlier{"WithNoEarlierFile", std::nullopt}),
    [](const testing::TestParamInfo<Earlier> &info) { return std::string(info.param.name); });

} // namespace
} // namespace kelto
