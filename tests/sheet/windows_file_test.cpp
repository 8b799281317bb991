// The application file on Windows: the file unshared while it is written,
// put in place in one step and on disk, the folder held from start-up,
// names in Windows-1252 and names Windows keeps for its devices, long
// paths, and the system's own words in a failure's detail.

#include "application_file.h"
#include "faulty_platform.h"
#include "platform.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

namespace kelto {
namespace {

using test::CompleteApplication;
using test::CompleteApplicationBytes;
using test::FaultyPlatform;
using test::FileHolds;
namespace fs = std::filesystem;

std::wstring Wide(const std::string &utf8)
{
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

// The names in a folder as Windows holds them, sorted.
std::vector<std::wstring> WideNames(const std::wstring &folder)
{
    std::vector<std::wstring> names;
    for (const auto &entry : fs::directory_iterator(fs::path(folder)))
        names.push_back(entry.path().filename().wstring());
    std::sort(names.begin(), names.end());
    return names;
}

// Whether another program could open the file now, for reading or for
// writing, sharing everything it can: the error it meets, 0 if it opened it.
int OtherProgramOpens(const std::wstring &path, DWORD access)
{
    const HANDLE handle = ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return static_cast<int>(::GetLastError());
    ::CloseHandle(handle);
    return 0;
}

// The calls the program makes to one of the system's functions that it
// imports from kernel32: the function's slot in the program's table of
// imports holds one of the test's own while the patch lives, which notes
// the call and makes it.
class ImportPatch {
public:
    ImportPatch(const char *function, void *replacement)
    {
        auto *base = reinterpret_cast<BYTE *>(::GetModuleHandleW(nullptr));
        const auto *dos = reinterpret_cast<IMAGE_DOS_HEADER *>(base);
        const auto *nt = reinterpret_cast<IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY &imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (auto *dll = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress); dll->Name;
             ++dll) {
            if (_stricmp(reinterpret_cast<char *>(base + dll->Name), "kernel32.dll") != 0)
                continue;
            auto *names = reinterpret_cast<IMAGE_THUNK_DATA *>(base + dll->OriginalFirstThunk);
            auto *slots = reinterpret_cast<IMAGE_THUNK_DATA *>(base + dll->FirstThunk);
            for (; names->u1.AddressOfData != 0; ++names, ++slots) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                    continue;
                const auto *byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
                if (std::strcmp(reinterpret_cast<const char *>(byName->Name), function) == 0)
                    slot_ = &slots->u1.Function;
            }
        }
        if (!slot_)
            return;
        original_ = *slot_;
        Put(reinterpret_cast<ULONG_PTR>(replacement));
    }
    ImportPatch(const ImportPatch &) = delete;
    ImportPatch &operator=(const ImportPatch &) = delete;
    ~ImportPatch()
    {
        if (slot_)
            Put(original_);
    }

    bool Found() const { return slot_ != nullptr; }
    template <class Function>
    Function Original() const
    {
        return reinterpret_cast<Function>(original_);
    }

private:
    void Put(ULONG_PTR value)
    {
        DWORD was = 0;
        ::VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &was);
        *slot_ = value;
        ::VirtualProtect(slot_, sizeof *slot_, was, &was);
    }

    ULONG_PTR *slot_ = nullptr;
    ULONG_PTR original_ = 0;
};

// What the save asked of the system's file functions that move or remove.
struct FileCall {
    std::string function;
    std::wstring from;
    std::wstring to; // empty for a removal
    DWORD flags = 0;
};
std::vector<FileCall> fileCalls;
ImportPatch *moveFileEx = nullptr;
ImportPatch *deleteFile = nullptr;
ImportPatch *moveFile = nullptr;
ImportPatch *replaceFile = nullptr;

BOOL WINAPI NotedMoveFileEx(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    fileCalls.push_back({"MoveFileExW", from, to ? to : L"", flags});
    return moveFileEx->Original<decltype(&::MoveFileExW)>()(from, to, flags);
}
BOOL WINAPI NotedMoveFile(LPCWSTR from, LPCWSTR to)
{
    fileCalls.push_back({"MoveFileW", from, to, 0});
    return moveFile->Original<decltype(&::MoveFileW)>()(from, to);
}
BOOL WINAPI NotedDeleteFile(LPCWSTR name)
{
    fileCalls.push_back({"DeleteFileW", name, L"", 0});
    return deleteFile->Original<decltype(&::DeleteFileW)>()(name);
}
BOOL WINAPI NotedReplaceFile(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags, LPVOID exclude,
                             LPVOID reserved)
{
    fileCalls.push_back({"ReplaceFileW", replacement, replaced, flags});
    return replaceFile->Original<decltype(&::ReplaceFileW)>()(replaced, replacement, backup, flags, exclude,
                                                              reserved);
}

// The last part of a path, after its last separator.
std::wstring LastName(const std::wstring &path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

class WindowsFileTest : public testing::Test {
protected:
    FaultyPlatform Platform() const { return FaultyPlatform(folder / "kelto.exe"); }
    std::string Target(const std::string &abbreviation = "AB") const
    {
        return folder / (abbreviation + "_KELTO.APP");
    }

    test::TempFolder folder;
};

// The new file goes in place by one call that replaces the old one and
// returns only once the change is on disk; nothing removes the old file
// first, which would leave a moment, or a power cut, without either.
TEST_F(WindowsFileTest, TheFileReplacesTheOldOneInOneStepWrittenThrough)
{
    for (const bool earlier : {true, false}) {
        SCOPED_TRACE(earlier ? "over an earlier file" : "a new file");
        if (earlier)
            test::WriteFile(Target(), "yesterday\r\n");
        else
            fs::remove(Target());
        fileCalls.clear();
        {
            ImportPatch moveEx("MoveFileExW", reinterpret_cast<void *>(&NotedMoveFileEx));
            ImportPatch move("MoveFileW", reinterpret_cast<void *>(&NotedMoveFile));
            ImportPatch remove("DeleteFileW", reinterpret_cast<void *>(&NotedDeleteFile));
            ImportPatch replace("ReplaceFileW", reinterpret_cast<void *>(&NotedReplaceFile));
            moveFileEx = &moveEx;
            moveFile = &move;
            deleteFile = &remove;
            replaceFile = &replace;
            ASSERT_TRUE(moveEx.Found()) << "the program does not import MoveFileExW";
            FaultyPlatform platform = Platform();
            ASSERT_EQ(SaveApplication(CompleteApplication(), platform), SaveResult::Saved);
        }
        EXPECT_TRUE(FileHolds(Target(), CompleteApplicationBytes));
        ASSERT_EQ(fileCalls.size(), 1u) << "one call puts the file in place, and nothing else is moved or removed";
        const FileCall &call = fileCalls.front();
        EXPECT_EQ(call.function, "MoveFileExW");
        EXPECT_EQ(LastName(call.to), L"AB_KELTO.APP");
        EXPECT_EQ(LastName(call.from).substr(0, 7), L".kelto-");
        EXPECT_NE(call.flags & MOVEFILE_REPLACE_EXISTING, 0u) << "the old file is not replaced in the same step";
        EXPECT_NE(call.flags & MOVEFILE_WRITE_THROUGH, 0u) << "the rename may not be on disk when the save ends";
        EXPECT_EQ(call.flags & MOVEFILE_COPY_ALLOWED, 0u) << "a copy is not one step";
    }
}

// While the file is written, no other program can open it, to read or to
// write: the Windows form of the file's lock.
TEST_F(WindowsFileTest, NoOtherProgramOpensTheFileWhileItIsWritten)
{
    class WatchedPlatform final : public FaultyPlatform {
    public:
        using FaultyPlatform::FaultyPlatform;
        std::wstring folderPath;
        std::string temporary;
        std::vector<std::string> seen;

    private:
        int Before(std::string_view call, const std::string *path) override
        {
            if (call == "CreateNew" && path)
                temporary = *path;
            else if (!temporary.empty() && (call == "Write" || call == "Flush" || call == "SetMode" ||
                                            call == "Rename" || call == "Close")) {
                const std::wstring file = folderPath + L"\\" + Wide(temporary);
                seen.push_back(std::string(call) + ": read " + std::to_string(OtherProgramOpens(file, GENERIC_READ)) +
                               ", write " + std::to_string(OtherProgramOpens(file, GENERIC_WRITE)));
                if (call == "Close" || call == "Rename")
                    temporary.clear();
            }
            return FaultyPlatform::Before(call, path);
        }
    };
    WatchedPlatform platform(folder / "kelto.exe");
    platform.folderPath = Wide(folder.path());
    ASSERT_EQ(SaveApplication(CompleteApplication(), platform), SaveResult::Saved);
    // 32: ERROR_SHARING_VIOLATION. The last look is the one before the
    // rename or the close, whichever comes first.
    std::vector<std::string> expected{"Write: read 32, write 32", "Flush: read 32, write 32",
                                      "SetMode: read 32, write 32"};
    ASSERT_FALSE(platform.seen.empty());
    const std::string last = platform.seen.back();
    EXPECT_TRUE(last == "Rename: read 32, write 32" || last == "Close: read 32, write 32") << last;
    platform.seen.pop_back();
    EXPECT_EQ(platform.seen, expected);
    EXPECT_TRUE(FileHolds(Target(), CompleteApplicationBytes));
}

// The file goes in place whether the save renames it before or after it
// gives it up, its lock taken or not, over an earlier file or none.
TEST_F(WindowsFileTest, TheFileIsRenamedIntoPlaceOpenOrClosed)
{
    struct Case {
        const char *name;
        bool renameBeforeClose;
        bool locked;
        bool earlier;
    };
    for (const Case c : {Case{"open and locked, over a file", true, true, true},
                         Case{"open, new", true, false, false}, Case{"open and locked, new", true, true, false},
                         Case{"closed, over a file", false, true, true}, Case{"closed, new", false, false, false}}) {
        SCOPED_TRACE(c.name);
        if (c.earlier)
            test::WriteFile(Target(), "yesterday\r\n");
        else
            fs::remove(Target());
        kelto::Platform &system = SystemPlatform();
        int dir = -1;
        ASSERT_EQ(system.OpenFolder(folder.path(), dir), 0);
        int file = -1;
        ASSERT_EQ(system.CreateNew(dir, ".kelto-0000beef.tmp", file), 0);
        if (c.locked) {
            ASSERT_EQ(system.Lock(file), 0);
        }
        std::size_t written = 0;
        ASSERT_EQ(system.Write(file, "today\r\n", 7, written), 0);
        ASSERT_EQ(written, 7u);
        ASSERT_EQ(system.Flush(file), 0);
        if (c.renameBeforeClose) {
            EXPECT_EQ(system.Rename(dir, ".kelto-0000beef.tmp", "AB_KELTO.APP"), 0);
            EXPECT_EQ(system.Close(file), 0);
        } else {
            EXPECT_EQ(system.Close(file), 0);
            EXPECT_EQ(system.Rename(dir, ".kelto-0000beef.tmp", "AB_KELTO.APP"), 0);
        }
        EXPECT_EQ(system.FlushFolder(dir), 0);
        EXPECT_EQ(system.Close(dir), 0);
        EXPECT_TRUE(FileHolds(Target(), "today\r\n"));
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"AB_KELTO.APP"});
    }
}

// The abbreviation is Windows-1252, as the sheet is: each of its letters is
// the same letter in the file's name, while the file holds the byte.
TEST_F(WindowsFileTest, AbbreviationsLettersAreTheNamesLetters)
{
    struct Case {
        std::string abbreviation;
        std::wstring name;
    };
    for (const Case &c : {Case{"\xC9", L"\u00C9_KELTO.APP"}, Case{"\x80", L"\u20AC_KELTO.APP"},
                          Case{"A\xFF", L"A\u00FF_KELTO.APP"}, Case{"\x8A\x9A", L"\u0160\u0161_KELTO.APP"},
                          Case{"\xDF\xC6", L"\u00DF\u00C6_KELTO.APP"}}) {
        SCOPED_TRACE(test::Visible(c.abbreviation));
        FaultyPlatform platform = Platform();
        ASSERT_EQ(SaveApplication(CompleteApplication(c.abbreviation), platform), SaveResult::Saved);
        EXPECT_EQ(WideNames(Wide(folder.path())), std::vector<std::wstring>{c.name});
        std::string content;
        {
            std::ifstream in(fs::path(Wide(folder.path())) / c.name, std::ios::binary);
            content.assign(std::istreambuf_iterator<char>(in), {});
        }
        EXPECT_EQ(content.substr(0, 14 + c.abbreviation.size() + 2),
                  "2 letter abv: " + c.abbreviation + "\r\n");
        fs::remove(fs::path(Wide(folder.path())) / c.name);
    }
}

// A name Windows keeps for a device is refused before anything is made,
// with the reason.
TEST_F(WindowsFileTest, DeviceNamesAreRefusedWithTheirReason)
{
    struct Case {
        std::string abbreviation;
        std::string device;
    };
    for (const Case &c : {Case{"CON.", "CON"}, Case{"nul.", "nul"}, Case{"AUX  .", "AUX"}, Case{"Lpt1.x", "Lpt1"},
                          Case{"COM9.", "COM9"}}) {
        SCOPED_TRACE(c.abbreviation);
        FaultyPlatform platform = Platform();
        try {
            SaveApplication(CompleteApplication(c.abbreviation), platform);
            ADD_FAILURE() << "the save did not fail";
        } catch (const IoError &error) {
            EXPECT_EQ(error.code(), 3);
            EXPECT_EQ(error.message(), "Invalid filename");
            EXPECT_NE(error.detail().find(" " + c.device + ","), std::string::npos) << error.detail();
            EXPECT_NE(error.detail().find("device"), std::string::npos) << error.detail();
        }
        EXPECT_TRUE(platform.Calls().empty());
        EXPECT_TRUE(folder.Names().empty());
    }
}

// The folder the program started from is held: no program can rename it or
// remove it while the program runs, so a save lands where it started.
TEST_F(WindowsFileTest, TheProgramsFolderCannotBeMovedWhileItIsHeld)
{
    const std::string program = folder / "program";
    ASSERT_TRUE(fs::create_directory(program));
    FaultyPlatform platform(program + "\\kelto.exe");
    ProgramFolder programFolder(platform);
    programFolder.Open();
    EXPECT_FALSE(::MoveFileExW(Wide(program).c_str(), Wide(folder / "moved").c_str(), 0));
    EXPECT_FALSE(::RemoveDirectoryW(Wide(program).c_str()));
    ASSERT_EQ(SaveApplication(CompleteApplication(), programFolder), SaveResult::Saved);
    EXPECT_TRUE(FileHolds(program + "\\AB_KELTO.APP", CompleteApplicationBytes));
}

// A folder deeper than Windows' classic limit of 260 characters.
TEST_F(WindowsFileTest, FolderPastTheClassicPathLimitIsSavedInto)
{
    std::wstring deep = L"\\\\?\\" + Wide(fs::absolute(folder.path()).string());
    std::string deepUtf8 = fs::absolute(folder.path()).string();
    while (deepUtf8.size() < 400) {
        const std::string part(60, 'd');
        deep += L"\\" + Wide(part);
        deepUtf8 += "\\" + part;
        ASSERT_TRUE(::CreateDirectoryW(deep.c_str(), nullptr)) << ::GetLastError();
    }
    FaultyPlatform platform(deepUtf8 + "\\kelto.exe");
    ASSERT_EQ(SaveApplication(CompleteApplication(), platform), SaveResult::Saved);
    const HANDLE file = ::CreateFileW((deep + L"\\AB_KELTO.APP").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << ::GetLastError();
    char bytes[1024];
    DWORD read = 0;
    ::ReadFile(file, bytes, sizeof bytes, &read, nullptr);
    ::CloseHandle(file);
    EXPECT_EQ(std::string(bytes, read), CompleteApplicationBytes);
}

// A file that another program holds open without sharing its deletion
// cannot be replaced: the save fails, keeps it whole and leaves nothing.
// A read-only file is refused before anything is written. The detail
// names the file and gives the system's own reason, as one line.
TEST_F(WindowsFileTest, FailuresKeepTheOldFileAndGiveTheSystemsReason)
{
    struct Case {
        const char *name;
        DWORD share;      // of the other program's handle, or ~0 for none
        bool readOnly;
        int code;
    };
    for (const Case c : {Case{"held by another program", FILE_SHARE_READ | FILE_SHARE_WRITE, false, 0},
                         Case{"read-only", ~0u, true, 5}}) {
        SCOPED_TRACE(c.name);
        test::WriteFile(Target(), "yesterday\r\n");
        if (c.readOnly) {
            ASSERT_TRUE(::SetFileAttributesW(Wide(Target()).c_str(), FILE_ATTRIBUTE_READONLY));
        }
        HANDLE other = INVALID_HANDLE_VALUE;
        if (c.share != ~0u) {
            other = ::CreateFileW(Wide(Target()).c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(other, INVALID_HANDLE_VALUE);
        }
        FaultyPlatform platform = Platform();
        std::optional<IoError> failure;
        try {
            SaveApplication(CompleteApplication(), platform);
        } catch (const IoError &error) {
            failure = error;
        }
        if (other != INVALID_HANDLE_VALUE)
            ::CloseHandle(other);
        ::SetFileAttributesW(Wide(Target()).c_str(), FILE_ATTRIBUTE_NORMAL);
        ASSERT_TRUE(failure) << "the save did not fail";
        if (c.code != 0) {
            EXPECT_EQ(failure->code(), c.code);
        } else {
            // Windows says a sharing violation (32) or a refused access (5).
            EXPECT_TRUE(failure->code() == 32 || failure->code() == 5) << failure->code();
        }
        EXPECT_EQ(failure->systemError(), failure->code());
        const std::string start = "Could not write " + Target() + ": ";
        const std::string &detail = failure->detail();
        ASSERT_EQ(detail.substr(0, start.size()), start);
        const std::string reason = detail.substr(start.size());
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(reason.find_first_of("\r\n"), std::string::npos) << reason;
        EXPECT_NE(reason.back(), '.') << reason;
        EXPECT_TRUE(FileHolds(Target(), "yesterday\r\n"));
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"AB_KELTO.APP"});
    }
}

// Gives the file a content last changed that long ago. Asking for the
// attributes alone meets no sharing: a file that a save holds is aged too.
bool SetAge(const std::string &path, std::chrono::seconds age)
{
    const HANDLE file = ::CreateFileW(Wide(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    FILETIME now {};
    ::GetSystemTimeAsFileTime(&now);
    const std::uint64_t ticks = ((static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime) -
                                static_cast<std::uint64_t>(age.count()) * 10000000u;
    const FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    const bool set = ::SetFileTime(file, nullptr, &time, &time);
    ::CloseHandle(file);
    return set;
}

// A temporary file that another save holds is never taken for one that a
// killed save left, however old it looks: it cannot even be opened.
TEST_F(WindowsFileTest, TheSweepLeavesAFileAnotherSaveHolds)
{
    using namespace std::chrono_literals;
    kelto::Platform &system = SystemPlatform();
    int dir = -1;
    ASSERT_EQ(system.OpenFolder(folder.path(), dir), 0);
    int file = -1;
    const std::string held = ".kelto-0badf00d.tmp";
    ASSERT_EQ(system.CreateNew(dir, held, file), 0);
    std::size_t written = 0;
    ASSERT_EQ(system.Write(file, "2 letter abv: AB\r\n", 18, written), 0);
    ASSERT_TRUE(SetAge(folder / held, 30min)) << ::GetLastError();

    FaultyPlatform platform = Platform();
    ASSERT_EQ(SaveApplication(CompleteApplication(), platform), SaveResult::Saved);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{held, "AB_KELTO.APP"}));
    EXPECT_EQ(system.Close(file), 0);
    EXPECT_EQ(system.Close(dir), 0);

    // Given up, and still old, it is a killed save's: the next save removes it.
    ASSERT_TRUE(SetAge(folder / held, 30min)) << ::GetLastError();
    FaultyPlatform next = Platform();
    ASSERT_EQ(SaveApplication(CompleteApplication(), next), SaveResult::Saved);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"AB_KELTO.APP"});
}

// Where the program's folder is missing or is a file, or a folder has the
// file's name, the save is refused with the nearest code and changes
// nothing.
TEST_F(WindowsFileTest, WhatStandsInThePlaceOfTheFolderOrTheFile)
{
    struct Case {
        const char *name;
        std::string executable;
        int code;
        std::string message;
    };
    ASSERT_TRUE(fs::create_directory(folder / "AB_KELTO.APP"));
    test::WriteFile(folder / "plain", "a file\r\n");
    for (const Case &c : {Case{"a missing folder", folder / "gone\\kelto.exe", 3, "Invalid filename"},
                          Case{"a missing folder in a missing one", folder / "gone\\deeper\\kelto.exe", 3,
                               "Invalid filename"},
                          Case{"a file in place of the folder", folder / "plain\\kelto.exe", 3, "Invalid filename"},
                          Case{"a folder of the file's name", folder / "kelto.exe", 5, "File access denied"}}) {
        SCOPED_TRACE(c.name);
        FaultyPlatform platform(c.executable);
        EXPECT_TRUE(test::FailsWith([&] { SaveApplication(CompleteApplication(), platform); }, c.code, c.message));
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"AB_KELTO.APP", "plain"}));
        EXPECT_TRUE(fs::is_directory(folder / "AB_KELTO.APP"));
        EXPECT_TRUE(fs::is_empty(folder / "AB_KELTO.APP"));
    }
}

// A name longer than the 255 characters Windows gives a name in a folder
// is an invalid file name, and leaves nothing behind.
TEST_F(WindowsFileTest, NameTooLongForTheFolderIsAnInvalidFilename)
{
    const std::string abbreviation(246, 'A'); // with "_KELTO.APP", 256 characters
    FaultyPlatform platform = Platform();
    EXPECT_TRUE(test::FailsWith([&] { SaveApplication(CompleteApplication(abbreviation), platform); }, 3,
                                "Invalid filename"));
    EXPECT_TRUE(folder.Names().empty());
    FaultyPlatform fits = Platform();
    ASSERT_EQ(SaveApplication(CompleteApplication(abbreviation.substr(1)), fits), SaveResult::Saved);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{abbreviation.substr(1) + "_KELTO.APP"});
}

// A save that finds no memory on the way is an I/O error with Windows'
// number for it (8, ERROR_NOT_ENOUGH_MEMORY) and the system's words.
TEST_F(WindowsFileTest, NoMemoryIsAnErrorWithWindowsNumber)
{
    class StarvedPlatform final : public FaultyPlatform {
    public:
        StarvedPlatform(std::string executable, std::string at) : FaultyPlatform(std::move(executable)), at_(at) {}

    private:
        int Before(std::string_view call, const std::string *path) override
        {
            if (call == at_)
                throw std::bad_alloc();
            return FaultyPlatform::Before(call, path);
        }
        std::string at_;
    };
    for (const char *at : {"CreateNew", "Write", "Rename"}) {
        SCOPED_TRACE(at);
        test::WriteFile(Target(), "yesterday\r\n");
        StarvedPlatform platform(folder / "kelto.exe", at);
        try {
            SaveApplication(CompleteApplication(), platform);
            ADD_FAILURE() << "the save did not fail";
        } catch (const IoError &error) {
            EXPECT_EQ(error.code(), 8);
            EXPECT_EQ(error.message(), "I/O error 8");
            const std::string start = "Could not save in " + folder.path() + "/: ";
            EXPECT_EQ(error.detail().substr(0, start.size()), start);
            EXPECT_GT(error.detail().size(), start.size()) << error.detail();
        }
        EXPECT_TRUE(FileHolds(Target(), "yesterday\r\n"));
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"AB_KELTO.APP"});
    }
}

TEST(WindowsPlatformTest, ExecutablePathNamesThisProgram)
{
    std::string path;
    ASSERT_EQ(SystemPlatform().ExecutablePath(path), 0);
    // A full path, "C:\...\application_file_test.exe", of a file that is there.
    ASSERT_GT(path.size(), 3u);
    EXPECT_EQ(path.substr(1, 2), ":\\") << path;
    EXPECT_EQ(fs::path(Wide(path)).filename().wstring(), L"application_file_test.exe") << path;
    EXPECT_TRUE(fs::is_regular_file(fs::path(Wide(path)))) << path;
}

} // namespace
} // namespace kelto
