/*
 * Reports a chosen folder as the place of the program's executable, while the other calls
 * overridden here go to the real system platform, so files are really created, written and renamed
 * on disk. The forwarding methods pass arguments and results through unchanged.
 */
#pragma once

// The machine's own platform, but with the program's file in a folder of the
// test's choosing, so that an application file would land there.

#include "platform.h"

#include <string>
#include <utility>

namespace kelto::test {

class FolderPlatform : public Platform {
public:
    explicit FolderPlatform(std::string folder)
        : executable_(std::move(folder) + "/kelto")
    {
    }

    int ExecutablePath(std::string &path) override
    {
        // A folder "/tmp/x" gives "/tmp/x/kelto"; nothing here creates or checks such a file.
        path = executable_;
        return 0;
    }
    int Inspect(const std::string &path, PathInfo &info) override { return system_.Inspect(path, info); }
    int CreateNew(const std::string &path, int &file) override { return system_.CreateNew(path, file); }
    int Write(int file, const char *data, std::size_t size, std::size_t &written) override
    {
        return system_.Write(file, data, size, written);
    }
    int SetMode(int file, unsigned mode) override { return system_.SetMode(file, mode); }
    int Flush(int file) override { return system_.Flush(file); }
    int Close(int file) override { return system_.Close(file); }
    int Rename(const std::string &from, const std::string &to) override { return system_.Rename(from, to); }
    int Remove(const std::string &path) override { return system_.Remove(path); }
    int FlushFolder(const std::string &folder) override { return system_.FlushFolder(folder); }

private:
    std::string executable_;
    // Held by reference and not owned, so the system platform has to outlive this object.
    Platform &system_ = SystemPlatform();
};

} // namespace kelto::test
