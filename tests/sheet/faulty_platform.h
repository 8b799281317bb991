#pragma once

// The machine's own platform with faults on demand: every call goes to the
// real files (inside a test's folder), except the one call a test chooses to
// fail, which answers the chosen error without touching anything. The
// program's own path is made up, so that the application file lands in the
// test's folder.

#include "platform.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace kelto::test {

class FaultyPlatform final : public Platform {
public:
    explicit FaultyPlatform(std::string executablePath) : executablePath_(std::move(executablePath)) {}

    // The n-th call from now on (1: the next one) answers `error`.
    void FailCall(int n, int error)
    {
        failAt_ = calls_ + n;
        error_ = error;
    }
    // The first call of that name from now on answers `error`.
    void FailFirst(std::string name, int error)
    {
        failName_ = std::move(name);
        error_ = error;
    }
    // Every Write writes at most `limit` bytes; 0 makes it write nothing,
    // and answer success, as a full disk may.
    void LimitWrites(std::size_t limit) { writeLimit_ = limit; }

    // The calls made so far, by name, in order.
    const std::vector<std::string> &Calls() const { return log_; }
    // The name of the call that was failed, or an empty text.
    const std::string &FailedCall() const { return failed_; }

    int ExecutablePath(std::string &path) override
    {
        if (const int error = Enter("ExecutablePath"))
            return error;
        path = executablePath_;
        return 0;
    }
    int Inspect(const std::string &path, PathInfo &info) override
    {
        info = PathInfo();
        if (const int error = Enter("Inspect"))
            return error;
        return system_.Inspect(path, info);
    }
    int CreateNew(const std::string &path, int &file) override
    {
        if (const int error = Enter("CreateNew"))
            return error;
        return system_.CreateNew(path, file);
    }
    int Write(int file, const char *data, std::size_t size, std::size_t &written) override
    {
        written = 0;
        if (const int error = Enter("Write"))
            return error;
        return system_.Write(file, data, std::min(size, writeLimit_), written);
    }
    int SetMode(int file, unsigned mode) override
    {
        if (const int error = Enter("SetMode"))
            return error;
        return system_.SetMode(file, mode);
    }
    int Flush(int file) override
    {
        if (const int error = Enter("Flush"))
            return error;
        return system_.Flush(file);
    }
    int Close(int file) override
    {
        // A close that fails has still given the file up, as on Linux.
        const int error = Enter("Close");
        const int closed = system_.Close(file);
        return error ? error : closed;
    }
    int Rename(const std::string &from, const std::string &to) override
    {
        if (const int error = Enter("Rename"))
            return error;
        return system_.Rename(from, to);
    }
    int Remove(const std::string &path) override
    {
        if (const int error = Enter("Remove"))
            return error;
        return system_.Remove(path);
    }
    int FlushFolder(const std::string &folder) override
    {
        if (const int error = Enter("FlushFolder"))
            return error;
        return system_.FlushFolder(folder);
    }

private:
    int Enter(const char *name)
    {
        log_.emplace_back(name);
        ++calls_;
        if (calls_ == failAt_ || (!failName_.empty() && failName_ == name)) {
            failAt_ = 0;
            failName_.clear();
            failed_ = name;
            return error_;
        }
        return 0;
    }

    Platform &system_ = SystemPlatform();
    std::string executablePath_;
    std::vector<std::string> log_;
    int calls_ = 0;
    int failAt_ = 0;
    std::string failName_;
    int error_ = 0;
    std::string failed_;
    std::size_t writeLimit_ = std::numeric_limits<std::size_t>::max();
};

} // namespace kelto::test
