#include "application_file.h"

#include "platform.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace kelto {

namespace {

constexpr int InvalidFilename = 3;
constexpr int AccessDenied = 5;
constexpr int DiskFull = 101;

constexpr std::string_view ApplicationFileSuffix = "_KELTO.APP";

// A name of the form ".kelto-1a2b3c4d.tmp" beside the target. It does not
// repeat the target's name, so that it is never longer than a name the
// folder already holds.
constexpr std::string_view TemporaryPrefix = ".kelto-";
constexpr std::string_view TemporarySuffix = ".tmp";
constexpr std::size_t TemporaryDigits = 8;

std::string TemporaryName()
{
    static std::mt19937 generator{std::random_device{}()};
    static constexpr char Hex[] = "0123456789abcdef";
    std::uint32_t bits = static_cast<std::uint32_t>(generator());
    std::string name(TemporaryPrefix);
    for (std::size_t i = 0; i < TemporaryDigits; ++i, bits >>= 4)
        name += Hex[bits & 0xF];
    return name + std::string(TemporarySuffix);
}

bool IsTemporaryName(std::string_view name)
{
    if (name.size() != TemporaryPrefix.size() + TemporaryDigits + TemporarySuffix.size() ||
        !name.starts_with(TemporaryPrefix) || !name.ends_with(TemporarySuffix))
        return false;
    const std::string_view digits = name.substr(TemporaryPrefix.size(), TemporaryDigits);
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A temporary file is written in well under a second; one whose content has
// not changed for this long was left by a save that was killed.
constexpr std::int64_t StaleSeconds = 10 * 60;

// The save's folder, open for the length of the save.
struct OpenFolder {
    explicit OpenFolder(Platform &platform) : platform(platform) {}
    OpenFolder(const OpenFolder &) = delete;
    OpenFolder &operator=(const OpenFolder &) = delete;
    ~OpenFolder()
    {
        if (open)
            platform.Close(folder);
    }

    Platform &platform;
    int folder = -1;
    bool open = false;
};

// The file being written under its temporary name: closed and removed again
// unless it has been renamed into place, whatever stops the save.
struct TemporaryFile {
    TemporaryFile(Platform &platform, int folder) : platform(platform), folder(folder) {}
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    ~TemporaryFile()
    {
        if (open)
            platform.Close(file);
        if (created)
            platform.Remove(folder, name);
    }

    Platform &platform;
    int folder;
    std::string name;
    int file = -1;
    bool open = false;
    bool created = false;
};

// Removes the temporary files that killed saves left in the folder: names
// of exactly the program's pattern, plain files with no other name, whose
// content is older than StaleSeconds. Nothing here can fail the save, which
// is done already: a folder that cannot be listed is left as it is.
void RemoveStaleTemporaryFiles(Platform &platform, int folder)
{
    std::vector<std::string> names;
    if (platform.ListFolder(folder, names) != 0)
        return;
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    for (const std::string &name : names) {
        if (!IsTemporaryName(name))
            continue;
        Platform::PathInfo info;
        if (platform.Inspect(folder, name, info) != 0 || !info.regular || info.links != 1)
            continue;
        if (now - info.modified > StaleSeconds)
            platform.Remove(folder, name);
    }
}

std::string GeneralMessage(int number)
{
    return "I/O error " + std::to_string(number);
}

// A character as the user is told of it: "/" in quotes, or its code where
// it shows nothing, "character 9".
std::string CharacterName(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 32 || byte >= 127)
        return "character " + std::to_string(byte);
    const char quote = c == '"' ? '\'' : '"';
    return std::string{quote, c, quote};
}

void Check(int systemError)
{
    if (systemError != 0)
        throw IoError::FromSystemError(systemError);
}

} // namespace

IoError::IoError(int code, int systemError)
    : IoError(code, IoErrorMessage(code), systemError)
{
}

IoError::IoError(int code, const std::string &message, int systemError)
    : std::runtime_error(message), code_(code), systemError_(systemError)
{
}

IoError &IoError::Explain(std::string detail)
{
    detail_ = std::move(detail);
    return *this;
}

IoError IoError::FromSystemError(int systemError)
{
    switch (systemError) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
        return IoError(AccessDenied, systemError);
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
    case EILSEQ:
        return IoError(InvalidFilename, systemError);
    case EMFILE:
    case ENFILE:
        return IoError(4, systemError);
    case ENODEV:
    case ENXIO:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
        return IoError(15, systemError);
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
        return IoError(DiskFull, systemError);
    default:
        // The system's own number, with the general message: EIO is 5 but
        // must not read as a refused right.
        return IoError(systemError, GeneralMessage(systemError), systemError);
    }
}

std::string IoErrorMessage(int code)
{
    switch (code) {
    case 2:
        return "File not found";
    case InvalidFilename:
        return "Invalid filename";
    case 4:
        return "Too many open files";
    case AccessDenied:
        return "File access denied";
    case 15:
        return "Invalid drive";
    case DiskFull:
        return "Disk full";
    default:
        return GeneralMessage(code);
    }
}

std::string ApplicationFileName(std::string_view executablePath, std::string_view abbreviation)
{
    std::size_t end = executablePath.size();
    while (end > 0 && executablePath[end - 1] != '/')
        --end;
    std::string name(executablePath.substr(0, end));
    name += abbreviation;
    name += ApplicationFileSuffix;
    return name;
}

// The first character of the abbreviation that cannot stand in a file name.
static std::string_view::const_iterator FirstRefused(std::string_view abbreviation)
{
    constexpr std::string_view Refused = "/\\:*?\"<>|";
    return std::find_if(abbreviation.begin(), abbreviation.end(), [&](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 32 || byte >= 127 || Refused.find(c) != std::string_view::npos;
    });
}

bool AbbreviationAllowed(std::string_view abbreviation)
{
    return FirstRefused(abbreviation) == abbreviation.end();
}

std::string ApplicationFileContent(const Application &application)
{
    std::string content;
    const int length = application.ListLength();
    for (int k = 1; k <= length; ++k) {
        const SheetEntry &entry = application.Sheet(k);
        content += entry.Label.str();
        content += entry.Value.str();
        content += CrLf;
    }
    return content;
}

void WriteApplicationFile(const std::string &name, const Application &application, Platform &platform)
{
    const std::string content = ApplicationFileContent(application);
    const std::size_t slash = name.rfind('/');
    const std::string folderPath = slash == std::string::npos ? std::string(".") : name.substr(0, slash + 1);
    const std::string fileName = slash == std::string::npos ? name : name.substr(slash + 1);

    // Opened before anything is written, so that a folder that can be
    // opened at all is also the one synced once the file is in place.
    OpenFolder folder(platform);
    Check(platform.OpenFolder(folderPath, folder.folder));
    folder.open = true;

    // What a plain create would refuse is refused here too, rather than
    // replaced: a folder, a device or pipe, a file the user may not write.
    // A link is different: it is replaced by the file, never written through.
    Platform::PathInfo target;
    if (const int error = platform.Inspect(folder.folder, fileName, target); error != 0 && error != ENOENT)
        throw IoError::FromSystemError(error);
    const bool replacesFile = target.exists && target.regular;
    if (target.exists && !target.symlink) {
        if (target.folder)
            throw IoError::FromSystemError(EISDIR);
        if (!target.regular || !target.writable)
            throw IoError::FromSystemError(EACCES);
    }

    TemporaryFile temporary(platform, folder.folder);
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        temporary.name = TemporaryName();
        error = platform.CreateNew(folder.folder, temporary.name, temporary.file);
    }
    Check(error);
    temporary.open = true;
    temporary.created = true;

    std::size_t done = 0;
    while (done < content.size()) {
        std::size_t written = 0;
        error = platform.Write(temporary.file, content.data() + done, content.size() - done, written);
        if (error == EINTR)
            continue;
        Check(error);
        if (written == 0)
            throw IoError(DiskFull, 0);
        done += std::min(written, content.size() - done);
    }

    if (replacesFile)
        Check(platform.SetMode(temporary.file, target.mode & 0777));
    // A failed fsync is never tried again: the kernel may have dropped the
    // data it could not write and answer the next one with success.
    Check(platform.Flush(temporary.file));
    temporary.open = false;
    Check(platform.Close(temporary.file));
    Check(platform.Rename(folder.folder, temporary.name, fileName));
    temporary.created = false;

    // The rename is the commit: the new file is in place, whole, and the old
    // one is gone, so nothing from here on turns the save into a failure.
    // Some file systems cannot sync a folder at all (EINVAL); any other
    // failure only leaves the new name to reach the disk in its own time.
    if (error = platform.FlushFolder(folder.folder); error != 0 && error != EINVAL) {
        std::fprintf(stderr, "kelto: %s is saved, but its folder could not be forced to disk: %s\n", name.c_str(),
                     std::strerror(error));
    }
    RemoveStaleTemporaryFiles(platform, folder.folder);
}

SaveResult SaveApplication(const Application &application, Platform &platform)
{
    if (!application.SheetComplete())
        return SaveResult::Incomplete;
    const std::string_view abbreviation = application.Sheet(1).Value.str();
    if (const auto refused = FirstRefused(abbreviation); refused != abbreviation.end()) {
        throw IoError(InvalidFilename, 0)
            .Explain("The abbreviation holds " + CharacterName(*refused) + ", which cannot be part of a file name");
    }
    std::string executablePath;
    Check(platform.ExecutablePath(executablePath));
    const std::string name = ApplicationFileName(executablePath, abbreviation);
    try {
        WriteApplicationFile(name, application, platform);
    } catch (IoError &error) {
        // The system's own reason, in its words, as well as the code's message.
        std::string detail = "Could not write " + name;
        if (error.systemError() != 0)
            detail += std::string(": ") + std::strerror(error.systemError());
        throw error.Explain(std::move(detail));
    }
    return SaveResult::Saved;
}

} // namespace kelto
