#pragma once

// The machine's own platform for tests, benchmarks and fuzz targets: every
// call goes to the real files, but the program's own path is made up, so
// that the application file lands in a folder of the caller's. A fake that
// derives from it sees each call before it is made, and may fail it, and
// after it is made.

#include "platform.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelto::test {

class ForwardingPlatform : public Platform {
public:
    explicit ForwardingPlatform(std::string executablePath) : executablePath_(std::move(executablePath)) {}

    // Every Write writes at most `limit` bytes; 0 makes it write nothing,
    // and answer success, as a full disk may.
    void LimitWrites(std::size_t limit) { writeLimit_ = limit; }

    int ExecutablePath(std::string &path) override
    {
        return Forward("ExecutablePath", nullptr, [&] {
            path = executablePath_;
            return 0;
        });
    }
    int OpenFolder(const std::string &path, int &folder) override
    {
        return Forward("OpenFolder", &path, [&] { return system_.OpenFolder(path, folder); });
    }
    int Inspect(int folder, const std::string &name, PathInfo &info) override
    {
        info = PathInfo();
        return Forward("Inspect", &name, [&] { return system_.Inspect(folder, name, info); });
    }
    int InspectOpen(int file, PathInfo &info) override
    {
        info = PathInfo();
        return Forward("InspectOpen", nullptr, [&] { return system_.InspectOpen(file, info); });
    }
    int ListFolder(int folder, std::vector<std::string> &names) override
    {
        names.clear();
        return Forward("ListFolder", nullptr, [&] { return system_.ListFolder(folder, names); });
    }
    // Not a call that can fail: the umask as it is.
    unsigned NewFileMode() override { return system_.NewFileMode(); }
    int CreateNew(int folder, const std::string &name, int &file) override
    {
        return Forward("CreateNew", &name, [&] { return system_.CreateNew(folder, name, file); });
    }
    int OpenToRead(int folder, const std::string &name, int &file) override
    {
        return Forward("OpenToRead", &name, [&] { return system_.OpenToRead(folder, name, file); });
    }
    int Lock(int file) override
    {
        return Forward("Lock", nullptr, [&] { return system_.Lock(file); });
    }
    int Read(int file, char *data, std::size_t size, std::size_t &read) override
    {
        read = 0;
        return Forward("Read", nullptr, [&] { return system_.Read(file, data, size, read); });
    }
    int Write(int file, const char *data, std::size_t size, std::size_t &written) override
    {
        written = 0;
        return Forward("Write", nullptr,
                       [&] { return system_.Write(file, data, std::min(size, writeLimit_), written); });
    }
    int SetMode(int file, unsigned mode) override
    {
        return Forward("SetMode", nullptr, [&] { return system_.SetMode(file, mode); });
    }
    int Flush(int file) override
    {
        return Forward("Flush", nullptr, [&] { return system_.Flush(file); });
    }
    int Close(int file) override
    {
        // A close that fails has still given the file up, as on Linux.
        const int error = Before("Close", nullptr);
        const int closed = system_.Close(file);
        if (error)
            return error;
        After("Close");
        return closed;
    }
    int Rename(int folder, const std::string &from, const std::string &to) override
    {
        return Forward("Rename", &from, [&] { return system_.Rename(folder, from, to); });
    }
    int Remove(int folder, const std::string &name) override
    {
        return Forward("Remove", &name, [&] { return system_.Remove(folder, name); });
    }
    int FlushFolder(int folder) override
    {
        return Forward("FlushFolder", nullptr, [&] { return system_.FlushFolder(folder); });
    }

protected:
    // Called before every call with its name ("CreateNew") and the path or
    // name it is given (the folder's path for OpenFolder, a name in the
    // folder for the calls on names, for Rename the one it renames; null for
    // a call that takes none). An answer other than 0 fails the call with that error number
    // before it reaches the system, except that a failed Close still closes
    // the file.
    virtual int Before(std::string_view /*call*/, const std::string * /*path*/) { return 0; }
    // Called once the system has made a call that Before let through.
    virtual void After(std::string_view /*call*/) {}

private:
    template <class Action>
    int Forward(std::string_view call, const std::string *path, Action &&action)
    {
        if (const int error = Before(call, path))
            return error;
        const int result = action();
        After(call);
        return result;
    }

    Platform &system_ = SystemPlatform();
    std::string executablePath_;
    std::size_t writeLimit_ = std::numeric_limits<std::size_t>::max();
};

} // namespace kelto::test
