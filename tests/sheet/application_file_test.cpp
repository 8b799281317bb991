// The application file: its name, its bytes, and what a failed save leaves.
// The platform is the real one inside a test folder, failing on demand.

#include "application_file.h"
#include "faulty_platform.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace kelto {
namespace {

using test::CompleteApplication;
using test::CompleteApplicationBytes;
using test::FailsWith;
using test::FaultyPlatform;
using test::FileHolds;
using Names = std::vector<std::string>;

// A test folder that holds the (made-up) program, so that saves land in it.
class ApplicationFileTest : public testing::Test {
protected:
    FaultyPlatform Platform() const { return FaultyPlatform(folder / "kelto"); }
    std::string Target(const std::string &abbreviation = "AB") const
    {
        return folder / (abbreviation + "_KELTO.APP");
    }

    test::TempFolder folder;
};

TEST(ApplicationFileNameTest, IsTheProgramsFolderTheAbbreviationAndTheSuffix)
{
    EXPECT_EQ(ApplicationFileName("/opt/kelto/kelto", "AB"), "/opt/kelto/AB_KELTO.APP");
    EXPECT_EQ(ApplicationFileName("/opt/kelto/kelto", "A"), "/opt/kelto/A_KELTO.APP");
    EXPECT_EQ(ApplicationFileName("/kelto", "AB"), "/AB_KELTO.APP");
    EXPECT_EQ(ApplicationFileName("/a.b/c/kelto.bin", "XY"), "/a.b/c/XY_KELTO.APP");
    EXPECT_EQ(ApplicationFileName("/opt/kelto/", "AB"), "/opt/kelto/AB_KELTO.APP");
    EXPECT_EQ(ApplicationFileName("kelto", "AB"), "AB_KELTO.APP");
}

TEST_F(ApplicationFileTest, CompleteApplicationWithOptionsHasTheseExactBytes)
{
    Application application = CompleteApplication();
    // As the Options dialog sets them: check boxes with their captions.
    application.SetOptionSlot(1, "ASCII", "X");
    application.SetOptionSlot(7, "MOD", "X");
    application.SetOptionSlot(9, "Poetry", "");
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
    EXPECT_EQ(folder.Names(), (Names{"AB_KELTO.APP"}));
}

TEST_F(ApplicationFileTest, UncommittedOptionsAreNotWritten)
{
    Application application = CompleteApplication();
    application.SetOptionSlot(2, "ANSI", "X");
    FaultyPlatform platform = Platform();
    ASSERT_EQ(SaveApplication(application, platform), SaveResult::Saved);
    EXPECT_TRUE(FileHolds(Target(), CompleteApplicationBytes));
}

TEST_F(ApplicationFileTest, MemoCutBetweenCrAndLfIsWrittenAsItStands)
{
    Application application = CompleteApplication();
    application.SetApplicantField(10, std::string(254, 'w') + "\r\nmore");
    ASSERT_EQ(application.Sheet(10).Value.length(), 255u);

    FaultyPlatform platform = Platform();
    ASSERT_EQ(SaveApplication(application, platform), SaveResult::Saved);
    const std::string content = *test::ReadFile(Target());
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

TEST_F(ApplicationFileTest, SavingOverALongerFileReplacesAllOfIt)
{
    test::WriteFile(Target(), std::string(5000, 'o'));
    FaultyPlatform platform = Platform();
    ASSERT_EQ(SaveApplication(CompleteApplication(), platform), SaveResult::Saved);
    EXPECT_TRUE(FileHolds(Target(), CompleteApplicationBytes));
    EXPECT_EQ(folder.Names(), (Names{"AB_KELTO.APP"}));
}

TEST_F(ApplicationFileTest, IncompleteApplicationTouchesNothing)
{
    Application application = CompleteApplication();
    application.SetApplicantField(11, "");
    FaultyPlatform platform = Platform();
    EXPECT_EQ(SaveApplication(application, platform), SaveResult::Incomplete);
    EXPECT_TRUE(platform.Calls().empty());
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(ApplicationFileTest, WritesFlushesAndOnlyThenRenamesIntoPlace)
{
    test::WriteFile(Target(), "yesterday\r\n");
    FaultyPlatform platform = Platform();
    ASSERT_EQ(SaveApplication(CompleteApplication(), platform), SaveResult::Saved);
    EXPECT_EQ(platform.Calls(), (Names{"ExecutablePath", "Inspect", "CreateNew", "Write", "SetMode", "Flush", "Close",
                                       "Rename", "FlushFolder"}));
}

TEST_F(ApplicationFileTest, ShortWritesAreContinued)
{
    FaultyPlatform platform = Platform();
    platform.LimitWrites(7);
    ASSERT_EQ(SaveApplication(CompleteApplication(), platform), SaveResult::Saved);
    EXPECT_TRUE(FileHolds(Target(), CompleteApplicationBytes));
    EXPECT_EQ(std::count(platform.Calls().begin(), platform.Calls().end(), "Write"),
              static_cast<long>((CompleteApplicationBytes.size() + 6) / 7));
}

TEST_F(ApplicationFileTest, InterruptedWriteIsRetried)
{
    FaultyPlatform platform = Platform();
    platform.FailFirst("Write", EINTR);
    ASSERT_EQ(SaveApplication(CompleteApplication(), platform), SaveResult::Saved);
    EXPECT_TRUE(FileHolds(Target(), CompleteApplicationBytes));
}

TEST_F(ApplicationFileTest, InterruptedFlushIsNotRetried)
{
    test::WriteFile(Target(), "yesterday\r\n");
    FaultyPlatform platform = Platform();
    platform.FailFirst("Flush", EINTR);
    EXPECT_TRUE(FailsWith([&] { SaveApplication(CompleteApplication(), platform); }, EINTR,
                          "I/O error " + std::to_string(EINTR)));
    EXPECT_EQ(std::count(platform.Calls().begin(), platform.Calls().end(), "Flush"), 1);
    EXPECT_TRUE(FileHolds(Target(), "yesterday\r\n"));
    EXPECT_EQ(folder.Names(), (Names{"AB_KELTO.APP"}));
}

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
        EXPECT_EQ(error.systemError(), 0);
    }
    EXPECT_TRUE(FileHolds(Target(), "yesterday\r\n"));
    EXPECT_EQ(folder.Names(), (Names{"AB_KELTO.APP"}));
}

TEST_F(ApplicationFileTest, TakenTemporaryNameIsReplacedByAnother)
{
    FaultyPlatform platform = Platform();
    platform.FailFirst("CreateNew", EEXIST);
    ASSERT_EQ(SaveApplication(CompleteApplication(), platform), SaveResult::Saved);
    EXPECT_EQ(std::count(platform.Calls().begin(), platform.Calls().end(), "CreateNew"), 2);
    EXPECT_EQ(folder.Names(), (Names{"AB_KELTO.APP"}));
}

TEST_F(ApplicationFileTest, FolderThatCannotBeSyncedIsFine)
{
    FaultyPlatform platform = Platform();
    platform.FailFirst("FlushFolder", EINVAL);
    EXPECT_EQ(SaveApplication(CompleteApplication(), platform), SaveResult::Saved);
    EXPECT_TRUE(FileHolds(Target(), CompleteApplicationBytes));
}

TEST_F(ApplicationFileTest, UnknownProgramPathIsReported)
{
    FaultyPlatform platform = Platform();
    platform.FailFirst("ExecutablePath", ENOENT);
    EXPECT_TRUE(FailsWith([&] { SaveApplication(CompleteApplication(), platform); }, 3, "Invalid filename"));
    EXPECT_EQ(platform.Calls(), (Names{"ExecutablePath"}));
}

// Every abbreviation that could lead the file out of its folder or give it a
// different name on another system, refused before any call to the system.
struct AbbreviationCase {
    const char *name;
    std::string abbreviation;
};

void PrintTo(const AbbreviationCase &c, std::ostream *out) { *out << '"' << test::Visible(c.abbreviation) << '"'; }

class RefusedAbbreviationTest : public ApplicationFileTest, public testing::WithParamInterface<AbbreviationCase> {};

TEST_P(RefusedAbbreviationTest, IsInvalidFilenameWithoutAnySystemCall)
{
    const std::string &abbreviation = GetParam().abbreviation;
    Application application = CompleteApplication(abbreviation);
    ASSERT_EQ(application.Sheet(1).Value.str(), abbreviation);
    EXPECT_FALSE(AbbreviationAllowed(abbreviation));

    FaultyPlatform platform = Platform();
    try {
        SaveApplication(application, platform);
        ADD_FAILURE() << "the save did not fail";
    } catch (const IoError &error) {
        EXPECT_EQ(error.code(), 3);
        EXPECT_EQ(error.message(), "Invalid filename");
        EXPECT_EQ(error.systemError(), 0);
    }
    EXPECT_TRUE(platform.Calls().empty());
    EXPECT_TRUE(folder.Names().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Abbreviations, RefusedAbbreviationTest,
    testing::Values(AbbreviationCase{"Slash", "/"}, AbbreviationCase{"TrailingSlash", "A/"},
                    AbbreviationCase{"Backslash", "\\A"}, AbbreviationCase{"DriveColon", "C:"},
                    AbbreviationCase{"Star", "A*"}, AbbreviationCase{"Question", "?"},
                    AbbreviationCase{"Quote", "A\""}, AbbreviationCase{"Less", "<"}, AbbreviationCase{"Greater", "A>"},
                    AbbreviationCase{"Bar", "|A"}, AbbreviationCase{"Nul", std::string("A\0", 2)},
                    AbbreviationCase{"Byte1", "\x01"}, AbbreviationCase{"Byte31", "A\x1F"},
                    AbbreviationCase{"Tab", "\t"}, AbbreviationCase{"LineEnd", "\r\n"},
                    AbbreviationCase{"Delete", "A\x7F"}, AbbreviationCase{"Byte128", "\x80"},
                    AbbreviationCase{"Byte255", "A\xFF"}, AbbreviationCase{"Utf8", "\xC3\x89"}),
    [](const testing::TestParamInfo<AbbreviationCase> &info) { return std::string(info.param.name); });

TEST(AbbreviationTest, PlainCharactersAreAllowed)
{
    for (const char *abbreviation : {"AB", "A", "Z9", "a.", "..", ".", "-_", "A B", "~!", "()", "[]", "&%"})
        EXPECT_TRUE(AbbreviationAllowed(abbreviation)) << abbreviation;
}

// System errors as the user sees them, each from a write that fails.
struct ErrorRow {
    const char *name;
    int systemError;
    int code;
    std::string message;
};

void PrintTo(const ErrorRow &row, std::ostream *out) { *out << row.name; }

class ErrorRowTest : public ApplicationFileTest, public testing::WithParamInterface<ErrorRow> {};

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
        EXPECT_EQ(error.systemError(), row.systemError);
    }
    EXPECT_TRUE(FileHolds(Target(), "yesterday\r\n"));
    EXPECT_EQ(folder.Names(), (Names{"AB_KELTO.APP"}));
}

std::string General(int number) { return "I/O error " + std::to_string(number); }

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
// runs through, with and without a file from an earlier save.
struct SweepCase {
    const char *name;
    int systemError;
    int code;
    std::string message;
    bool earlierFile;
};

void PrintTo(const SweepCase &sweep, std::ostream *out) { *out << sweep.name; }

class FaultSweepTest : public ApplicationFileTest, public testing::WithParamInterface<SweepCase> {};

TEST_P(FaultSweepTest, NoFailedCallLosesAnything)
{
    const SweepCase &sweep = GetParam();
    const std::string earlier = "2 letter abv: AB\r\nHandle: Old handle\r\n" + std::string(600, '.') + "\r\n";
    Application application = CompleteApplication();
    application.SetOptionSlot(5, "Animation", "X");
    application.SetOptionSlot(24, "Info for pic: \r\n", "Two\r\nlines\r\n");
    application.CommitOptions();
    const std::string expected = CompleteApplicationBytes + "Animation \r\nInfo for pic: \r\nTwo\r\nlines\r\n\r\n";

    Names failedCalls;
    for (int n = 1; n <= 50; ++n) {
        SCOPED_TRACE("failing call " + std::to_string(n));
        if (sweep.earlierFile) {
            test::WriteFile(Target(), earlier);
            ASSERT_EQ(::chmod(Target().c_str(), 0640), 0);
        } else {
            std::filesystem::remove(Target());
        }

        FaultyPlatform platform = Platform();
        platform.FailCall(n, sweep.systemError);
        std::optional<IoError> error;
        try {
            SaveApplication(application, platform);
        } catch (const IoError &thrown) {
            error = thrown;
        }

        if (platform.FailedCall().empty()) {
            // The save needed fewer than n calls, so it ran through.
            ASSERT_FALSE(error) << error->message();
            EXPECT_TRUE(FileHolds(Target(), expected));
            Names protocol{"ExecutablePath", "Inspect", "CreateNew", "Write", "Flush", "Close", "Rename",
                           "FlushFolder"};
            if (sweep.earlierFile)
                protocol.insert(protocol.begin() + 4, "SetMode");
            EXPECT_EQ(failedCalls, protocol) << "every call of the save was failed once";
            return;
        }
        const std::string failed = platform.FailedCall();
        failedCalls.push_back(failed);
        SCOPED_TRACE("failed call " + failed);

        ASSERT_TRUE(error) << "the failure was ignored";
        EXPECT_EQ(error->code(), sweep.code);
        EXPECT_EQ(error->message(), sweep.message);
        EXPECT_EQ(error->systemError(), sweep.systemError);
        if (failed == "FlushFolder") {
            // Past the rename the new file is in place, whole; only its name
            // may not be on the disk yet.
            EXPECT_TRUE(FileHolds(Target(), expected));
        } else if (sweep.earlierFile) {
            EXPECT_TRUE(FileHolds(Target(), earlier));
            EXPECT_EQ(test::ModeOf(Target()), 0640u);
        } else {
            EXPECT_FALSE(std::filesystem::exists(Target()));
        }
        const bool targetThere = sweep.earlierFile || failed == "FlushFolder";
        EXPECT_EQ(folder.Names(), targetThere ? Names{"AB_KELTO.APP"} : Names{}) << "no temporary file is left";

        FaultyPlatform next = Platform();
        ASSERT_EQ(SaveApplication(application, next), SaveResult::Saved);
        EXPECT_TRUE(FileHolds(Target(), expected));
        EXPECT_EQ(folder.Names(), Names{"AB_KELTO.APP"});
    }
    FAIL() << "the save never ran through";
}

INSTANTIATE_TEST_SUITE_P(
    Sweeps, FaultSweepTest,
    testing::Values(SweepCase{"IoErrorOverEarlierFile", EIO, EIO, General(EIO), true},
                    SweepCase{"DiskFullOverEarlierFile", ENOSPC, 101, "Disk full", true},
                    SweepCase{"IoErrorNewFile", EIO, EIO, General(EIO), false},
                    SweepCase{"AccessDeniedNewFile", EACCES, 5, "File access denied", false}),
    [](const testing::TestParamInfo<SweepCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace kelto
