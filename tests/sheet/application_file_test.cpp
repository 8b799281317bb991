// The application file: its name, its bytes, and what a failed save leaves.
// The platform is the real one inside a test folder, failing on demand.

#include "application_file.h"
#include "faulty_platform.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kelto {
namespace {

using test::CompleteApplication;
using test::CompleteApplicationBytes;
using test::FailsWith;
using test::FaultyPlatform;
using test::FileHolds;
using Names = std::vector<std::string>;

// The expected message for a system error that has no text of its own: General(32) gives "I/O
// error 32". The error tables and the sweep cases share it.
std::string General(int number) { return "I/O error " + std::to_string(number); }

// The system's numbers of the faults planted below, as the platform's calls
// answer them.
#ifdef _WIN32
constexpr int IoFailure = 1117; // ERROR_IO_DEVICE
// Reported to the user as code 101, "Disk full", while the raw number stays available in
// systemError().
constexpr int NoSpace = 112;    // ERROR_DISK_FULL
#else
// Has no message of its own, so a save that meets it reports this very number as its code, with
// the text of General().
constexpr int IoFailure = EIO;
constexpr int NoSpace = ENOSPC;
#endif
// The same name works on both systems, and a save reports it as code 5, "File access denied", on
// either.
constexpr int NoRight = system_error::NoRight;

// Gives the file (a link itself, not what it leads to) a content last
// changed that long ago.
bool SetAge(const std::string &path, std::chrono::seconds age)
{
#ifdef _WIN32
    // Asking for the attributes alone meets no sharing: a file that a save
    // holds is aged too.
    const std::wstring wide = std::filesystem::path(path).wstring();
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder, which the sweep test ages
    // as well as files. FILE_FLAG_OPEN_REPARSE_POINT opens a symbolic link itself, so the age of
    // its target stays as it was.
    const HANDLE file = ::CreateFileW(wide.c_str(), FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // 100 ns steps since 1601.
    const auto since1970 = std::chrono::system_clock::now().time_since_epoch() - age;
    // The age is cut to whole seconds, moved from the 1970 epoch to the 1601 epoch by adding
    // 11644473600 seconds, and scaled to 100 ns steps. The moment 1970-01-01 00:00:00 becomes
    // 11644473600 * 10000000 = 116444736000000000 ticks.
    const std::uint64_t ticks = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(since1970).count() + 11644473600LL) * 10000000u;
    // FILETIME takes the 64-bit count in two halves, the low 32 bits first. The cast to DWORD
    // drops the upper half of the first value.
    const FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    // The null pointer leaves the creation time alone. The last access and the last write are both
    // set to the computed moment. The result is kept in a variable because the handle has to be
    // closed before returning.
    const bool set = ::SetFileTime(file, nullptr, &time, &time);
    ::CloseHandle(file);
    return set;
#else
    // The braces zero both entries, so the nanoseconds are 0 and only the seconds have to be
    // filled in.
    timespec times[2] {};
    // Entry 0 is the access time and entry 1 the modification time. Both get the same moment,
    // counted back from now.
    times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - static_cast<time_t>(age.count());
    // AT_SYMLINK_NOFOLLOW changes a link's own times instead of its target's. AT_FDCWD matters
    // only for a relative path, which is then taken from the current directory.
    return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
#endif
}

// A test folder that holds the (made-up) program, so that saves land in it.
class ApplicationFileTest : public testing::Test {
protected:
#ifndef _WIN32
    // A plain create's bits are then 0644, which the saves give new files.
    ApplicationFileTest() : previousUmask_(::umask(022)) {}
    // The umask belongs to the whole process, so without this the 022 set by the constructor would
    // carry over into whatever test runs next.
    ~ApplicationFileTest() override { ::umask(previousUmask_); }
#endif

    // Only the path of the program is made up; no file "kelto" is created, which is why the folder
    // listings below don't contain one. Each call gives a new platform with its own record of
    // calls and its own planted faults, so a test has to keep the object it wants to question
    // after the save.
    FaultyPlatform Platform() const { return FaultyPlatform(folder / "kelto"); }
    // Puts the abbreviation's bytes into the name unchanged, which fits ASCII abbreviations only:
    // a letter past ASCII stands in the real name as UTF-8, so the test of such letters spells its
    // names out. The default "AB" is the abbreviation that CompleteApplication() carries when none
    // is given.
    std::string Target(const std::string &abbreviation = "AB") const
    {
        return folder / (abbreviation + "_KELTO.APP");
    }

    // Every save of a test lands here, since Platform() reports a program inside it. Comparing its
    // Names() with an exact list therefore also shows that no temporary file was left behind.
    test::TempFolder folder;

#ifndef _WIN32
private:
    // Holds what umask() returned when the constructor replaced the mask, for the destructor to
    // put back.
    mode_t previousUmask_;
#endif
};

// These checks work on strings alone: the paths need not exist, and no platform is involved. The
// name is built from everything up to the last separator, then the abbreviation, then
// "_KELTO.APP".
TEST(ApplicationFileNameTest, IsTheProgramsFolderTheAbbreviationAndTheSuffix)
{
    EXPECT_EQ(ApplicationFileName("/opt/kelto/kelto", "AB"), "/opt/kelto/AB_KELTO.APP");
    EXPECT_EQ(ApplicationFileName("/opt/kelto/kelto", "A"), "/opt/kelto/A_KELTO.APP");
    // The root's own slash has to survive, or the result would be a relative name.
    EXPECT_EQ(ApplicationFileName("/kelto", "AB"), "/AB_KELTO.APP");
    // A dot in a folder's name is no extension, and the program's own extension goes with its
    // name.
    EXPECT_EQ(ApplicationFileName("/a.b/c/kelto.bin", "XY"), "/a.b/c/XY_KELTO.APP");
    // With nothing after the last separator the program's name is empty, and the folder is still
    // kept whole.
    EXPECT_EQ(ApplicationFileName("/opt/kelto/", "AB"), "/opt/kelto/AB_KELTO.APP");
    // Without a separator there is no folder to put in front, so the bare file name comes back.
    EXPECT_EQ(ApplicationFileName("kelto", "AB"), "AB_KELTO.APP");
#ifdef _WIN32
    // Windows separates with "\\" and "/" alike.
    EXPECT_EQ(ApplicationFileName("C:\\Kelto\\kelto.exe", "AB"), "C:\\Kelto\\AB_KELTO.APP");
    // Whichever of the two separators comes last ends the folder, and those before it are kept as
    // written. This case and the next have them in opposite order, so looking for one kind first
    // and the other only as a fallback would fail in one of them.
    EXPECT_EQ(ApplicationFileName("C:\\a/b\\kelto.exe", "AB"), "C:\\a/b\\AB_KELTO.APP");
    EXPECT_EQ(ApplicationFileName("C:/a\\b/kelto.exe", "AB"), "C:/a\\b/AB_KELTO.APP");
    // The two leading backslashes and the share are part of the folder and must come through
    // unchanged.
    EXPECT_EQ(ApplicationFileName("\\\\server\\share\\kelto.exe", "XY"), "\\\\server\\share\\XY_KELTO.APP");
#else
    // "\\" is a character of a POSIX name like any other.
    EXPECT_EQ(ApplicationFileName("/opt/a\\b\\kelto", "AB"), "/opt/AB_KELTO.APP");
#endif
}

// Checks how each kind of option is written. A ticked box gives its caption, a space and a line
// end, so "ASCII" with "X" becomes "ASCII \r\n". A text field gives its label followed by its
// value. The memo's label ends its own line, the memo's lines follow, and one more line end closes
// it.
TEST_F(ApplicationFileTest, CompleteApplicationWithOptionsHasTheseExactBytes)
{
    Application application = CompleteApplication();
    // As the Options dialog sets them: check boxes with their captions.
    application.SetOptionSlot(1, "ASCII", "X");
    application.SetOptionSlot(7, "MOD", "X");
    // A box with an empty value leaves no trace: "Poetry" does not occur in the expected bytes.
    application.SetOptionSlot(9, "Poetry", "");
    // The value "X" is plain text here and is written after the label, unlike the "X" of a check
    // box, which stands for the tick and is not written.
    application.SetOptionSlot(19, "bbs name: ", "X");
    application.SetOptionSlot(23, "sysop handle: ", "Zed");
    application.SetOptionSlot(24, "Info for pic: \r\n", "A dragon\r\nin green\r\n");
    application.CommitOptions();

    FaultyPlatform platform = Platform();
    EXPECT_EQ(SaveApplication(application, platform), SaveResult::Saved);
    EXPECT_TRUE(FileHolds(Target(), CompleteApplicationBytes + "ASCII \r\n"
                                                             "MOD \r\n"
                                                             "bbs name: X\r\n"
                                                             "sysop handle: Zed\r\n"
                                                             "Info for pic: \r\n"
                                                             "A dragon\r\n"
                                                             "in green\r\n"
                                                             "\r\n"));
    // The listing must hold the target alone, which shows that the temporary file was renamed and
    // not copied.
    EXPECT_EQ(folder.Names(), (Names{"AB_KELTO.APP"}));
}

// A slot set without CommitOptions() stays out of the file: the bytes equal those of an
// application without options.
TEST_F(ApplicationFileTest, UncommittedOptionsAreNotWritten)
{
    Application application = CompleteApplication();
    application.SetOptionSlot(2, "ANSI", "X");
    FaultyPlatform platform = Platform();
    ASSERT_EQ(SaveApplication(application, platform), SaveResult::Saved);
    EXPECT_TRUE(FileHolds(Target(), CompleteApplicationBytes));
}

// The sheet keeps 255 characters of a field. Of 254 letters followed by CR LF and "more", that
// leaves the letters and the CR. The writer then adds its own CR LF, so the file holds CR CR LF at
// that place.
TEST_F(ApplicationFileTest, MemoCutBetweenCrAndLfIsWrittenAsItStands)
{
    Application application = CompleteApplication();
    application.SetApplicantField(10, std::string(254, 'w') + "\r\nmore");
    // Makes sure that the cut happened in the sheet, before the save. Otherwise the check of the
    // file below would prove nothing about a lone CR.
    ASSERT_EQ(application.Sheet(10).Value.length(), 255u);

    FaultyPlatform platform = Platform();
    ASSERT_EQ(SaveApplication(application, platform), SaveResult::Saved);
    const std::string content = *test::ReadFile(Target());
    // The search runs on into the next label, so any extra byte between the memo's end and "I-Net
    // Address: " would make it fail.
    EXPECT_NE(content.find("Why R U Special: \r\n" + std::string(254, 'w') + "\r\r\nI-Net Address: "),
              std::string::npos)
        << test::Visible(content);
}

TEST_F(ApplicationFileTest, OneLetterAbbreviationNamesTheFile)
{
    FaultyPlatform platform = Platform();
    ASSERT_EQ(SaveApplication(CompleteApplication("A"), platform), SaveResult::Saved);
    EXPECT_EQ(folder.Names(), (Names{"A_KELTO.APP"}));
}

// The old file is longer than the new content, so writing over it in place without cutting it
// would leave a tail of "o" bytes.
TEST_F(ApplicationFileTest, SavingOverALongerFileReplacesAllOfIt)
{
    test::WriteFile(Target(), std::string(5000, 'o'));
    FaultyPlatform platform = Platform();
    ASSERT_EQ(SaveApplication(CompleteApplication(), platform), SaveResult::Saved);
    EXPECT_TRUE(FileHolds(Target(), CompleteApplicationBytes));
    EXPECT_EQ(folder.Names(), (Names{"AB_KELTO.APP"}));
}

// One empty required field is enough for Incomplete. The check comes before the platform is used
// at all: even the program's path is not asked for, so the record of calls is empty.
TEST_F(ApplicationFileTest, IncompleteApplicationTouchesNothing)
{
    Application application = CompleteApplication();
    application.SetApplicantField(11, "");
    FaultyPlatform platform = Platform();
    EXPECT_EQ(SaveApplication(application, platform), SaveResult::Incomplete);
    EXPECT_TRUE(platform.Calls().empty());
    EXPECT_TRUE(folder.Names().empty());
}

// The order is what protects the earlier file. The content goes into a new file and is forced to
// disk before Rename gives it the final name, so that name leads to the old content or to the
// complete new one. Flushing the folder comes after the rename because the rename is what it has
// to make lasting. ListFolder then looks for stale temporary files, and the last Close belongs to
// the folder.
TEST_F(ApplicationFileTest, WritesFlushesAndOnlyThenRenamesIntoPlace)
{
    test::WriteFile(Target(), "yesterday\r\n");
    FaultyPlatform platform = Platform();
    ASSERT_EQ(SaveApplication(CompleteApplication(), platform), SaveResult::Saved);
    EXPECT_EQ(platform.Calls(), (Names{"ExecutablePath", "OpenFolder", "Inspect", "CreateNew", "Lock", "Write",
                                       "Flush", "SetMode", "Rename", "Close", "FlushFolder", "ListFolder", "Close"}));
}

// A write may take fewer bytes than it was given, and the save has to go on from where it stopped.
// Restarting from the beginning would repeat bytes, and stopping would lose the rest.
TEST_F(ApplicationFileTest, ShortWritesAreContinued)
{
    FaultyPlatform platform = Platform();
    platform.LimitWrites(7);
    ASSERT_EQ(SaveApplication(CompleteApplication(), platform), SaveResult::Saved);
    EXPECT_TRUE(FileHolds(Target(), CompleteApplicationBytes));
    // Adding 6 before dividing by 7 rounds up: 14 bytes need 2 writes, 15 bytes need 3. The exact
    // count also shows that there is no additional empty write at the end.
    EXPECT_EQ(std::count(platform.Calls().begin(), platform.Calls().end(), "Write"),
              static_cast<long>((CompleteApplicationBytes.size() + 6) / 7));
}

// EINTR from a write is no failure of the disk, so the same bytes are simply written again and the
// caller sees nothing of it.
TEST_F(ApplicationFileTest, InterruptedWriteIsRetried)
{
#ifdef _WIN32
    GTEST_SKIP() << "no signal interrupts a write on Windows";
#endif
    FaultyPlatform platform = Platform();
    platform.FailFirst("Write", EINTR);
    ASSERT_EQ(SaveApplication(CompleteApplication(), platform), SaveResult::Saved);
    EXPECT_TRUE(FileHolds(Target(), CompleteApplicationBytes));
}

// Unlike a write, a failed flush ends the save. After it the state of the data on disk is unknown,
// and a second flush that succeeds might not mean that everything arrived. The earlier file is
// still in place, since the rename has not happened yet.
TEST_F(ApplicationFileTest, InterruptedFlushIsNotRetried)
{
#ifdef _WIN32
    GTEST_SKIP() << "no signal interrupts a flush on Windows";
#endif
    test::WriteFile(Target(), "yesterday\r\n");
    FaultyPlatform platform = Platform();
    platform.FailFirst("Flush", EINTR);
    // EINTR has no message of its own, so its number serves as the code and appears in the general
    // text.
    EXPECT_TRUE(FailsWith([&] { SaveApplication(CompleteApplication(), platform); }, EINTR,
                          "I/O error " + std::to_string(EINTR)));
    EXPECT_EQ(std::count(platform.Calls().begin(), platform.Calls().end(), "Flush"), 1);
    EXPECT_TRUE(FileHolds(Target(), "yesterday\r\n"));
    EXPECT_EQ(folder.Names(), (Names{"AB_KELTO.APP"}));
}

// A write that returns 0 without an error makes no progress, and a loop that merely went on would
// not end. The save treats it as a full disk.
TEST_F(ApplicationFileTest, WriteThatWritesNothingIsADiskFull)
{
    test::WriteFile(Target(), "yesterday\r\n");
    FaultyPlatform platform = Platform();
    platform.LimitWrites(0);
    try {
        SaveApplication(CompleteApplication(), platform);
        ADD_FAILURE() << "the save did not fail";
    } catch (const IoError &error) {
        EXPECT_EQ(error.code(), 101);
        EXPECT_EQ(error.message(), "Disk full");
        // No call reported an error number here, so there is none to pass on. This tells the case
        // from a real ENOSPC, which gives the same code and message but keeps its number.
        EXPECT_EQ(error.systemError(), 0);
    }
    EXPECT_TRUE(FileHolds(Target(), "yesterday\r\n"));
    EXPECT_EQ(folder.Names(), (Names{"AB_KELTO.APP"}));
}

// NameTaken on CreateNew is answered with another try under a new name and does not reach the
// caller. Two calls are expected: the refused one and the one that succeeds.
TEST_F(ApplicationFileTest, TakenTemporaryNameIsReplacedByAnother)
{
    FaultyPlatform platform = Platform();
    platform.FailFirst("CreateNew", system_error::NameTaken);
    ASSERT_EQ(SaveApplication(CompleteApplication(), platform), SaveResult::Saved);
    EXPECT_EQ(std::count(platform.Calls().begin(), platform.Calls().end(), "CreateNew"), 2);
    EXPECT_EQ(folder.Names(), (Names{"AB_KELTO.APP"}));
}

// The folder is opened before the new file is created, so this failure needs no cleaning up. The
// record ends at OpenFolder, without a Close, because nothing had been opened.
TEST_F(ApplicationFileTest, FolderThatCannotBeOpenedIsReportedBeforeAnythingIsWritten)
{
    test::WriteFile(Target(), "yesterday\r\n");
    FaultyPlatform platform = Platform();
    platform.FailFirst("OpenFolder", NoRight);
    EXPECT_TRUE(FailsWith([&] { SaveApplication(CompleteApplication(), platform); }, 5, "File access denied"));
    EXPECT_EQ(platform.Calls(), (Names{"ExecutablePath", "OpenFolder"}));
    EXPECT_TRUE(FileHolds(Target(), "yesterday\r\n"));
    EXPECT_EQ(folder.Names(), (Names{"AB_KELTO.APP"}));
}

// Once the new file has been renamed into place the save has succeeded: a
// folder that cannot be synced then is told on standard error, once, and
// only where the file system could have synced it.
TEST_F(ApplicationFileTest, FolderThatCannotBeSyncedAfterTheRenameIsStillASave)
{
    struct Case {
        int error;
        // False only for CannotForce, by which the file system says that it cannot sync a folder
        // at all. The other errors are worth a message because the sync was possible and went
        // wrong.
        bool told;
    };
    for (const Case c : {Case{system_error::CannotForce, false}, Case{IoFailure, true}, Case{NoRight, true},
                          Case{NoSpace, true}}) {
        SCOPED_TRACE("FlushFolder fails with " + std::to_string(c.error));
        test::WriteFile(Target(), "yesterday\r\n");
        FaultyPlatform platform = Platform();
        platform.FailFirst("FlushFolder", c.error);
        // Capturing starts after the platform is set up and ends right after the save, so the text
        // belongs to this one save.
        testing::internal::CaptureStderr();
        // Starts as something other than Saved, so that a save that throws cannot pass the check
        // of the result below.
        SaveResult result = SaveResult::Incomplete;
        EXPECT_NO_THROW(result = SaveApplication(CompleteApplication(), platform));
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, SaveResult::Saved);
        EXPECT_TRUE(FileHolds(Target(), CompleteApplicationBytes));
        EXPECT_EQ(folder.Names(), (Names{"AB_KELTO.APP"}));
        if (c.told) {
            // One line end means one message. The text after the colon depends on the error and is
            // left unchecked.
            EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
            EXPECT_NE(told.find(Target() + " is saved, but its folder could not be forced to disk: "),
                      std::string::npos)
                << told;
        } else {
            EXPECT_EQ(told, "");
        }
    }
}

// Temporary files that killed saves left: removed by the next save once they
// are more than ten minutes old, and only when they are surely the program's.
TEST_F(ApplicationFileTest, SaveRemovesOnlyItsOwnStaleTemporaryFiles)
{
    using namespace std::chrono_literals;
    // An ASSERT in a lambda returns from the lambda only: a file that could not be aged is
    // recorded as a failure, but the test goes on.
    const auto age = [&](const std::string &name, std::chrono::seconds old) {
        ASSERT_TRUE(SetAge(folder / name, old)) << name;
    };
    test::WriteFile(Target(), "yesterday\r\n");
    const std::string stale = ".kelto-0123abcd.tmp";
    test::WriteFile(folder / stale, "2 letter abv: AB\r\nHandle: Zed\r\n");
    // Eleven minutes is just past the limit of ten, so the file counts as stale.
    age(stale, 11min);
    const std::string fresh = ".kelto-89abcdef.tmp";
    test::WriteFile(folder / fresh, "2 letter abv: AB\r\n");
    // So young a file may belong to a save that is still running, which is why it has to stay.
    age(fresh, 1min);
    // Old enough, but not of the program's exact name, or not a plain file
    // of its own: all stay.
    Names others{".kelto-0123abc.tmp", ".kelto-0123abcde.tmp", "x.kelto-01234567.tmp", ".kelto-01234567.tmp~",
                 "kelto-01234567.tmp", ".kelto-0123456g.tmp"};
#ifndef _WIN32
    // On Windows it is the stale file's own name, which differs in case only.
    others.push_back(".kelto-0123ABCD.tmp");
#endif
    // Each name misses the pattern ".kelto-", eight lower-case hexadecimal digits, ".tmp" in one
    // way: a digit too few or too many, text before or after it, no leading dot, or a "g" among
    // the digits. All are made an hour old, so that their age cannot be the reason they stay.
    for (const std::string &name : others) {
        test::WriteFile(folder / name, "someone else's\r\n");
        age(name, 60min);
    }
    // A folder can bear a fitting name too. It is old enough, so only its not being a plain file
    // keeps it.
    ASSERT_TRUE(std::filesystem::create_directory(folder / ".kelto-11111111.tmp"));
    age(".kelto-11111111.tmp", 60min);
    test::WriteFile(folder / "linked", "the linked file\r\n");
    age("linked", 60min);
#ifdef _WIN32
    // 2: SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE, where Windows lets
    // a user without the right make links. Wine answers success and makes
    // none: the link is then left out.
    const std::wstring link = std::filesystem::path(folder / ".kelto-22222222.tmp").wstring();
    // The second call asks whether the link really exists, and it runs only if the first reported
    // success. The outcome decides below whether the link is expected in the listing.
    const bool linked = ::CreateSymbolicLinkW(link.c_str(), L"linked", 2) &&
                        ::GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!linked)
        std::printf("no symbolic link could be made here: the sweep is not tried on one\n");
#else
    // Lets the checks shared by both systems test the same variable.
    const bool linked = true;
    std::filesystem::create_symlink("linked", folder / ".kelto-22222222.tmp");
#endif
    // A hard link is another name of the same file, so it has that file's content and its age of
    // an hour. It is a plain file with a fitting name, and what sets it apart is its second name
    // "linked".
    std::filesystem::create_hard_link(folder / "linked", folder / ".kelto-33333333.tmp");

    FaultyPlatform platform = Platform();
    ASSERT_EQ(SaveApplication(CompleteApplication(), platform), SaveResult::Saved);
    EXPECT_TRUE(FileHolds(Target(), CompleteApplicationBytes));
    // The expected list leaves out the stale file alone. It has to be sorted before the
    // comparison, because vectors are compared place by place.
    Names expected = others;
    expected.insert(expected.end(), {"AB_KELTO.APP", fresh, ".kelto-11111111.tmp", ".kelto-33333333.tmp", "linked"});
    if (linked)
        expected.push_back(".kelto-22222222.tmp");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.Names(), expected);
    EXPECT_TRUE(FileHolds(folder / fresh, "2 letter abv: AB\r\n"));
    EXPECT_TRUE(FileHolds(folder / "linked", "the linked file\r\n"));
    if (linked) {
        EXPECT_TRUE(std::filesystem::is_symlink(folder / ".kelto-22222222.tmp"));
    }
    // A listing alone could not tell a file that was spared from one whose removal was tried and
    // failed. The count shows that just one removal was attempted.
    EXPECT_EQ(platform.CallsOf("Remove"), 1);
}

// Without the program's path there is no folder to save in, so the save stops at its first call.
// The same fault gives code 2 on Windows and code 3 elsewhere.
TEST_F(ApplicationFileTest, UnknownProgramPathIsReported)
{
    FaultyPlatform platform = Platform();
    platform.FailFirst("ExecutablePath", system_error::NotFound);
#ifdef _WIN32
    // Windows tells a missing file from a missing folder, as its codes do.
    EXPECT_TRUE(FailsWith([&] { SaveApplication(CompleteApplication(), platform); }, 2, "File not found"));
#else
    EXPECT_TRUE(FailsWith([&] { SaveApplication(CompleteApplication(), platform); }, 3, "Invalid filename"));
#endif
    EXPECT_EQ(platform.Calls(), (Names{"ExecutablePath"}));
}

// Every abbreviation that could lead the file out of its folder or give it a
// different name on another system, refused before any call to the system.
struct AbbreviationCase {
    // Becomes part of the test's name, which googletest builds from letters, digits and
    // underscores. The abbreviation itself could not serve for that.
    const char *name;
    // A std::string and not a char pointer, because one of the cases contains a NUL byte.
    std::string abbreviation;
};

// Googletest finds this overload by the argument's type and uses it when it prints a parameter.
// Visible() keeps control bytes and bytes past ASCII out of the raw output.
void PrintTo(const AbbreviationCase &c, std::ostream *out) { *out << '"' << test::Visible(c.abbreviation) << '"'; }

// The first base brings the test folder and the fixture, the second adds GetParam(). TestWithParam
// would bring in a second testing::Test.
class RefusedAbbreviationTest : public ApplicationFileTest, public testing::WithParamInterface<AbbreviationCase> {};

TEST_P(RefusedAbbreviationTest, IsInvalidFilenameWithoutAnySystemCall)
{
    const std::string &abbreviation = GetParam().abbreviation;
    Application application = CompleteApplication(abbreviation);
    // Shows that the sheet holds the abbreviation byte for byte. The refusal below is then about
    // these very characters, not about a shortened or altered value.
    ASSERT_EQ(application.Sheet(1).Value.str(), abbreviation);
    EXPECT_FALSE(AbbreviationAllowed(abbreviation));

    FaultyPlatform platform = Platform();
    try {
        SaveApplication(application, platform);
        ADD_FAILURE() << "the save did not fail";
    } catch (const IoError &error) {
        EXPECT_EQ(error.code(), 3);
        EXPECT_EQ(error.message(), "Invalid filename");
        // The refusal is the program's own decision, so there is no system error behind it.
        EXPECT_EQ(error.systemError(), 0);
    }
    EXPECT_TRUE(platform.Calls().empty());
    EXPECT_TRUE(folder.Names().empty());
}

// The NUL case gives its length, as the string would otherwise end before the NUL. "\x90" and "A"
// are separate literals because a hexadecimal escape takes in all the hexadecimal digits that
// follow, and "A" is one of them.
INSTANTIATE_TEST_SUITE_P(
    Abbreviations, RefusedAbbreviationTest,
    testing::Values(AbbreviationCase{"Slash", "/"}, AbbreviationCase{"TrailingSlash", "A/"},
                    AbbreviationCase{"Backslash", "\\A"}, AbbreviationCase{"DriveColon", "C:"},
                    AbbreviationCase{"Star", "A*"}, AbbreviationCase{"Question", "?"},
                    AbbreviationCase{"Quote", "A\""}, AbbreviationCase{"Less", "<"}, AbbreviationCase{"Greater", "A>"},
                    AbbreviationCase{"Bar", "|A"}, AbbreviationCase{"Nul", std::string("A\0", 2)},
                    AbbreviationCase{"Byte1", "\x01"}, AbbreviationCase{"Byte31", "A\x1F"},
                    AbbreviationCase{"Tab", "\t"}, AbbreviationCase{"LineEnd", "\r\n"},
                    AbbreviationCase{"Delete", "A\x7F"},
                    // The bytes that stand for no character in Windows-1252.
                    AbbreviationCase{"Byte129", "\x81"}, AbbreviationCase{"Byte141", "A\x8D"},
                    AbbreviationCase{"Byte143", "\x8F"}, AbbreviationCase{"Byte144", "\x90" "A"},
                    AbbreviationCase{"Byte157", "A\x9D"}),
    [](const testing::TestParamInfo<AbbreviationCase> &info) { return std::string(info.param.name); });

#ifdef _WIN32
// The names that Windows keeps for its devices, whatever follows them after
// a dot.
INSTANTIATE_TEST_SUITE_P(
    WindowsAbbreviations, RefusedAbbreviationTest,
    testing::Values(AbbreviationCase{"Con", "CON."},
                    AbbreviationCase{"NulLowerCase", "nul."}, AbbreviationCase{"Prn", "PRN.X"},
                    AbbreviationCase{"AuxSpaces", "AUX  ."}, AbbreviationCase{"Com1", "COM1."},
                    AbbreviationCase{"Com9", "Com9.a"}, AbbreviationCase{"ComSuperscript", "COM\xB9."},
                    AbbreviationCase{"Lpt1", "LPT1."}, AbbreviationCase{"Lpt9", "lpt9.."},
                    AbbreviationCase{"LptSuperscript", "LPT\xB3."}),
    [](const testing::TestParamInfo<AbbreviationCase> &info) { return std::string(info.param.name); });
#endif

// What counts is the whole file name, not the abbreviation alone. ".." is allowed because it
// becomes ".._KELTO.APP", an ordinary name that leads nowhere. In the same way "CON" becomes
// "CON_KELTO.APP" on Windows, while "CON." would put the device's name right before a dot.
TEST(AbbreviationTest, PlainCharactersAreAllowed)
{
    for (const char *abbreviation : {"AB", "A", "Z9", "a.", "..", ".", "-_", "A B", "~!", "()", "[]", "&%"})
        EXPECT_TRUE(AbbreviationAllowed(abbreviation)) << abbreviation;
#ifdef _WIN32
    // Names near a device's that are none.
    for (const char *abbreviation : {"CON", "CO", "NUL", "CONX.", "COM.", "COM0.", "COM10.", "LPT.", "AUXX.", "A.CON",
                                     " CON.", "COM\xB9"})
        EXPECT_TRUE(AbbreviationAllowed(abbreviation)) << test::Visible(abbreviation);
#else
    // Windows' device names are plain names on POSIX.
    for (const char *abbreviation : {"CON.", "nul.", "LPT1."})
        EXPECT_TRUE(AbbreviationAllowed(abbreviation)) << abbreviation;
#endif
}

// A letter of Windows-1252 beyond ASCII stands in the name, in UTF-8 as the
// system takes names; the file's content keeps the sheet's own bytes.
TEST_F(ApplicationFileTest, LettersOfTheCharacterSetNameTheFileInUtf8)
{
    struct Case {
        std::string abbreviation; // as the sheet holds it
        std::string name;         // the file's name, byte for byte
    };
    // Each character goes from its Windows-1252 byte to its code point and from there to UTF-8.
    // For letters from 0xA0 up the byte equals the code point: 0xC9 is U+00C9, in UTF-8 C3 89.
    // Between 0x80 and 0x9F it does not: 0x8A is U+0160, giving C5 A0, and 0x80 is U+20AC, giving
    // the three bytes E2 82 AC.
    const std::vector<Case> cases{
        {"\xC9", "\xC3\x89_KELTO.APP"},             // É
        {"\xC9\xD6", "\xC3\x89\xC3\x96_KELTO.APP"}, // ÉÖ
        {"\xD8\xC6", "\xC3\x98\xC3\x86_KELTO.APP"}, // ØÆ
        {"A\xDF", "A\xC3\x9F_KELTO.APP"},            // Aß
        {"\x8A\x9F", "\xC5\xA0\xC5\xB8_KELTO.APP"}, // ŠŸ
        {"\x8C", "\xC5\x92_KELTO.APP"},              // Œ
        {"\x80", "\xE2\x82\xAC_KELTO.APP"},          // €
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(test::Visible(c.abbreviation));
        EXPECT_TRUE(AbbreviationAllowed(c.abbreviation));
        EXPECT_EQ(ApplicationFileName("/opt/kelto/kelto", c.abbreviation), "/opt/kelto/" + c.name);
        // All cases share one test folder. Emptying it first lets the listing below be compared
        // with a single name.
        std::filesystem::remove_all(folder.path());
        ASSERT_TRUE(std::filesystem::create_directory(folder.path()));
        FaultyPlatform platform = Platform();
        ASSERT_EQ(SaveApplication(CompleteApplication(c.abbreviation), platform), SaveResult::Saved);
        EXPECT_EQ(folder.Names(), Names{c.name});
        const std::optional<std::string> bytes = test::ReadFile(folder / c.name);
        // Has to stop the test here, because the next check reads through the optional.
        ASSERT_TRUE(bytes);
        // The same character stands in two forms after one save: as UTF-8 in the file's name and
        // as a single Windows-1252 byte in the first line of its content.
        EXPECT_TRUE(bytes->starts_with("2 letter abv: " + c.abbreviation + "\r\nHandle: "))
            << test::Visible(bytes->substr(0, 40));
    }
}

// System errors as the user sees them, each from a write that fails.
struct ErrorRow {
    const char *name;
    int systemError;
    // The program's own number for the error, or the system's number where the program has none.
    int code;
    std::string message;
};

void PrintTo(const ErrorRow &row, std::ostream *out) { *out << row.name; }

class ErrorRowTest : public ApplicationFileTest, public testing::WithParamInterface<ErrorRow> {};

// By the time Write fails, the temporary file exists. The listing therefore also checks that a
// failed save removes it, besides leaving the earlier file alone.
TEST_P(ErrorRowTest, ReportsTheCodeAndMessageAndLosesNothing)
{
    const ErrorRow &row = GetParam();
    test::WriteFile(Target(), "yesterday\r\n");
    FaultyPlatform platform = Platform();
    platform.FailFirst("Write", row.systemError);
    try {
        SaveApplication(CompleteApplication(), platform);
        ADD_FAILURE() << "the save did not fail";
    } catch (const IoError &error) {
        EXPECT_EQ(error.code(), row.code);
        EXPECT_EQ(error.message(), row.message);
        EXPECT_STREQ(error.what(), row.message.c_str());
        // The original number is kept even when the code differs from it, so the cause behind a
        // collective code such as 5 or 101 is not lost.
        EXPECT_EQ(error.systemError(), row.systemError);
    }
    EXPECT_TRUE(FileHolds(Target(), "yesterday\r\n"));
    EXPECT_EQ(folder.Names(), (Names{"AB_KELTO.APP"}));
}

#ifdef _WIN32
// Windows' numbers: the program's codes are its own numbers of those errors,
// the others map to the nearest of them.
INSTANTIATE_TEST_SUITE_P(
    Errors, ErrorRowTest,
    testing::Values(ErrorRow{"FileNotFound", 2, 2, "File not found"},
                    ErrorRow{"PathNotFound", 3, 3, "Invalid filename"},
                    ErrorRow{"TooManyOpenFiles", 4, 4, "Too many open files"},
                    ErrorRow{"AccessDenied", 5, 5, "File access denied"},
                    ErrorRow{"InvalidDrive", 15, 15, "Invalid drive"},
                    ErrorRow{"CurrentDirectory", 16, 5, "File access denied"},
                    ErrorRow{"WriteProtect", 19, 5, "File access denied"},
                    ErrorRow{"NotReady", 21, 15, "Invalid drive"},
                    ErrorRow{"DevNotExist", 55, 15, "Invalid drive"},
                    ErrorRow{"BadNetPath", 53, 3, "Invalid filename"},
                    ErrorRow{"BadNetName", 67, 3, "Invalid filename"},
                    ErrorRow{"InvalidName", 123, 3, "Invalid filename"},
                    ErrorRow{"BadPathname", 161, 3, "Invalid filename"},
                    ErrorRow{"FilenameExcedRange", 206, 3, "Invalid filename"},
                    ErrorRow{"Directory", 267, 3, "Invalid filename"},
                    ErrorRow{"NoUnicodeTranslation", 1113, 3, "Invalid filename"},
                    ErrorRow{"HandleDiskFull", 39, 101, "Disk full"},
                    ErrorRow{"DiskFull", 112, 101, "Disk full"},
                    ErrorRow{"FileTooLarge", 223, 101, "Disk full"},
                    ErrorRow{"DiskQuotaExceeded", 1295, 101, "Disk full"},
                    // The system's number as the code, with the general message.
                    ErrorRow{"InvalidFunction", 1, 1, General(1)},
                    ErrorRow{"SharingViolation", 32, 32, General(32)},
                    ErrorRow{"LockViolation", 33, 33, General(33)},
                    ErrorRow{"IoDevice", 1117, 1117, General(1117)},
                    ErrorRow{"Crc", 23, 23, General(23)}),
    [](const testing::TestParamInfo<ErrorRow> &info) { return std::string(info.param.name); });
#else
// Code and message are checked separately because one number can mean two things. On Linux EIO is
// 5 and ESRCH is 3, numbers that are also the program's codes for "File access denied" and
// "Invalid filename". Such errors must still read "I/O error 5" and "I/O error 3".
INSTANTIATE_TEST_SUITE_P(
    Errors, ErrorRowTest,
    testing::Values(ErrorRow{"EACCES", EACCES, 5, "File access denied"},
                    ErrorRow{"EPERM", EPERM, 5, "File access denied"},
                    ErrorRow{"EROFS", EROFS, 5, "File access denied"},
                    ErrorRow{"EISDIR", EISDIR, 5, "File access denied"},
                    ErrorRow{"EBUSY", EBUSY, 5, "File access denied"},
                    ErrorRow{"ETXTBSY", ETXTBSY, 5, "File access denied"},
                    ErrorRow{"ENOENT", ENOENT, 3, "Invalid filename"},
                    ErrorRow{"ENOTDIR", ENOTDIR, 3, "Invalid filename"},
                    ErrorRow{"ENAMETOOLONG", ENAMETOOLONG, 3, "Invalid filename"},
                    ErrorRow{"ELOOP", ELOOP, 3, "Invalid filename"},
                    ErrorRow{"EINVAL", EINVAL, 3, "Invalid filename"},
                    ErrorRow{"EILSEQ", EILSEQ, 3, "Invalid filename"},
                    ErrorRow{"EMFILE", EMFILE, 4, "Too many open files"},
                    ErrorRow{"ENFILE", ENFILE, 4, "Too many open files"},
                    ErrorRow{"ENODEV", ENODEV, 15, "Invalid drive"},
                    ErrorRow{"ENXIO", ENXIO, 15, "Invalid drive"},
                    ErrorRow{"ENOMEDIUM", ENOMEDIUM, 15, "Invalid drive"},
                    ErrorRow{"ENOSPC", ENOSPC, 101, "Disk full"},
                    ErrorRow{"EDQUOT", EDQUOT, 101, "Disk full"},
                    ErrorRow{"EFBIG", EFBIG, 101, "Disk full"},
                    // The system's number as the code, with the general message,
                    // even where the number is one of the codes above.
                    ErrorRow{"EIO", EIO, EIO, General(EIO)},
                    ErrorRow{"ESRCH", ESRCH, ESRCH, General(ESRCH)},
                    ErrorRow{"EAGAIN", EAGAIN, EAGAIN, General(EAGAIN)},
                    ErrorRow{"ETIMEDOUT", ETIMEDOUT, ETIMEDOUT, General(ETIMEDOUT)}),
    [](const testing::TestParamInfo<ErrorRow> &info) { return std::string(info.param.name); });
#endif

// Here the argument is the program's code, not a system number, so 5 gives "File access denied"
// even where EIO is 5. A number without a text of its own falls back to the general message, as
// 100 does right beside 101.
TEST(IoErrorMessageTest, NamesEachCode)
{
    EXPECT_EQ(IoErrorMessage(2), "File not found");
    EXPECT_EQ(IoErrorMessage(3), "Invalid filename");
    EXPECT_EQ(IoErrorMessage(4), "Too many open files");
    EXPECT_EQ(IoErrorMessage(5), "File access denied");
    EXPECT_EQ(IoErrorMessage(15), "Invalid drive");
    EXPECT_EQ(IoErrorMessage(101), "Disk full");
    EXPECT_EQ(IoErrorMessage(32), "I/O error 32");
    EXPECT_EQ(IoErrorMessage(1), "I/O error 1");
    EXPECT_EQ(IoErrorMessage(100), "I/O error 100");
}

// Fails the first call of a save, then the second, and so on until a save
// runs through, with and without a file from an earlier save, and with a
// stale temporary file of a killed save in the folder. A call that fails up
// to the rename fails the save and leaves everything as it was, except the
// lock of the new file, without which the save goes on; one after it
// (syncing the folder, removing the stale file, closing the folder) leaves
// the save a success.
struct SweepCase {
    const char *name;
    int systemError;
    // What the user is told for systemError. The two are equal for an error that has no code of
    // its own.
    int code;
    std::string message;
    // Whether a file from an earlier save is there before each round. If so, a failed save must
    // keep its content; if not, it must not create one.
    bool earlierFile;
};

void PrintTo(const SweepCase &sweep, std::ostream *out) { *out << sweep.name; }

class FaultSweepTest : public ApplicationFileTest, public testing::WithParamInterface<SweepCase> {};

// Each round fails one call, the nth, and compares the folder with what that call allows. The
// point of no return is the rename: before it a failure is reported and changes nothing, after it
// the save counts as done.
TEST_P(FaultSweepTest, NoFailedCallLosesAnything)
{
    using namespace std::chrono_literals;
    const SweepCase &sweep = GetParam();
    const std::string earlier = "2 letter abv: AB\r\nHandle: Old handle\r\n" + std::string(600, '.') + "\r\n";
    const std::string stale = ".kelto-5a5a5a5a.tmp";
    // Ends in the middle of a label, as if the save had been killed while writing, yet it begins
    // as an application does.
    const std::string killed = "2 letter abv: AB\r\nHan";
    Application application = CompleteApplication();
    application.SetOptionSlot(5, "Animation", "X");
    application.SetOptionSlot(24, "Info for pic: \r\n", "Two\r\nlines\r\n");
    application.CommitOptions();
    const std::string expected = CompleteApplicationBytes + "Animation \r\nInfo for pic: \r\nTwo\r\nlines\r\n\r\n";

    // Collects the name of the failed call of each round. At the end the list spells out the whole
    // save, call by call.
    Names failedCalls;
    // A save makes the 20 calls listed below, so round 21 is the one in which nothing fails. The
    // limit of 50 only keeps the test from running on if a save never gets through.
    for (int n = 1; n <= 50; ++n) {
        SCOPED_TRACE("failing call " + std::to_string(n));
        if (sweep.earlierFile) {
            test::WriteFile(Target(), earlier);
#ifndef _WIN32
            // Differs from the 0644 that new files get here, so a file that was replaced or
            // created again by a failed save would show in its mode.
            ASSERT_EQ(::chmod(Target().c_str(), 0640), 0);
#endif
        } else {
            // The save at the end of the previous round left a file here. In the first round there
            // is none, and remove() then just returns false.
            std::filesystem::remove(Target());
        }
        // Made anew in each round, because the save that ends a round removes it.
        test::WriteFile(folder / stale, killed);
        ASSERT_TRUE(SetAge(folder / stale, 11min));

        FaultyPlatform platform = Platform();
        platform.FailCall(n, sweep.systemError);
        std::optional<IoError> error;
        testing::internal::CaptureStderr();
        try {
            SaveApplication(application, platform);
        } catch (const IoError &thrown) {
            // Copied out of the handler, so that it can be examined once the capture has ended and
            // the failed call is known.
            error = thrown;
        }
        const std::string told = testing::internal::GetCapturedStderr();

        const Names target = sweep.earlierFile ? Names{"AB_KELTO.APP"} : Names{};
        // No name recorded means that the planted fault was not reached.
        if (platform.FailedCall().empty()) {
            // The save needed fewer than n calls, so it ran through.
            ASSERT_FALSE(error) << error->message();
            EXPECT_TRUE(FileHolds(Target(), expected));
            const Names protocol{"ExecutablePath", "OpenFolder", "Inspect", "CreateNew", "Lock", "Write", "Flush",
                                 "SetMode", "Rename", "Close", "FlushFolder", "ListFolder", "Inspect", "OpenToRead",
                                 "InspectOpen", "Lock", "Read", "Remove", "Close", "Close"};
            // Comparing the names in order proves that the sweep left out no call. A change to the
            // order or number of the save's calls has to be followed in this list.
            EXPECT_EQ(failedCalls, protocol) << "every call of the save was failed once";
            return;
        }
        const std::string failed = platform.FailedCall();
        failedCalls.push_back(failed);
        SCOPED_TRACE("failed call " + failed);
        const auto &calls = platform.Calls();
        // The search ends before the nth call, the failed one itself. If Rename is the call that
        // fails, it is therefore not found and the save counts as not committed; if the Close
        // after it fails, Rename is found.
        const bool committed = std::find(calls.begin(), calls.begin() + (n - 1), "Rename") != calls.begin() + (n - 1);

        if (committed || failed == "Lock") {
            ASSERT_FALSE(error) << "a failure after the rename was reported: " << error->message();
            EXPECT_TRUE(FileHolds(Target(), expected));
            // Of the failures that leave the save a success, only that of FlushFolder is told on
            // standard error. The others must stay silent.
            EXPECT_EQ(told.empty(), failed != "FlushFolder") << told;
            // The stale file is gone unless the failed call was one of those
            // that find and remove it.
            const bool staleKept = committed && (failed == "ListFolder" || failed == "Inspect" ||
                                                 failed == "OpenToRead" || failed == "InspectOpen" ||
                                                 failed == "Lock" || failed == "Read" || failed == "Remove");
            // A failed Lock before the rename concerns the new file, so the stale one is still
            // removed in that round. The stale name comes first because "." sorts before "A".
            EXPECT_EQ(folder.Names(), staleKept ? (Names{stale, "AB_KELTO.APP"}) : Names{"AB_KELTO.APP"});
        } else {
            ASSERT_TRUE(error) << "the failure was ignored";
            EXPECT_EQ(error->code(), sweep.code);
            EXPECT_EQ(error->message(), sweep.message);
            EXPECT_EQ(error->systemError(), sweep.systemError);
            EXPECT_EQ(told, "");
            if (sweep.earlierFile) {
                EXPECT_TRUE(FileHolds(Target(), earlier));
#ifndef _WIN32
                EXPECT_EQ(test::ModeOf(Target()), 0640u);
#endif
            } else {
                EXPECT_FALSE(std::filesystem::exists(Target()));
            }
            // Removing stale files starts only after the rename, so a save that failed before it
            // must leave the stale file too, with its content unchanged.
            Names left = target;
            left.insert(left.begin(), stale);
            EXPECT_EQ(folder.Names(), left) << "no temporary file of this save is left";
            EXPECT_TRUE(FileHolds(folder / stale, killed));
        }

        // A save without faults follows directly, to show that the failed one left nothing behind
        // that blocks the next. It also removes the stale file where this round kept it.
        FaultyPlatform next = Platform();
        ASSERT_EQ(SaveApplication(application, next), SaveResult::Saved);
        EXPECT_TRUE(FileHolds(Target(), expected));
        EXPECT_EQ(folder.Names(), Names{"AB_KELTO.APP"});
    }
    FAIL() << "the save never ran through";
}

// The cases cover an error reported under its own number and two that are translated, to 101 and
// to 5. Together they run with and without an earlier file.
INSTANTIATE_TEST_SUITE_P(
    Sweeps, FaultSweepTest,
    testing::Values(SweepCase{"IoErrorOverEarlierFile", IoFailure, IoFailure, General(IoFailure), true},
                    SweepCase{"DiskFullOverEarlierFile", NoSpace, 101, "Disk full", true},
                    SweepCase{"IoErrorNewFile", IoFailure, IoFailure, General(IoFailure), false},
                    SweepCase{"AccessDeniedNewFile", NoRight, 5, "File access denied", false}),
    [](const testing::TestParamInfo<SweepCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace kelto
