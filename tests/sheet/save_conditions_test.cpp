// Saving where other users and other runs of the program share the folder,
// where the folder changes under the running program, and where the system
// answers in ways that would mislead if passed on as they are.

#include "application_file.h"
#include "faulty_platform.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelto {
namespace {

using test::CompleteApplication;
using test::CompleteApplicationBytes;
using test::FileHolds;
using Names = std::vector<std::string>;

// What another user, or another run of the program, sees of the file being
// written at each call on it: its bits, and whether its lock is taken.
class WatchedPlatform final : public test::ForwardingPlatform {
public:
    using ForwardingPlatform::ForwardingPlatform;

    struct Seen {
        std::string call;
        unsigned mode;
        bool locked;
    };
    std::vector<Seen> seen;
    std::string temporary;
    int folder = -1;

    int CreateNew(int folderFd, const std::string &name, int &file) override
    {
        folder = folderFd;
        temporary = name;
        return ForwardingPlatform::CreateNew(folderFd, name, file);
    }

private:
    int Before(std::string_view call, const std::string *) override
    {
        if (!temporary.empty() && (call == "Write" || call == "Flush" || call == "SetMode" || call == "Rename"))
            Look(call);
        // After the rename the temporary name is no longer the file's.
        if (call == "Rename")
            temporary.clear();
        return 0;
    }

    void Look(std::string_view call)
    {
        struct stat st {};
        const int fd = ::openat(folder, temporary.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            seen.push_back({std::string(call), 07777, false});
            return;
        }
        // A lock of this open file must be refused while the save holds one.
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        seen.push_back({std::string(call), static_cast<unsigned>(st.st_mode & 07777), locked});
    }
};

class SaveConditionsTest : public testing::Test {
protected:
    SaveConditionsTest() : previousUmask_(::umask(022)) {}
    ~SaveConditionsTest() override { ::umask(previousUmask_); }

    std::string Target() const { return folder / "AB_KELTO.APP"; }

    test::TempFolder folder;

private:
    mode_t previousUmask_;
};

// No one else may read the file while the user's data is in it and not yet
// on disk; its final bits come after the sync: the old file's for a file
// replaced, a plain create's for a new one. It is locked up to its rename.
TEST_F(SaveConditionsTest, TheFileIsTheUsersAloneAndLockedUntilItIsOnDisk)
{
    for (const bool earlier : {true, false}) {
        SCOPED_TRACE(earlier ? "over an earlier file of mode 0664" : "a new file, umask 022");
        std::filesystem::remove(Target());
        if (earlier) {
            test::WriteFile(Target(), "yesterday\r\n");
            ASSERT_EQ(::chmod(Target().c_str(), 0664), 0);
        }
        WatchedPlatform platform(folder / "kelto");
        ASSERT_EQ(SaveApplication(CompleteApplication(), platform), SaveResult::Saved);
        ASSERT_GE(platform.seen.size(), 4u);
        // Write, Flush, SetMode, Rename, in this order, each seen before it is made.
        EXPECT_EQ(platform.seen[0].call, "Write");
        EXPECT_EQ(platform.seen[platform.seen.size() - 3].call, "Flush");
        EXPECT_EQ(platform.seen[platform.seen.size() - 2].call, "SetMode");
        EXPECT_EQ(platform.seen.back().call, "Rename");
        for (std::size_t i = 0; i + 1 < platform.seen.size(); ++i) {
            EXPECT_EQ(platform.seen[i].mode, 0600u) << "at " << platform.seen[i].call;
            EXPECT_TRUE(platform.seen[i].locked) << "at " << platform.seen[i].call;
        }
        EXPECT_EQ(platform.seen.back().mode, earlier ? 0664u : 0644u);
        EXPECT_TRUE(platform.seen.back().locked);
        EXPECT_EQ(test::ModeOf(Target()), earlier ? 0664u : 0644u);
        EXPECT_TRUE(FileHolds(Target(), CompleteApplicationBytes));
    }
}

// The folder is the one the program was started from, held open: a name
// changed under the running program leads no save elsewhere.
TEST_F(SaveConditionsTest, TheFolderStartedFromIsTheOneSavedIn)
{
    const std::string program = folder / "program";
    const std::string moved = folder / "moved";
    const std::string other = folder / "other";
    ASSERT_EQ(::mkdir(program.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(other.c_str(), 0755), 0);
    test::WriteFile(other + "/AB_KELTO.APP", "someone else's\r\n");

    test::ForwardingPlatform platform(program + "/kelto");
    ProgramFolder programFolder(platform);
    programFolder.Open();

    // Moved away and a link to another folder put in its place: the save
    // follows the folder, not the name.
    ASSERT_EQ(::rename(program.c_str(), moved.c_str()), 0);
    ASSERT_EQ(::symlink(other.c_str(), program.c_str()), 0);
    ASSERT_EQ(SaveApplication(CompleteApplication(), programFolder), SaveResult::Saved);
    EXPECT_TRUE(FileHolds(moved + "/AB_KELTO.APP", CompleteApplicationBytes));
    EXPECT_TRUE(FileHolds(other + "/AB_KELTO.APP", "someone else's\r\n"));

    // Removed, and the link in its place: an error that says so.
    std::filesystem::remove(moved + "/AB_KELTO.APP");
    ASSERT_EQ(::rmdir(moved.c_str()), 0);
    try {
        SaveApplication(CompleteApplication(), programFolder);
        ADD_FAILURE() << "the save did not fail";
    } catch (const IoError &error) {
        EXPECT_EQ(error.code(), 3);
        EXPECT_EQ(error.message(), "Invalid filename");
        EXPECT_EQ(error.detail(), "Could not write " + program +
                                      "/AB_KELTO.APP: the folder that holds the program has been removed");
    }
    EXPECT_TRUE(FileHolds(other + "/AB_KELTO.APP", "someone else's\r\n"));
    Names names;
    for (const auto &entry : std::filesystem::directory_iterator(other))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, Names{"AB_KELTO.APP"});
}

// The platform of a system that answers as a read-only file system does, or
// whose allocations run out at a chosen call.
class AnsweringPlatform final : public test::FaultyPlatform {
public:
    using FaultyPlatform::FaultyPlatform;

    int writeError = 0;      // what the access check of the target answers
    std::string outOfMemoryAt; // the call that finds no memory

    int Inspect(int folder, const std::string &name, PathInfo &info) override
    {
        const int error = FaultyPlatform::Inspect(folder, name, info);
        if (error == 0 && info.exists)
            info.writeError = writeError;
        return error;
    }

private:
    int Before(std::string_view call, const std::string *path) override
    {
        if (call == outOfMemoryAt)
            throw std::bad_alloc();
        return FaultyPlatform::Before(call, path);
    }
};

// Each failure keeps the first line the user has always been shown for its
// code, and says under it what really happened.
TEST_F(SaveConditionsTest, FailuresSayTheTrueReasonUnderTheirMessage)
{
    struct Case {
        const char *name;
        std::function<void(AnsweringPlatform &)> arrange;
        int code;
        std::string message;
        std::string detail; // after "Could not write <file>: " where it names the file
    };
    const std::string file = "Could not write " + Target() + ": ";
    const std::vector<Case> cases{
        {"read-only file system, the file present", [](AnsweringPlatform &p) { p.writeError = EROFS; }, 5,
         "File access denied", file + "Read-only file system"},
        {"file the user may not write", [](AnsweringPlatform &p) { p.writeError = EACCES; }, 5,
         "File access denied", file + "Permission denied"},
        {"folder path too long for the system to report (4,090 bytes or more)",
         [](AnsweringPlatform &p) { p.FailFirst("ExecutablePath", ENAMETOOLONG); }, 3, "Invalid filename",
         "Could not find the folder that holds the program: File name too long"},
        {"folder that cannot be opened", [](AnsweringPlatform &p) { p.FailFirst("OpenFolder", EMFILE); }, 4,
         "Too many open files",
         "Could not open the folder that holds the program, " + folder.path() + "/: Too many open files"},
        // The name is not at fault: the general message, with the number.
        {"file system that cannot sync a file", [](AnsweringPlatform &p) { p.FailFirst("Flush", EINVAL); }, EINVAL,
         "I/O error " + std::to_string(EINVAL),
         file + "its file system cannot force a file to disk (Invalid argument), so it could not be saved safely"},
        {"no memory while writing", [](AnsweringPlatform &p) { p.outOfMemoryAt = "Write"; }, ENOMEM,
         "I/O error " + std::to_string(ENOMEM), "Could not save in " + folder.path() + "/: Cannot allocate memory"},
        {"no memory for the temporary file", [](AnsweringPlatform &p) { p.outOfMemoryAt = "CreateNew"; }, ENOMEM,
         "I/O error " + std::to_string(ENOMEM), "Could not save in " + folder.path() + "/: Cannot allocate memory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(Target(), "yesterday\r\n");
        AnsweringPlatform platform(folder / "kelto");
        c.arrange(platform);
        try {
            SaveApplication(CompleteApplication(), platform);
            ADD_FAILURE() << "the save did not fail";
        } catch (const IoError &error) {
            EXPECT_EQ(error.code(), c.code);
            EXPECT_EQ(error.message(), c.message);
            EXPECT_EQ(error.detail(), c.detail);
        } catch (const std::exception &other) {
            ADD_FAILURE() << "not an IoError: " << other.what();
        }
        EXPECT_TRUE(FileHolds(Target(), "yesterday\r\n"));
        EXPECT_EQ(folder.Names(), Names{"AB_KELTO.APP"}) << "no temporary file is left";
    }
}

// A save that stalls after its last write (stopped, the machine suspended,
// a network file system that hangs) for any time keeps its file: another
// run of the program starting meanwhile sweeps the folder and leaves it.
class StallingPlatform final : public test::ForwardingPlatform {
public:
    StallingPlatform(std::string executablePath, std::string otherRun, std::chrono::seconds stall)
        : ForwardingPlatform(std::move(executablePath)), otherRun_(std::move(otherRun)), stall_(stall)
    {
    }

    // The calls at which the file was there and the other run's sweep
    // removed it.
    std::vector<std::string> lost;
    std::vector<std::string> stalledAt;

    int CreateNew(int folder, const std::string &name, int &file) override
    {
        temporary_ = folder_ + name;
        return ForwardingPlatform::CreateNew(folder, name, file);
    }
    int OpenFolder(const std::string &path, int &folder) override
    {
        folder_ = path;
        return ForwardingPlatform::OpenFolder(path, folder);
    }

private:
    int Before(std::string_view call, const std::string *) override
    {
        if (call == "Write")
            written_ = true;
        else if (written_ && !temporary_.empty() && std::filesystem::exists(temporary_))
            Stall(call);
        return 0;
    }

    void Stall(std::string_view call)
    {
        stalledAt.emplace_back(call);
        timespec times[2] {};
        times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - static_cast<time_t>(stall_.count());
        ::utimensat(AT_FDCWD, temporary_.c_str(), times, 0);
        test::ForwardingPlatform other(otherRun_);
        ProgramFolder otherFolder(other);
        otherFolder.Open();
        RemoveStaleTemporaryFiles(otherFolder);
        if (!std::filesystem::exists(temporary_))
            lost.emplace_back(call);
    }

    std::string otherRun_;
    std::chrono::seconds stall_;
    std::string folder_;
    std::string temporary_;
    bool written_ = false;
};

TEST_F(SaveConditionsTest, AStalledSaveKeepsItsFileFromAnotherRunsSweep)
{
    using namespace std::chrono_literals;
    for (const std::chrono::seconds stall : std::vector<std::chrono::seconds>{11min, 24h, 24h * 365}) {
        SCOPED_TRACE("stalled " + std::to_string(stall.count()) + " s");
        test::WriteFile(Target(), "yesterday\r\n");
        StallingPlatform platform(folder / "kelto", folder / "kelto", stall);
        try {
            EXPECT_EQ(SaveApplication(CompleteApplication(), platform), SaveResult::Saved);
        } catch (const IoError &error) {
            ADD_FAILURE() << "the save failed: " << error.message() << ", " << error.detail();
        }
        EXPECT_EQ(platform.stalledAt, (Names{"Flush", "SetMode", "Rename"}));
        EXPECT_EQ(platform.lost, Names{}) << "the sweep removed the file of a save under way";
        EXPECT_TRUE(FileHolds(Target(), CompleteApplicationBytes));
        EXPECT_EQ(folder.Names(), Names{"AB_KELTO.APP"});
    }
}

// Another run of the program, or the user, may have a file of the
// temporary pattern in the folder: only one that a killed save left goes.
TEST_F(SaveConditionsTest, TheSweepRemovesOnlyUnlockedFilesThatKilledSavesLeft)
{
    using namespace std::chrono_literals;
    const auto stale = [&](const std::string &name, const std::string &bytes) {
        test::WriteFile(folder / name, bytes);
        timespec times[2] {};
        times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - 11 * 60;
        ASSERT_EQ(::utimensat(AT_FDCWD, (folder / name).c_str(), times, 0), 0);
    };
    stale(".kelto-aaaaaaaa.tmp", "2 letter abv: AB\r\nHandle: Z");  // killed while writing
    stale(".kelto-bbbbbbbb.tmp", "");                               // killed at once
    stale(".kelto-cccccccc.tmp", "2 letter");                       // killed in the first record
    stale(".kelto-dddddddd.tmp", "2 letter abv: AB\r\n");           // another run, stalled
    stale(".kelto-eeeeeeee.tmp", "my own notes\r\n");               // the user's own
    stale(".kelto-ffffffff.tmp", "2 LETTER abv: ");                 // not the program's either
    const int stalled = ::open((folder / ".kelto-dddddddd.tmp").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(stalled, 0);
    ASSERT_EQ(::flock(stalled, LOCK_EX | LOCK_NB), 0);

    test::ForwardingPlatform platform(folder / "kelto");
    ProgramFolder programFolder(platform);
    programFolder.Open();
    RemoveStaleTemporaryFiles(programFolder);
    ::close(stalled);
    EXPECT_EQ(folder.Names(), (Names{".kelto-dddddddd.tmp", ".kelto-eeeeeeee.tmp", ".kelto-ffffffff.tmp"}));
    EXPECT_TRUE(FileHolds(folder / ".kelto-dddddddd.tmp", "2 letter abv: AB\r\n"));
    EXPECT_TRUE(FileHolds(folder / ".kelto-eeeeeeee.tmp", "my own notes\r\n"));
}

} // namespace
} // namespace kelto
