#pragma once

#include <cstddef>
#include <string>

namespace kelto {

// What the application file needs of the operating system, in one place so
// that another system is one file's change and tests can put a fake in its
// place. Every call that can fail answers 0 or the system's error number
// (errno on POSIX); none of them throws.
class Platform {
public:
    virtual ~Platform() = default;

    // The full path of the running program's executable file, as the system
    // reports it, for example "/opt/kelto/kelto".
    virtual int ExecutablePath(std::string &path) = 0;

    // What is known of a path without following a symbolic link there.
    struct PathInfo {
        bool exists = false;
        bool regular = false;   // a plain file (not a folder, link, device, ...)
        bool folder = false;
        bool symlink = false;
        bool writable = false;  // the running user may write it
        unsigned mode = 0;      // permission bits
    };
    virtual int Inspect(const std::string &path, PathInfo &info) = 0;

    // Creates a new file for writing that did not exist before (never through
    // a link), with the permissions a plain create gives; EEXIST when the
    // name is taken.
    virtual int CreateNew(const std::string &path, int &file) = 0;
    // Writes up to size bytes and reports how many were written; it may write
    // fewer, and may answer EINTR having written nothing.
    virtual int Write(int file, const char *data, std::size_t size, std::size_t &written) = 0;
    virtual int SetMode(int file, unsigned mode) = 0;
    // Forces the file's content to disk.
    virtual int Flush(int file) = 0;
    virtual int Close(int file) = 0;
    // Replaces `to`, if it exists, by `from` in one step.
    virtual int Rename(const std::string &from, const std::string &to) = 0;
    virtual int Remove(const std::string &path) = 0;
    // Forces the folder's list of names to disk.
    virtual int FlushFolder(const std::string &folder) = 0;
};

// The platform of the machine the program runs on.
Platform &SystemPlatform();

} // namespace kelto
