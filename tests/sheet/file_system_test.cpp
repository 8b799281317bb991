// Saves against real files and folders that refuse them: what the user sees
// and what is left on the disk, through the machine's own platform.

#include "application_file.h"
#include "forwarding_platform.h"
#include "platform.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelto {
namespace {

using test::CompleteApplication;
using test::CompleteApplicationBytes;
using test::FailsWith;
using test::FileHolds;
using Names = std::vector<std::string>;

// Runs the save against a temporary folder and then checks three things: the error reported, the
// bytes and mode of the target, and the names left in the folder, where a forgotten temporary file
// would show. Most tests write through this helper; some call SaveApplication with a platform
// whose program path lies in the test's folder. Where the rights of root or a process-wide limit
// would get in the way, the save runs in a forked child. The child sends its outcome back as text
// through a pipe, and the parent then looks at the disk.
void Write(const std::string &name) { WriteApplicationFile(name, CompleteApplication(), SystemPlatform()); }

class FileSystemTest : public testing::Test {
protected:
    // SaveApplication arrives at this same name for a program at folder / "kelto", so both ways of
    // saving meet on one file.
    std::string Target() const { return folder / "AB_KELTO.APP"; }

    // GoogleTest builds a new fixture object for each test, so no test sees the files of another.
    test::TempFolder folder;
};

// Sets the umask for one test.
class Umask {
public:
    // umask sets the new mask and returns the old one in a single call. The mask belongs to the
    // whole process, so the destructor has to put it back even when an ASSERT leaves the test
    // early or a save throws.
    explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
    ~Umask() { ::umask(previous_); }
    // A copy would restore the old mask a second time, possibly in the middle of another test.
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

private:
    mode_t previous_;
};

TEST_F(FileSystemTest, MissingFolderIsAnInvalidFilename)
{
    EXPECT_TRUE(FailsWith([&] { Write(folder / "missing/AB_KELTO.APP"); }, 3, "Invalid filename"));
    // The missing folder must not have been created on the way to the error.
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(FileSystemTest, FileInPlaceOfAFolderIsAnInvalidFilename)
{
    test::WriteFile(folder / "plain", "keep");
    EXPECT_TRUE(FailsWith([&] { Write(folder / "plain/AB_KELTO.APP"); }, 3, "Invalid filename"));
    EXPECT_TRUE(FileHolds(folder / "plain", "keep"));
}

TEST_F(FileSystemTest, NameTooLongForTheFolderIsAnInvalidFilename)
{
    // pathconf answers -1 on an error or where there is no limit, so the check below must come
    // before the cast to an unsigned size.
    const long limit = ::pathconf(folder.path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(limit, 0);
    // The abbreviation alone fills the longest name allowed, so anything ApplicationFileName adds
    // to it makes the name too long.
    const std::string abbreviation(static_cast<std::size_t>(limit), 'A');
    EXPECT_TRUE(FailsWith([&] { Write(ApplicationFileName(folder / "kelto", abbreviation)); }, 3,
                          "Invalid filename"));
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(FileSystemTest, FolderOfTheTargetNameIsRefusedAndKept)
{
    ASSERT_EQ(::mkdir(Target().c_str(), 0755), 0);
    // The file inside shows afterwards that this is still the same folder, not a new one of the
    // same name.
    test::WriteFile(Target() + "/inside", "keep");
    EXPECT_TRUE(FailsWith([&] { Write(Target()); }, 5, "File access denied"));
    EXPECT_TRUE(std::filesystem::is_directory(Target()));
    EXPECT_TRUE(FileHolds(Target() + "/inside", "keep"));
    EXPECT_EQ(folder.Names(), Names{"AB_KELTO.APP"});
}

// A pipe, a socket or a device where the file goes is refused and kept, and
// the user is told that it is not a plain file, not that a right is missing:
// root, who has every right, is told the same.
TEST_F(FileSystemTest, NonPlainFileOfTheTargetNameIsRefusedAndKept)
{
    using Type = std::filesystem::file_type;
    struct Case {
        const char *name;
        // Answers the error instead of asserting, so that a kind of file this machine or user
        // cannot make is passed over and the others still run.
        std::function<int(const std::string &)> make; // 0, or why it could not be made
        Type type;
    };
    const std::vector<Case> cases{
        {"named pipe", [](const std::string &path) { return ::mkfifo(path.c_str(), 0666) == 0 ? 0 : errno; },
         Type::fifo},
        {"socket",
         [](const std::string &path) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // The terminating zero needs a place too, hence >=: with a sun_path of 108 bytes, a
             // path of 107 fits and one of 108 does not.
             if (path.size() >= sizeof address.sun_path)
                 return ENAMETOOLONG;
             std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
             const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             if (fd < 0)
                 return errno;
             // bind is what creates the file, and the file stays after the descriptor is closed.
             // errno is taken here because close may change it.
             const int error = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 ? 0 : errno;
             ::close(fd);
             return error;
         },
         Type::socket},
        // Only root may make one.
        {"device",
         [](const std::string &path) {
             return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? 0 : errno;
         },
         Type::character},
    };
    int made = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away the file of the case before, since none of the three can be made over an
        // existing name.
        std::filesystem::remove(Target());
        if (const int error = c.make(Target()); error != 0) {
            std::printf("no %s could be made here: %s\n", c.name, std::strerror(error));
            continue;
        }
        ++made;
        EXPECT_TRUE(FailsWith([&] { Write(Target()); }, 5, "File access denied"));
        // Saves a second time by the way the program takes, to check the detail text and system
        // error that FailsWith is not given.
        test::ForwardingPlatform platform(folder / "kelto");
        try {
            SaveApplication(CompleteApplication(), platform);
            ADD_FAILURE() << "the save did not fail";
        } catch (const IoError &error) {
            EXPECT_EQ(error.code(), 5);
            EXPECT_EQ(error.message(), "File access denied");
            EXPECT_EQ(error.systemError(), 0) << "the program refused, not the system";
            EXPECT_EQ(error.detail(), "Could not write " + Target() + ": it is not a plain file");
        }
        // Looks at the type without following a link or opening the file; opening a pipe to read
        // would wait for a writer.
        EXPECT_EQ(std::filesystem::symlink_status(Target()).type(), c.type);
        EXPECT_EQ(folder.Names(), Names{"AB_KELTO.APP"});
    }
    // Without this the test would pass having checked nothing, if no kind of file could be made.
    EXPECT_GE(made, 1);
}

TEST_F(FileSystemTest, NewFileGetsThePermissionsOfAPlainCreate)
{
    // The masks turn 0666 into 0644, 0664 and 0600.
    for (const mode_t mask : {022, 002, 077}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        // Each round needs a new file: one that is replaced keeps its old mode and would hide the
        // effect of the mask.
        std::filesystem::remove(Target());
        const Umask umask(mask);
        Write(Target());
        EXPECT_EQ(test::ModeOf(Target()), 0666u & ~mask);
        EXPECT_TRUE(FileHolds(Target(), CompleteApplicationBytes));
    }
}

TEST_F(FileSystemTest, ReplacedFileKeepsItsPermissions)
{
    const Umask umask(022);
    // Under the mask 022 a plain create gives 0644, which none of these modes equals. 0666 even
    // has bits that the mask takes away, so it survives only if the mode is set explicitly.
    for (const mode_t mode : {0640, 0604, 0600, 0666}) {
        // The trace shows the mode in decimal: 0640 appears as 416.
        SCOPED_TRACE("mode " + std::to_string(mode));
        test::WriteFile(Target(), "yesterday\r\n");
        // chmod ignores the umask, unlike the mode given when a file is created.
        ASSERT_EQ(::chmod(Target().c_str(), mode), 0);
        Write(Target());
        EXPECT_EQ(test::ModeOf(Target()), static_cast<unsigned>(mode));
        EXPECT_TRUE(FileHolds(Target(), CompleteApplicationBytes));
    }
}

TEST_F(FileSystemTest, LinkOfTheTargetNameIsReplacedNotWrittenThrough)
{
    const Umask umask(022);
    test::WriteFile(folder / "linked", "the linked file\r\n");
    // 0600 differs from the 0644 expected below, so a mode taken over from the linked file would
    // be noticed.
    ASSERT_EQ(::chmod((folder / "linked").c_str(), 0600), 0);
    // A relative link is resolved from the folder that holds it, so it points at the file written
    // above.
    ASSERT_EQ(::symlink("linked", Target().c_str()), 0);

    Write(Target());
    EXPECT_FALSE(std::filesystem::is_symlink(Target()));
    EXPECT_TRUE(std::filesystem::is_regular_file(Target()));
    EXPECT_TRUE(FileHolds(Target(), CompleteApplicationBytes));
    EXPECT_EQ(test::ModeOf(Target()), 0644u);
    EXPECT_TRUE(FileHolds(folder / "linked", "the linked file\r\n"));
    EXPECT_EQ(folder.Names(), (Names{"AB_KELTO.APP", "linked"}));
}

TEST_F(FileSystemTest, DanglingLinkOfTheTargetNameIsReplaced)
{
    // The folders on the way do not exist, so a save that followed the link could not create its
    // file.
    ASSERT_EQ(::symlink("nowhere/at/all", Target().c_str()), 0);
    Write(Target());
    // symlink_status looks at the name itself; is_regular_file on the path would follow a link.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(Target())));
    EXPECT_TRUE(FileHolds(Target(), CompleteApplicationBytes));
    EXPECT_EQ(folder.Names(), Names{"AB_KELTO.APP"});
}

TEST(SystemPlatformTest, ExecutablePathNamesThisProgram)
{
    std::string path;
    ASSERT_EQ(SystemPlatform().ExecutablePath(path), 0);
    EXPECT_EQ(path.front(), '/');
    // Ties the test to the name of the test binary, so renaming that binary means changing this
    // line.
    EXPECT_TRUE(path.ends_with("/application_file_test")) << path;
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
}

// What a save run as an unprivileged user reported: "saved", "error <code>
// <message>", or "skip: <why the test cannot run here>".
using Outcome = std::string;

// Turns the result into text because an exception cannot cross from the child process to the
// parent. Code 5, for instance, becomes "error 5 File access denied".
Outcome SaveOutcome(const std::function<void()> &save)
{
    try {
        save();
        return "saved";
    } catch (const IoError &error) {
        return "error " + std::to_string(error.code()) + " " + error.message();
    } catch (const std::exception &error) {
        return std::string("exception ") + error.what();
    }
}

// Runs `run` in a child process and answers what the child reported. With
// `unprivileged`, the child runs as the user "nobody" when the tests run as
// root (root may write where the permission bits say no), else as the
// current user.
Outcome RunInChild(const std::function<Outcome()> &run, bool unprivileged)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return std::string("skip: no pipe: ") + std::strerror(errno);
    const pid_t child = ::fork();
    if (child < 0)
        return std::string("skip: cannot fork: ") + std::strerror(errno);
    if (child == 0) {
        ::close(channel[0]);
        Outcome outcome;
        if (unprivileged && ::geteuid() == 0) {
            const passwd *nobody = ::getpwnam("nobody");
            const uid_t uid = nobody ? nobody->pw_uid : 65534;
            const gid_t gid = nobody ? nobody->pw_gid : 65534;
            // The order matters: once setuid has given up root, the process may no longer change
            // its groups. The call after it tries to become root again, and if that works, the
            // rights were not really dropped and the test is skipped.
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                outcome = std::string("skip: cannot drop root's rights: ") + std::strerror(errno);
            else if (::setuid(0) == 0)
                outcome = "skip: root's rights could not be given up";
        }
        // A text at this point is the reason for a skip, and `run` must not start with the wrong
        // rights.
        if (outcome.empty())
            outcome = run();
        // _exit then ends the child without exit handlers and without flushing stdio buffers
        // copied from the parent, which would print their text twice.
        const ssize_t ignored = ::write(channel[1], outcome.data(), outcome.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(channel[1]);
    Outcome outcome;
    char buffer[256];
    ssize_t n;
    // Reads until the child's end of the pipe is closed. The parent had to close its own write end
    // first, or the end would never come. A read interrupted by a signal is tried again and adds
    // nothing.
    while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            outcome.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    // Waiting comes after reading, so a child with a long text cannot hang on a full pipe while
    // the parent waits for it to end.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed during the save has sent no outcome; naming the signal tells this apart from
    // an empty text.
    if (WIFSIGNALED(status))
        return "the save in the child was ended by signal " + std::to_string(WTERMSIG(status));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the save in the child crashed";
    return outcome;
}

Outcome RunUnprivileged(const std::function<Outcome()> &run) { return RunInChild(run, true); }

// A macro, not a function, because GTEST_SKIP returns from the function it stands in: the test
// itself must end, and the checks after this line must not run. "skip: " is six characters long,
// hence substr(6).
#define EXPECT_UNPRIVILEGED(outcome, expected)                                                                    \
    do {                                                                                                          \
        const Outcome result = (outcome);                                                                         \
        if (result.starts_with("skip: "))                                                                         \
            GTEST_SKIP() << result.substr(6);                                                                     \
        EXPECT_EQ(result, expected);                                                                              \
    } while (false)

TEST_F(FileSystemTest, ReadOnlyFolderRefusesTheSave)
{
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
    EXPECT_UNPRIVILEGED(RunUnprivileged([&]() -> Outcome {
        // The test folder may lie below one that this user cannot enter. The save would then fail
        // for another reason than the one tested.
        if (::access(folder.path().c_str(), X_OK) != 0)
            return "skip: the unprivileged user cannot reach the test folder " + folder.path();
        // Permission bits do not bind every process, so the test first makes sure that they bind
        // this one.
        if (::access(folder.path().c_str(), W_OK) == 0)
            return "skip: the unprivileged user may still write the read-only folder";
        return SaveOutcome([&] { Write(Target()); });
    }),
                        "error 5 File access denied");
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(FileSystemTest, ReadOnlyFileIsRefusedAndKept)
{
    // With a folder open to everyone, only the mode of the file itself can be the reason for the
    // refusal.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    test::WriteFile(Target(), "yesterday\r\n");
    // The system lets a file be renamed over a read-only one if the folder is writable, so the
    // refusal depends on the save looking at the target's own rights.
    ASSERT_EQ(::chmod(Target().c_str(), 0444), 0);
    EXPECT_UNPRIVILEGED(RunUnprivileged([&]() -> Outcome {
        if (::access(folder.path().c_str(), W_OK | X_OK) != 0)
            return "skip: the unprivileged user cannot write the test folder " + folder.path();
        if (::access(Target().c_str(), W_OK) == 0)
            return "skip: the unprivileged user may still write the read-only file";
        return SaveOutcome([&] { Write(Target()); });
    }),
                        "error 5 File access denied");
    EXPECT_TRUE(FileHolds(Target(), "yesterday\r\n"));
    EXPECT_EQ(test::ModeOf(Target()), 0444u);
    EXPECT_EQ(folder.Names(), Names{"AB_KELTO.APP"});
}

TEST_F(FileSystemTest, UnprivilegedUserSavesIntoAWritableFolder)
{
    // The counterpart of the two refusals: the same user, the same way, with the right to write.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    EXPECT_UNPRIVILEGED(RunUnprivileged([&]() -> Outcome {
        if (::access(folder.path().c_str(), W_OK | X_OK) != 0)
            return "skip: the unprivileged user cannot write the test folder " + folder.path();
        return SaveOutcome([&] { Write(Target()); });
    }),
                        "saved");
    // The child worked on the same disk, so the parent can read here what it saved.
    EXPECT_TRUE(FileHolds(Target(), CompleteApplicationBytes));
}

// A folder of the user's own that they may write and enter but not list:
// the save goes through, and is a save, although the folder cannot be synced.
TEST_F(FileSystemTest, FolderThatCannotBeReadIsSavedInto)
{
    test::WriteFile(Target(), "yesterday\r\n");
    // Lets the unprivileged user write the earlier file, which root may own; otherwise the save
    // would be refused as for a read-only file.
    ASSERT_EQ(::chmod(Target().c_str(), 0666), 0);
    if (::geteuid() == 0) {
        const passwd *nobody = ::getpwnam("nobody");
        // Must name the same user and group as RunInChild switches to, because the mode set below
        // gives its write right to the owner alone. Without root, the folder already belongs to
        // the current user.
        ASSERT_EQ(::chown(folder.path().c_str(), nobody ? nobody->pw_uid : 65534, nobody ? nobody->pw_gid : 65534),
                  0);
    }
    // The owner's digit 3 is write (2) and enter (1) without read (4).
    ASSERT_EQ(::chmod(folder.path().c_str(), 0311), 0);
    EXPECT_UNPRIVILEGED(RunUnprivileged([&]() -> Outcome {
        if (::access(folder.path().c_str(), W_OK | X_OK) != 0)
            return "skip: the unprivileged user cannot write the test folder " + folder.path();
        if (::access(folder.path().c_str(), R_OK) == 0)
            return "skip: the unprivileged user may still read the folder";
        return SaveOutcome([&] { Write(Target()); });
    }),
                        "saved");
    // Gives the read right back, as listing the names below needs it when the tests do not run as
    // root.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    EXPECT_TRUE(FileHolds(Target(), CompleteApplicationBytes));
    EXPECT_EQ(folder.Names(), Names{"AB_KELTO.APP"});
}

// The temporary file's name is longer than the target's; neither matters
// when the names are reached through the folder, whatever its path's length.
TEST_F(FileSystemTest, FolderWithAPathOf4080BytesIsSavedInto)
{
    std::string deep = folder.path();
    while (deep.size() < 4080) {
        // The last part is cut to land on the exact length: at 4000 bytes, 4080 - 4000 - 1 leaves
        // 79 letters, which with the slash make 4080.
        deep += "/" + std::string(std::min<std::size_t>(200, 4080 - deep.size() - 1), 'd');
        ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0) << deep.size() << ": " << std::strerror(errno);
    }
    ASSERT_EQ(deep.size(), 4080u);
    // The slash and the name add 13 bytes, 4093 in all, just inside Linux's limit of 4096 with the
    // terminating zero. A full path to a noticeably longer temporary name would no longer fit.
    const std::string target = deep + "/AB_KELTO.APP";
    test::WriteFile(target, "yesterday\r\n");
    test::ForwardingPlatform platform(deep + "/kelto");
    ASSERT_EQ(SaveApplication(CompleteApplication(), platform), SaveResult::Saved);
    EXPECT_TRUE(FileHolds(target, CompleteApplicationBytes));
    // Lists the deep folder by hand because folder.Names() answers for the test's top folder.
    Names names;
    for (const auto &entry : std::filesystem::directory_iterator(deep))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, Names{"AB_KELTO.APP"});
}

// A write past the limit on a file's size fails with EFBIG, as a full disk
// would, instead of ending the program with SIGXFSZ.
TEST_F(FileSystemTest, FileSizeLimitIsADiskFull)
{
    const std::string earlier = "2 letter abv: AB\r\nHandle: Old\r\n";
    test::WriteFile(Target(), earlier);
    // The new file must be larger than the limit set below, or the save would succeed.
    ASSERT_GT(CompleteApplicationBytes.size(), 100u);
    EXPECT_EQ(RunInChild(
                  [&]() -> Outcome {
                      FailWritesInsteadOfEndingTheProgram();
                      // Both the soft and the hard limit, in bytes. An ordinary user cannot raise
                      // a hard limit again, which is why this happens in a child.
                      const rlimit limit{100, 100};
                      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                          return std::string("skip: no file-size limit: ") + std::strerror(errno);
                      return SaveOutcome([&] { Write(Target()); });
                  },
                  false),
              "error 101 Disk full");
    // The earlier file is whole after the failed write, so the new bytes did not go into it
    // directly.
    EXPECT_TRUE(FileHolds(Target(), earlier));
    EXPECT_EQ(folder.Names(), Names{"AB_KELTO.APP"});
}

} // namespace
} // namespace kelto
