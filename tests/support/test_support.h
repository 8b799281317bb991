#pragma once

// Small helpers shared by the tests of the application data and file.

#include "application_file.h"
#include "sheet.h"
#include "visible_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <stdlib.h>
#endif

namespace kelto::test {

namespace fs = std::filesystem;

// A folder of the test's own, removed with everything in it afterwards,
// even where a test has taken away the rights to it.
class TempFolder {
public:
    TempFolder()
    {
#ifdef _WIN32
        // The user's folder for temporary files, and a name no other test has.
        const fs::path base = fs::temp_directory_path();
        std::random_device random;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const fs::path candidate = base / ("kelto-test-" + std::to_string(random()));
            std::error_code error;
            if (fs::create_directory(candidate, error))
                path_ = candidate.string();
        }
        if (path_.empty())
            throw std::runtime_error("cannot create a temporary folder in " + base.string());
#else
        const char *base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/kelto-test-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder from " + pattern);
        path_ = pattern;
#endif
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    ~TempFolder()
    {
        MakeRemovable(path_);
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }

    const std::string &path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }

    // The names in the folder, sorted, in UTF-8 on Windows as the program
    // names its files.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(path_)) {
            const std::u8string name = entry.path().filename().u8string();
            names.emplace_back(name.begin(), name.end());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    static void MakeRemovable(const fs::path &path)
    {
        std::error_code ignored;
        // symlink_status looks at a link itself, so a link to a folder counts as no folder and the
        // rights of its target outside stay untouched.
        if (!fs::is_directory(fs::symlink_status(path, ignored)))
            return;
        // The owner's rights are added before the listing below, which needs them, so the walk
        // goes from the top down.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (const auto &entry : fs::directory_iterator(path, ignored))
            MakeRemovable(entry.path());
    }

    std::string path_;
};

// A path as the program's platform writes it: on Windows UTF-8, which a
// plain std::string would not be taken for.
inline fs::path PathOf(const std::string &path) { return fs::path(std::u8string(path.begin(), path.end())); }

inline std::optional<std::string> ReadFile(const std::string &path)
{
    std::ifstream in(PathOf(path), std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

// The file's permission bits (of a link itself, not what it leads to), or
// ~0 when there is none. On Windows they tell only whether it is read-only.
inline unsigned ModeOf(const std::string &path)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || !fs::exists(status))
        return ~0u;
    return static_cast<unsigned>(status.permissions()) & 07777;
}

// The file exists and holds exactly these bytes.
inline testing::AssertionResult FileHolds(const std::string &path, const std::string &expected)
{
    const std::optional<std::string> actual = ReadFile(path);
    if (!actual)
        return testing::AssertionFailure() << path << " cannot be read";
    if (*actual != expected)
        return testing::AssertionFailure() << path << " holds\n  \"" << Visible(*actual) << "\"\nexpected\n  \""
                                           << Visible(expected) << "\"";
    return testing::AssertionSuccess();
}

// The call throws an IoError of this code and message.
template <class Call>
testing::AssertionResult FailsWith(Call &&call, int code, const std::string &message)
{
    try {
        call();
    } catch (const IoError &error) {
        // Only code and message decide; the system error is just shown in the failure text.
        if (error.code() == code && error.message() == message)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "failed with code " << error.code() << " \"" << error.message()
                                           << "\" (system error " << error.systemError() << "), expected code "
                                           << code << " \"" << message << "\"";
    } catch (const std::exception &error) {
        // Another standard exception becomes a failed check, but one not derived from
        // std::exception passes on to the caller.
        return testing::AssertionFailure() << "threw \"" << error.what() << "\" instead of an IoError";
    }
    return testing::AssertionFailure() << "did not fail, expected code " << code << " \"" << message << "\"";
}

// An application with all eleven applicant fields filled and no options
// committed; the abbreviation is given.
inline Application CompleteApplication(std::string_view abbreviation = "AB")
{
    Application application;
    application.SetApplicantField(1, abbreviation);
    application.SetApplicantField(2, "Zed");
    application.SetApplicantField(3, "Ann Bell");
    application.SetApplicantField(4, "1 Main St");
    application.SetApplicantField(5, "Springfield");
    application.SetApplicantField(6, "IL");
    application.SetApplicantField(7, "62701");
    application.SetApplicantField(8, "555-0100");
    application.SetApplicantField(9, "555-0199");
    // This value ends in its own CR LF, and the one that closes the field follows it, hence the
    // empty line in CompleteApplicationBytes.
    application.SetApplicantField(10, "Likes art\r\nand code\r\n");
    application.SetApplicantField(11, "ab@example.org");
    return application;
}

// The file CompleteApplication("AB") gives.
inline const std::string CompleteApplicationBytes = "2 letter abv: AB\r\n"
                                                    "Handle: Zed\r\n"
                                                    "Name: Ann Bell\r\n"
                                                    "Address: 1 Main St\r\n"
                                                    "City: Springfield\r\n"
                                                    "State: IL\r\n"
                                                    "Zip: 62701\r\n"
                                                    "Voice Phone: 555-0100\r\n"
                                                    "Data Phone: 555-0199\r\n"
                                                    "Why R U Special: \r\n"
                                                    "Likes art\r\n"
                                                    "and code\r\n"
                                                    "\r\n"
                                                    "I-Net Address: ab@example.org\r\n";

} // namespace kelto::test
