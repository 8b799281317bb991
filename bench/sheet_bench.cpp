// The application sheet and the save: a field set from a 300-character
// text, a commit of all 24 option slots, and a whole save of a full sheet
// into a folder on /tmp against the same bytes written by the plain
// sequence that a durable replacement needs: create, write, fsync, close,
// rename, and an fsync of the folder so that the new name survives a power
// cut. The sequence without the folder's sync is printed as well.

#include "budget.h"

#include "application_file.h"
#include "forwarding_platform.h"
#include "platform.h"
#include "sheet.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace kelto::bench {
namespace {

// A folder on /tmp of the benchmark's own, removed at the end.
struct Folder {
    std::string path;
    Folder()
    {
        std::string pattern = "/tmp/kelto-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(2);
        }
        path = pattern;
    }
    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

Folder &TheFolder()
{
    static Folder folder;
    return folder;
}

// Every field and slot filled, texts at their longest.
Application FullSheet()
{
    Application application;
    application.SetApplicantField(1, "AB");
    for (int k = 2; k <= ApplicantFieldCount; ++k)
        application.SetApplicantField(k, std::string(255, static_cast<char>('a' + k)));
    std::string memo;
    while (memo.size() < 255)
        memo += "a line of the memo\r\n";
    application.SetApplicantField(10, memo);
    for (int i = 1; i <= CheckBoxSlotCount; ++i)
        application.SetOptionSlot(i, OptionCaption(i), "X");
    for (int i = CheckBoxSlotCount + 1; i < OptionSlotCount; ++i)
        application.SetOptionSlot(i, OptionCaption(i), std::string(255, 'e'));
    application.SetOptionSlot(OptionSlotCount, OptionCaption(OptionSlotCount), memo);
    application.CommitOptions();
    return application;
}

void SetApplicantField300(benchmark::State &state)
{
    Application application;
    const std::string text(300, 'n');
    for (auto _ : state) {
        application.SetApplicantField(3, text);
        benchmark::DoNotOptimize(application.Sheet(3).Value.length());
    }
}
BENCHMARK(SetApplicantField300);

void CommitOptionsAll24(benchmark::State &state)
{
    Application application = FullSheet();
    for (auto _ : state) {
        application.CommitOptions();
        benchmark::DoNotOptimize(application.Sheet(FirstOptionEntry).Value.length());
    }
}
BENCHMARK(CommitOptionsAll24);

void SaveApplicationFull(benchmark::State &state)
{
    const Application application = FullSheet();
    // The machine's own platform, with the program "in" the folder.
    test::ForwardingPlatform platform(TheFolder().path + "/kelto");
    for (auto _ : state) {
        if (SaveApplication(application, platform) != SaveResult::Saved)
            state.SkipWithError("not saved");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(ApplicationFileContent(application).size()));
}
BENCHMARK(SaveApplicationFull)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// The same bytes, written the plain way, with no checks of its own; with
// syncFolder, the folder is forced to disk after the rename as well.
void PlainWrite(benchmark::State &state, bool syncFolder)
{
    const std::string content = ApplicationFileContent(FullSheet());
    const std::string target = TheFolder().path + "/PL_KELTO.APP";
    const std::string temporary = TheFolder().path + "/.plain.tmp";
    for (auto _ : state) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        std::size_t done = 0;
        while (fd >= 0 && done < content.size()) {
            const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        if (fd < 0 || done != content.size() || ::fsync(fd) != 0 || ::close(fd) != 0 ||
            ::rename(temporary.c_str(), target.c_str()) != 0)
            state.SkipWithError("the plain sequence failed");
        if (syncFolder) {
            const int folder = ::open(TheFolder().path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (folder < 0 || ::fsync(folder) != 0 || ::close(folder) != 0)
                state.SkipWithError("the folder's sync failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(content.size()));
}
void PlainSequence(benchmark::State &state) { PlainWrite(state, false); }
void PlainSequenceAndFolderSync(benchmark::State &state) { PlainWrite(state, true); }
BENCHMARK(PlainSequence)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(PlainSequenceAndFolderSync)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

} // namespace
} // namespace kelto::bench

int main(int argc, char **argv)
{
    using namespace kelto::bench;
    return RunWithBudgets(argc, argv, 9, [](const MedianReporter &medians, Budgets &budgets) {
        // A keystroke in a field and an OK of the Options dialog must cost
        // nothing the user could notice: far below a microsecond and ten.
        budgets.AtMost("SetApplicantField, 300 characters", medians.MedianNs("SetApplicantField300"), 1000);
        budgets.AtMost("CommitOptions, all 24 slots chosen", medians.MedianNs("CommitOptionsAll24"), 10000);
        // What the save adds of its own (checks of the target, its mode,
        // the clean-up paths) must stay small next to the disk's work.
        budgets.Ratio("SaveApplication of a full sheet", medians.MedianNs("SaveApplicationFull"),
                      "create/write/fsync/close/rename/fsync of the folder",
                      medians.MedianNs("PlainSequenceAndFolderSync"), 1.10);
        // For comparison only: without the folder's sync the new name may be
        // lost in a power cut, which the save must not allow.
        budgets.Note("SaveApplication of a full sheet", medians.MedianNs("SaveApplicationFull"),
                     "create/write/fsync/close/rename, no sync of the folder", medians.MedianNs("PlainSequence"));
    });
}
