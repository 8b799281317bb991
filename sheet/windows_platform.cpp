// The application file's side of Windows: the Platform calls on Win32's
// wide-character functions.
//
// Text: the calls take and give paths and names in UTF-8 and hand them to
// the system in UTF-16, so that every folder the program can be started
// from is reached and named as it is; the save makes the abbreviation's
// Windows-1252 letters UTF-8 ("\xC9" is "É" in the name). A path longer
// than the system's classic limit is given to it with the "\\?\" prefix,
// which lifts that limit.
//
// Files and folders are told by small numbers, the places of their handles
// in a table of this platform's own.

#include "platform.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

namespace kelto {

static_assert(system_error::NotFound == ERROR_FILE_NOT_FOUND);
static_assert(system_error::NameTaken == ERROR_FILE_EXISTS);
static_assert(system_error::CannotForce == ERROR_INVALID_FUNCTION);
static_assert(system_error::IsFolder == ERROR_ACCESS_DENIED);
static_assert(system_error::NoRight == ERROR_ACCESS_DENIED);
static_assert(system_error::OutOfMemory == ERROR_NOT_ENOUGH_MEMORY);

namespace {

// The error of the last call, never 0 where the call failed.
int LastError()
{
    const DWORD error = ::GetLastError();
    return error == 0 ? static_cast<int>(ERROR_GEN_FAILURE) : static_cast<int>(error);
}

// UTF-8 to UTF-16; false for bytes that are not UTF-8.
bool Widen(std::string_view text, std::wstring &wide)
{
    wide.clear();
    if (text.empty())
        return true;
    const int size = static_cast<int>(text.size());
    const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (n <= 0)
        return false;
    wide.resize(static_cast<std::size_t>(n));
    return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), n) == n;
}

// UTF-16 to UTF-8; half of a surrogate pair becomes U+FFFD.
std::string Narrow(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return {};
    std::string text(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), n, nullptr, nullptr);
    return text;
}

// The path as the system takes it however long: "C:\a\b" as "\\?\C:\a\b",
// "\\server\share\a" as "\\?\UNC\server\share\a" once it reaches the
// classic limit; a path of that form already, or a shorter one, as it is.
std::wstring Long(std::wstring path)
{
    if (path.size() < MAX_PATH - 12 || path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\"))
        return path;
    if (path.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + path.substr(2);
    return L"\\\\?\\" + path;
}

// The full path of a folder given as the user or the system wrote it:
// relative or with "/", made absolute with "\" by the system's own rules;
// without a separator at its end.
int FullPath(const std::string &path, std::wstring &full)
{
    std::wstring wide;
    if (!Widen(path, wide))
        return ERROR_NO_UNICODE_TRANSLATION;
    if (wide.starts_with(L"\\\\?\\")) {
        full = wide;
    } else {
        DWORD size = MAX_PATH;
        for (;;) {
            full.assign(size, L'\0');
            const DWORD n = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
            if (n == 0)
                return LastError();
            if (n < size) {
                full.resize(n);
                break;
            }
            size = n + 1;
        }
    }
    // "C:\" keeps its separator: "C:" alone would be the drive's current folder.
    while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/'))
        full.pop_back();
    return 0;
}

std::int64_t UnixSeconds(const FILETIME &time)
{
    // 100 ns steps since 1601.
    const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<std::int64_t>(ticks / 10000000) - 11644473600LL;
}

void Describe(const BY_HANDLE_FILE_INFORMATION &file, Platform::PathInfo &info)
{
    const DWORD attributes = file.dwFileAttributes;
    info.exists = true;
    info.symlink = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    info.folder = !info.symlink && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    info.regular = !info.symlink && !info.folder && (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
    // Windows has one right of its own that the bits can show: a file
    // marked read-only may be read by all and written by none.
    info.mode = (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
    info.links = file.nNumberOfLinks;
    info.modified = UnixSeconds(file.ftLastWriteTime);
    info.device = file.dwVolumeSerialNumber;
    info.inode = (static_cast<std::uint64_t>(file.nFileIndexHigh) << 32) | file.nFileIndexLow;
}

class WindowsPlatform final : public Platform {
public:
    int ExecutablePath(std::string &path) override
    {
        // The answer is cut, without a word, where it does not fit: the
        // buffer grows until it is shorter than the room it had.
        std::wstring buffer(MAX_PATH, L'\0');
        for (;;) {
            const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
            if (n == 0)
                return LastError();
            if (n < buffer.size()) {
                buffer.resize(n);
                break;
            }
            if (buffer.size() >= 32768 * 2)
                return ERROR_FILENAME_EXCED_RANGE;
            buffer.resize(buffer.size() * 2);
        }
        path = Narrow(buffer);
        return 0;
    }

    int OpenFolder(const std::string &path, int &folder) override
    {
        std::wstring full;
        if (const int error = FullPath(path, full); error != 0)
            return error;
        // Held without FILE_SHARE_DELETE: no program can rename or remove
        // the folder while the program runs, so every save lands in the
        // folder it was started from. Write access lets the folder be
        // forced to disk; where the user has none, it is opened to reach
        // its files alone.
        const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
        bool writable = true;
        HANDLE handle = ::CreateFileW(Long(full).c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
            writable = false;
            handle = ::CreateFileW(Long(full).c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES,
                                   share, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        }
        // A folder that is not there is a path not found, whichever part
        // of it is missing.
        if (handle == INVALID_HANDLE_VALUE)
            return ::GetLastError() == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : LastError();
        BY_HANDLE_FILE_INFORMATION file {};
        if (!::GetFileInformationByHandle(handle, &file)) {
            const int error = LastError();
            ::CloseHandle(handle);
            return error;
        }
        if ((file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            ::CloseHandle(handle);
            return ERROR_DIRECTORY;
        }
        folder = Keep(Entry{handle, full, true, writable});
        return 0;
    }

    int Inspect(int folder, const std::string &name, PathInfo &info) override
    {
        info = PathInfo();
        std::wstring path;
        if (const int error = PathIn(folder, name, path); error != 0)
            return error;
        // Asking for no more than the attributes never meets another
        // program's sharing: a file it holds is seen too. A link is looked
        // at itself, never followed.
        const HANDLE handle = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                           nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return LastError();
        BY_HANDLE_FILE_INFORMATION file {};
        const bool known = ::GetFileInformationByHandle(handle, &file);
        const int error = known ? 0 : LastError();
        ::CloseHandle(handle);
        if (!known)
            return error;
        Describe(file, info);
        if (info.regular && (file.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
            info.writeError = ERROR_ACCESS_DENIED;
        return 0;
    }

    int InspectOpen(int file, PathInfo &info) override
    {
        info = PathInfo();
        const HANDLE handle = HandleOf(file);
        if (handle == INVALID_HANDLE_VALUE)
            return ERROR_INVALID_HANDLE;
        BY_HANDLE_FILE_INFORMATION found {};
        if (!::GetFileInformationByHandle(handle, &found))
            return LastError();
        Describe(found, info);
        return 0;
    }

    int ListFolder(int folder, std::vector<std::string> &names) override
    {
        names.clear();
        std::wstring pattern;
        if (const int error = PathIn(folder, "*", pattern); error != 0)
            return error;
        WIN32_FIND_DATAW found {};
        const HANDLE listing =
            ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
        if (listing == INVALID_HANDLE_VALUE)
            return ::GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : LastError();
        int error = 0;
        do {
            const std::wstring_view name = found.cFileName;
            if (name != L"." && name != L"..")
                names.push_back(Narrow(name));
        } while (::FindNextFileW(listing, &found));
        if (::GetLastError() != ERROR_NO_MORE_FILES)
            error = LastError();
        ::FindClose(listing);
        return error;
    }

    // Windows gives a new file the rights of its folder; the bits show
    // only that it is not read-only.
    unsigned NewFileMode() override { return 0666; }

    int CreateNew(int folder, const std::string &name, int &file) override
    {
        std::wstring path;
        if (const int error = PathIn(folder, name, path); error != 0)
            return error;
        // Shared with no other opener that reads or writes: no program can
        // open the file while it is written, the Windows form of the lock.
        // DELETE and FILE_SHARE_DELETE let it be renamed into place while
        // it is still open, and removed if the save fails.
        const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_DELETE,
                                           nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return LastError();
        file = Keep(Entry{handle, {}, false, true});
        return 0;
    }

    int OpenToRead(int folder, const std::string &name, int &file) override
    {
        std::wstring path;
        if (const int error = PathIn(folder, name, path); error != 0)
            return error;
        // A file that another program writes unshared is not opened at all
        // (a sharing violation). FILE_SHARE_DELETE lets the file be removed
        // while it is open here.
        const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return LastError();
        if (::GetFileType(handle) != FILE_TYPE_DISK) {
            ::CloseHandle(handle);
            return ERROR_ACCESS_DENIED;
        }
        file = Keep(Entry{handle, {}, false, false});
        return 0;
    }

    int Lock(int file) override
    {
        const HANDLE handle = HandleOf(file);
        if (handle == INVALID_HANDLE_VALUE)
            return ERROR_INVALID_HANDLE;
        OVERLAPPED from {};
        return ::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                            &from)
                   ? 0
                   : LastError();
    }

    int Read(int file, char *data, std::size_t size, std::size_t &read) override
    {
        read = 0;
        const HANDLE handle = HandleOf(file);
        if (handle == INVALID_HANDLE_VALUE)
            return ERROR_INVALID_HANDLE;
        DWORD n = 0;
        if (!::ReadFile(handle, data, static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30)), &n, nullptr))
            return LastError();
        read = n;
        return 0;
    }

    int Write(int file, const char *data, std::size_t size, std::size_t &written) override
    {
        written = 0;
        const HANDLE handle = HandleOf(file);
        if (handle == INVALID_HANDLE_VALUE)
            return ERROR_INVALID_HANDLE;
        // The bytes as they are: a handle has no text mode that would turn
        // "\n" into "\r\n".
        DWORD n = 0;
        if (!::WriteFile(handle, data, static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30)), &n, nullptr))
            return LastError();
        written = n;
        return 0;
    }

    int SetMode(int file, unsigned mode) override
    {
        const HANDLE handle = HandleOf(file);
        if (handle == INVALID_HANDLE_VALUE)
            return ERROR_INVALID_HANDLE;
        FILE_BASIC_INFO basic {};
        if (!::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic))
            return LastError();
        DWORD attributes = basic.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
        if ((mode & 0222) == 0)
            attributes |= FILE_ATTRIBUTE_READONLY;
        if (attributes == 0)
            attributes = FILE_ATTRIBUTE_NORMAL;
        if (attributes == basic.FileAttributes)
            return 0;
        // Only the attributes change: the times of 0 are left as they are.
        FILE_BASIC_INFO change {};
        change.FileAttributes = attributes;
        return ::SetFileInformationByHandle(handle, FileBasicInfo, &change, sizeof change) ? 0 : LastError();
    }

    int Flush(int file) override
    {
        const HANDLE handle = HandleOf(file);
        if (handle == INVALID_HANDLE_VALUE)
            return ERROR_INVALID_HANDLE;
        return ::FlushFileBuffers(handle) ? 0 : LastError();
    }

    int Close(int file) override
    {
        std::lock_guard guard(mutex_);
        if (file < 0 || static_cast<std::size_t>(file) >= open_.size() || open_[file].handle == INVALID_HANDLE_VALUE)
            return ERROR_INVALID_HANDLE;
        const HANDLE handle = open_[file].handle;
        open_[file] = Entry{};
        return ::CloseHandle(handle) ? 0 : LastError();
    }

    int Rename(int folder, const std::string &from, const std::string &to) override
    {
        std::wstring source, target;
        if (const int error = PathIn(folder, from, source); error != 0)
            return error;
        if (const int error = PathIn(folder, to, target); error != 0)
            return error;
        // One step over an existing file, and on disk before the call
        // returns. The source may still be open by the save, which shares
        // its deletion for this.
        return ::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                   ? 0
                   : LastError();
    }

    int Remove(int folder, const std::string &name) override
    {
        std::wstring path;
        if (const int error = PathIn(folder, name, path); error != 0)
            return error;
        return ::DeleteFileW(path.c_str()) ? 0 : LastError();
    }

    int FlushFolder(int folder) override
    {
        Entry entry;
        {
            std::lock_guard guard(mutex_);
            if (folder < 0 || static_cast<std::size_t>(folder) >= open_.size() || !open_[folder].folder)
                return ERROR_INVALID_HANDLE;
            entry = open_[folder];
        }
        // A folder the user may not write cannot be flushed by its handle;
        // the renames in it have reached the disk all the same, written
        // through as they were made.
        if (!entry.writable)
            return 0;
        return ::FlushFileBuffers(entry.handle) ? 0 : LastError();
    }

private:
    struct Entry {
        HANDLE handle = INVALID_HANDLE_VALUE;
        std::wstring path; // a folder's full path
        bool folder = false;
        bool writable = false;
    };

    int Keep(Entry entry)
    {
        std::lock_guard guard(mutex_);
        const auto free = std::find_if(open_.begin(), open_.end(),
                                       [](const Entry &e) { return e.handle == INVALID_HANDLE_VALUE; });
        if (free != open_.end()) {
            *free = std::move(entry);
            return static_cast<int>(free - open_.begin());
        }
        open_.push_back(std::move(entry));
        return static_cast<int>(open_.size() - 1);
    }

    HANDLE HandleOf(int file)
    {
        std::lock_guard guard(mutex_);
        if (file < 0 || static_cast<std::size_t>(file) >= open_.size())
            return INVALID_HANDLE_VALUE;
        return open_[file].handle;
    }

    // The full path of a name in an open folder. A name is one name: a
    // separator in it is refused, as POSIX refuses a name with "/" that
    // leads elsewhere.
    int PathIn(int folder, const std::string &name, std::wstring &path)
    {
        std::wstring wide;
        if (!Widen(name, wide))
            return ERROR_NO_UNICODE_TRANSLATION;
        if (wide.empty() || wide.find_first_of(L"\\/") != std::wstring::npos)
            return ERROR_INVALID_NAME;
        // Windows' file systems hold names of up to 255 UTF-16 characters;
        // said here, as not every system says it of a longer one (Wine
        // answers "file not found").
        if (wide.size() > 255)
            return ERROR_FILENAME_EXCED_RANGE;
        std::lock_guard guard(mutex_);
        if (folder < 0 || static_cast<std::size_t>(folder) >= open_.size() || !open_[folder].folder)
            return ERROR_INVALID_HANDLE;
        const std::wstring &base = open_[folder].path;
        path = Long(base.back() == L'\\' ? base + wide : base + L'\\' + wide);
        return 0;
    }

    std::mutex mutex_;
    std::vector<Entry> open_;
};

} // namespace

Platform &SystemPlatform()
{
    static WindowsPlatform platform;
    return platform;
}

// Windows has neither a limit on a file's size that ends the program nor a
// signal for a pipe that nobody reads: its writes fail by themselves.
void FailWritesInsteadOfEndingTheProgram() {}

// A user's share of the disk used up; mingw-w64's headers leave it out.
constexpr int QuotaExceeded = 1295;

int NearestIoCode(int systemError)
{
    switch (systemError) {
    // The program's codes are Windows' own numbers of these errors.
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_ACCESS_DENIED:
    case ERROR_INVALID_DRIVE:
        return systemError;
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY:
        return 5;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_NO_UNICODE_TRANSLATION:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return 3;
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
        return 15;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case QuotaExceeded:
    case ERROR_FILE_TOO_LARGE:
        return 101;
    default:
        return 0;
    }
}

std::string SystemErrorText(int systemError)
{
    wchar_t *text = nullptr;
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, static_cast<DWORD>(systemError), 0, reinterpret_cast<wchar_t *>(&text),
                                     0, nullptr);
    std::wstring words = n > 0 && text ? std::wstring(text, n) : std::wstring();
    if (text)
        ::LocalFree(text);
    // "Access is denied.\r\n" reads as "Access is denied", as the text
    // follows a colon in a line of the program's own.
    while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' || words.back() == L' ' ||
                              words.back() == L'.'))
        words.pop_back();
    if (words.empty())
        return "system error " + std::to_string(systemError);
    return Narrow(words);
}

} // namespace kelto
