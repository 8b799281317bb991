// The application sheet and the save: a field set from a 300-character
// text, a commit of all 24 option slots, and a whole save of a full sheet
// into a folder on /tmp against the same bytes written by the plain
// sequence that a durable replacement needs (the floor): create, write,
// fsync, close, rename, and an fsync of the folder so that the new name
// survives a power cut, all relative to a folder held open. The two are
// timed in interleaved rounds; the sequence without the folder's sync is
// printed as well.

#include "budget.h"

#include "application_file.h"
#include "forwarding_platform.h"
#include "platform.h"
#include "sheet.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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

// The durable floor: the same bytes written the plain way, relative to a
// folder held open as the program holds its own, with no checks: create,
// write, fsync, close, rename, and an fsync of the folder so that the new
// name survives a power cut. Without syncFolder, the last step is left out.
bool PlainSave(int folder, const std::string &content, bool syncFolder)
{
    const int fd = ::openat(folder, ".plain.tmp", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    std::size_t done = 0;
    while (fd >= 0 && done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    if (fd < 0 || done != content.size() || ::fsync(fd) != 0 || ::close(fd) != 0 ||
        ::renameat(folder, ".plain.tmp", folder, "PL_KELTO.APP") != 0)
        return false;
    return !syncFolder || ::fsync(folder) == 0;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? -1 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The save against the floor in rounds; within a round the two alternate
// one by one, so that the disk's and the machine's moods reach both alike.
// Each round gives the ratio of its total times.
struct SaveRounds {
    std::vector<double> ratios, saveNs, floorNs, floorNoSyncNs;
    bool failed = false;
};

SaveRounds MeasureSaves(int rounds, int perRound)
{
    using Clock = std::chrono::steady_clock;
    const Application application = FullSheet();
    const std::string content = ApplicationFileContent(application);
    test::ForwardingPlatform platform(TheFolder().path + "/kelto");
    // Opened once, as the program opens its folder at start-up.
    ProgramFolder programFolder(platform);
    const int folder = ::open(TheFolder().path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    SaveRounds result;
    try {
        programFolder.Open();
    } catch (const IoError &) {
        result.failed = true;
    }
    const auto timed = [](auto &&step) {
        const auto start = Clock::now();
        const bool ok = step();
        return std::pair{ok, std::chrono::duration<double, std::nano>(Clock::now() - start).count()};
    };
    for (int round = 0; round < rounds && !result.failed && folder >= 0; ++round) {
        double save = 0, plain = 0, plainNoSync = 0;
        for (int i = 0; i < perRound && !result.failed; ++i) {
            const auto [saved, saveTime] = timed([&] {
                try {
                    return SaveApplication(application, programFolder) == SaveResult::Saved;
                } catch (const IoError &) {
                    return false;
                }
            });
            const auto [plainDone, plainTime] = timed([&] { return PlainSave(folder, content, true); });
            const auto [noSyncDone, noSyncTime] = timed([&] { return PlainSave(folder, content, false); });
            result.failed = !saved || !plainDone || !noSyncDone;
            save += saveTime;
            plain += plainTime;
            plainNoSync += noSyncTime;
        }
        result.ratios.push_back(save / plain);
        result.saveNs.push_back(save / perRound);
        result.floorNs.push_back(plain / perRound);
        result.floorNoSyncNs.push_back(plainNoSync / perRound);
    }
    if (folder >= 0)
        ::close(folder);
    return result;
}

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
        // What the save adds of its own (checks of the target, its lock and
        // its final bits, the clean-up paths) must stay small next to the
        // disk's work: the median of the rounds' ratios, with their spread.
        const SaveRounds saves = MeasureSaves(15, 100);
        if (saves.failed) {
            std::printf("FAIL  SaveApplication of a full sheet: a save or the plain sequence failed\n");
            budgets.AtMost("SaveApplication of a full sheet", -1, 0);
            return;
        }
        const auto [lowest, highest] = std::minmax_element(saves.ratios.begin(), saves.ratios.end());
        std::printf("save against the floor, %zu interleaved rounds of 100: ratio median %.3f, spread %.3f to %.3f\n",
                    saves.ratios.size(), Median(saves.ratios), *lowest, *highest);
        budgets.Ratio("SaveApplication of a full sheet (median of the rounds)", Median(saves.saveNs),
                      "openat/write/fsync/close/renameat/fsync of the held folder", Median(saves.floorNs), 1.10);
        budgets.AtMostRatio("SaveApplication of a full sheet, median of the rounds' own ratios", Median(saves.ratios),
                            1.10);
        // For comparison only: without the folder's sync the new name may be
        // lost in a power cut, which the save must not allow.
        budgets.Note("SaveApplication of a full sheet", Median(saves.saveNs),
                     "the same with no sync of the folder", Median(saves.floorNoSyncNs));
    });
}
