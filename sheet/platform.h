#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelto {

// What the application file needs of the operating system, in one place so
// that another system is one file's change and tests can put a fake in its
// place. Every call that can fail answers 0 or the system's error number
// (errno on POSIX, GetLastError on Windows); none of them throws.
//
// The files are reached through their folder: the folder is opened once,
// and every later call names a file in it by its name alone, so that a save
// works wherever the file's own name is valid, however deep the folder, and
// the folder cannot be swapped for another in the middle of a save. Paths
// and names are UTF-8.
class Platform {
public:
    virtual ~Platform() = default;

    // The full path of the running program's executable file, as the system
    // reports it, for example "/opt/kelto/kelto".
    virtual int ExecutablePath(std::string &path) = 0;

    // Opens a folder for the calls below; Close gives it up again. A folder
    // the user may enter but not read is opened too, only to reach its
    // files: its names cannot be listed then, nor itself forced to disk.
    virtual int OpenFolder(const std::string &path, int &folder) = 0;

    // What is known of a file, of a name in the folder without following a
    // symbolic link there, or of an open file or folder.
    struct PathInfo {
        bool exists = false;
        bool regular = false;   // a plain file (not a folder, link, device, ...)
        bool folder = false;
        bool symlink = false;
        // 0 when the running user may write it, else the system's reason
        // (EACCES, EROFS, ...); for a name only, and never through a link.
        int writeError = 0;
        unsigned mode = 0;      // permission bits
        unsigned links = 0;     // the names the file has (hard links); 0 for a removed folder
        std::int64_t modified = 0; // last change of its content, seconds since 1970
        std::uint64_t device = 0;  // with inode, tells one file from another
        std::uint64_t inode = 0;
    };
    virtual int Inspect(int folder, const std::string &name, PathInfo &info) = 0;
    virtual int InspectOpen(int file, PathInfo &info) = 0;
    // The names in the folder, "." and ".." left out, in no order.
    virtual int ListFolder(int folder, std::vector<std::string> &names) = 0;

    // The permission bits a plain create gives a new file: 0666 less the
    // process's umask, for example 0644.
    virtual unsigned NewFileMode() = 0;

    // Creates a new file in the folder for writing that did not exist before
    // (never through a link), readable and writable by the running user
    // alone (0600) whatever the umask; EEXIST when the name is taken. On
    // Windows no other program can open it, to read or to write, until it
    // is closed (its rights are those of its folder), and it can be renamed
    // while it is open.
    virtual int CreateNew(int folder, const std::string &name, int &file) = 0;
    // Opens a plain file in the folder for reading, never through a link and
    // never waiting (a pipe of that name does not block).
    virtual int OpenToRead(int folder, const std::string &name, int &file) = 0;
    // Takes the file's lock, which every program on the machine that asks
    // for it sees (flock; LockFileEx on Windows), without waiting:
    // EWOULDBLOCK while another open file holds it. The lock ends with the
    // close.
    virtual int Lock(int file) = 0;
    // Reads up to size bytes and reports how many were read (0 at the end).
    virtual int Read(int file, char *data, std::size_t size, std::size_t &read) = 0;
    // Writes up to size bytes and reports how many were written; it may write
    // fewer, and may answer EINTR having written nothing.
    virtual int Write(int file, const char *data, std::size_t size, std::size_t &written) = 0;
    virtual int SetMode(int file, unsigned mode) = 0;
    // Forces the file's content to disk.
    virtual int Flush(int file) = 0;
    // Gives up a file or a folder.
    virtual int Close(int file) = 0;
    // Replaces `to`, if it exists, by `from` in one step, both in the folder.
    virtual int Rename(int folder, const std::string &from, const std::string &to) = 0;
    // Removes the name from the folder (a link itself, never what it leads to).
    virtual int Remove(int folder, const std::string &name) = 0;
    // Forces the folder's list of names to disk.
    virtual int FlushFolder(int folder) = 0;
};

// The platform of the machine the program runs on.
Platform &SystemPlatform();

// Paths and names in the calls above are UTF-8 on Windows, which each call
// turns into the system's UTF-16 and back, so that any folder the program
// is started from is reached and named as it is; on POSIX they are the
// system's own bytes.

// Whether the character ends the folder's part of a path: "/", and on
// Windows "\" too.
inline bool IsPathSeparator(char c)
{
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

// The system's error numbers that the save itself tells apart, as the calls
// above answer them: errno on POSIX, GetLastError on Windows.
namespace system_error {
#ifdef _WIN32
inline constexpr int NotFound = 2;       // ERROR_FILE_NOT_FOUND
inline constexpr int NameTaken = 80;     // ERROR_FILE_EXISTS
inline constexpr int Interrupted = -1;   // a write on Windows is never interrupted
inline constexpr int CannotForce = 1;    // ERROR_INVALID_FUNCTION
inline constexpr int IsFolder = 5;       // ERROR_ACCESS_DENIED, what replacing a folder meets
inline constexpr int NoRight = 5;        // ERROR_ACCESS_DENIED
inline constexpr int OutOfMemory = 8;    // ERROR_NOT_ENOUGH_MEMORY
#else
inline constexpr int NotFound = ENOENT;
inline constexpr int NameTaken = EEXIST;
inline constexpr int Interrupted = EINTR;
inline constexpr int CannotForce = EINVAL;
inline constexpr int IsFolder = EISDIR;
inline constexpr int NoRight = EACCES;
inline constexpr int OutOfMemory = ENOMEM;
#endif
} // namespace system_error

// The program's code (2, 3, 4, 5, 15 or 101) nearest to the system's error
// number, or 0 where none is: such an error is told by its own number.
int NearestIoCode(int systemError);

// The system's own words for an error number, such as "Permission denied".
std::string SystemErrorText(int systemError);

// Called once at start-up: from then on a write past the process's limit on
// a file's size fails (EFBIG), and a write to a pipe or socket that nobody
// reads any more (a closed standard error) fails (EPIPE), instead of ending
// the program.
void FailWritesInsteadOfEndingTheProgram();

} // namespace kelto
