#include "application_file.h"

#include "charset.h"
#include "platform.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <utility>
#include <vector>

namespace kelto {

namespace {

constexpr int InvalidFilename = 3;
constexpr int AccessDenied = 5;
constexpr int DiskFull = 101;
constexpr int OutOfMemory = system_error::OutOfMemory;

// The bits of a file while it is written: the user's alone.
constexpr unsigned PrivateMode = 0600;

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

std::string Reason(int systemError)
{
    return SystemErrorText(systemError);
}

// The folder's part of a path, up to and including its last separator.
std::string FolderOf(std::string_view path)
{
    std::size_t end = path.size();
    while (end > 0 && !IsPathSeparator(path[end - 1]))
        --end;
    return std::string(path.substr(0, end));
}

// A folder that has been removed while the program held it open: it has no
// name left, and nothing can be created in it.
bool FolderGone(Platform &platform, int folder)
{
    Platform::PathInfo info;
    return platform.InspectOpen(folder, info) == 0 && info.folder && info.links == 0;
}

// Writes the content as fileName into the open folder: a new file, private
// and locked while it is written, forced to disk, given its final bits and
// renamed over the name. Throws IoError; where the system's number alone
// would mislead, the error carries its own detail.
void WriteInFolder(Platform &platform, int folder, const std::string &fileName, const std::string &content,
                   unsigned newFileMode)
{
    // What a plain create would refuse is refused here too, rather than
    // replaced: a folder, a device or pipe, a file the user may not write.
    // A link is different: it is replaced by the file, never written through.
    Platform::PathInfo target;
    if (const int error = platform.Inspect(folder, fileName, target); error != 0 && error != system_error::NotFound)
        throw IoError::FromSystemError(error);
    const bool replacesFile = target.exists && target.regular;
    if (target.exists && !target.symlink) {
        if (target.folder)
            throw IoError::FromSystemError(system_error::IsFolder);
        // Refused by the program itself, whatever the user's rights: the
        // system would have let root replace it.
        if (!target.regular)
            throw IoError(AccessDenied, 0).Explain("it is not a plain file");
        Check(target.writeError);
    }

    TemporaryFile temporary(platform, folder);
    int error = system_error::NameTaken;
    for (int attempt = 0; attempt < 100 && error == system_error::NameTaken; ++attempt) {
        temporary.name = TemporaryName();
        error = platform.CreateNew(folder, temporary.name, temporary.file);
    }
    Check(error);
    temporary.open = true;
    temporary.created = true;
    // Held until the file has its final name, so that another run of the
    // program never takes it for one a killed save left, however long this
    // save stalls on the way. A file system without locks still saves: the
    // file's age then guards it alone.
    platform.Lock(temporary.file);

    std::size_t done = 0;
    while (done < content.size()) {
        std::size_t written = 0;
        error = platform.Write(temporary.file, content.data() + done, content.size() - done, written);
        if (error == system_error::Interrupted)
            continue;
        Check(error);
        if (written == 0)
            throw IoError(DiskFull, 0);
        done += std::min(written, content.size() - done);
    }

    // A failed fsync is never tried again: the kernel may have dropped the
    // data it could not write and answer the next one with success. A file
    // system that cannot sync at all says so (EINVAL on Linux, which
    // elsewhere means a name it refuses): here the name is not at fault.
    if (error = platform.Flush(temporary.file); error == system_error::CannotForce) {
        throw IoError::Unmapped(error).Explain("its file system cannot force a file to disk (" + Reason(error) +
                                               "), so it could not be saved safely");
    }
    Check(error);
    // The bits the file keeps, given only now that its content is on disk.
    const unsigned mode = replacesFile ? target.mode & 0777 : newFileMode;
    if (mode != PrivateMode)
        Check(platform.SetMode(temporary.file, mode));
    // Renamed while it is still open, and so still locked: the lock ends
    // with the close.
    Check(platform.Rename(folder, temporary.name, fileName));
    temporary.created = false;
    // The file is whole, on disk and in place: a close that fails now
    // loses nothing.
    temporary.open = false;
    platform.Close(temporary.file);
}

// The rename is the commit: the new file is in place, whole, and the old
// one is gone, so nothing from here on turns the save into a failure.
// Some file systems cannot sync a folder at all (EINVAL); any other
// failure only leaves the new name to reach the disk in its own time. A
// standard error that cannot be written is no failure either.
void FlushFolderAfterCommit(Platform &platform, int folder, const std::string &name)
{
    if (const int error = platform.FlushFolder(folder); error != 0 && error != system_error::CannotForce) {
        std::fprintf(stderr, "kelto: %s is saved, but its folder could not be forced to disk: %s\n", name.c_str(),
                     Reason(error).c_str());
    }
}

// The detail of a failure to write `name`: the error's own, or the system's
// reason, after the file's path.
void ExplainWrite(IoError &error, const std::string &name, Platform &platform, int folder)
{
    std::string detail = "Could not write " + name;
    if (!error.detail().empty())
        detail += ": " + error.detail();
    else if (error.systemError() == system_error::NotFound && folder >= 0 && FolderGone(platform, folder))
        detail += ": the folder that holds the program has been removed";
    else if (error.systemError() != 0)
        detail += ": " + Reason(error.systemError());
    error.Explain(std::move(detail));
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

const std::string &IoError::detail() const
{
    static const std::string none;
    return detail_ ? *detail_ : none;
}

IoError &IoError::Explain(std::string detail)
{
    detail_ = std::make_shared<const std::string>(std::move(detail));
    return *this;
}

IoError IoError::FromSystemError(int systemError)
{
    // Without a nearest code, the system's own number with the general
    // message: EIO is 5 but must not read as a refused right.
    if (const int code = NearestIoCode(systemError); code != 0)
        return IoError(code, systemError);
    return Unmapped(systemError);
}

IoError IoError::Unmapped(int systemError)
{
    return IoError(systemError, GeneralMessage(systemError), systemError);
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
    while (end > 0 && !IsPathSeparator(executablePath[end - 1]))
        --end;
    std::string name(executablePath.substr(0, end));
    name += Windows1252ToUtf8(abbreviation);
    name += ApplicationFileSuffix;
    return name;
}

// The first character of the abbreviation that cannot stand in a file name.
static std::string_view::const_iterator FirstRefused(std::string_view abbreviation)
{
    constexpr std::string_view Refused = "/\\:*?\"<>|";
    return std::find_if(abbreviation.begin(), abbreviation.end(), [&](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 32 || byte == 127 || FromWindows1252(c) == 0 || Refused.find(c) != std::string_view::npos;
    });
}

// The name of a device that the file's name would open instead of a file,
// or an empty text. Windows keeps CON, PRN, AUX, NUL, COM1 to COM9 and LPT1
// to LPT9 (the digits also as "¹", "²", "³") in any case for its devices,
// whatever follows them after a dot, spaces before the dot included: an
// abbreviation "CON." would write to the console. POSIX keeps none.
static std::string ReservedDeviceName(std::string_view abbreviation)
{
#ifdef _WIN32
    const std::size_t dot = abbreviation.find('.');
    if (dot == std::string_view::npos)
        return {}; // the name's own part then ends in "_KELTO", which no device has
    std::string base(abbreviation.substr(0, dot));
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    std::string upper = base;
    for (char &c : upper)
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL")
        return base;
    constexpr std::string_view Digits = "123456789\xB9\xB2\xB3";
    if (upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
        Digits.find(upper[3]) != std::string_view::npos)
        return base;
    return {};
#else
    (void)abbreviation;
    return {};
#endif
}

bool AbbreviationAllowed(std::string_view abbreviation)
{
    return FirstRefused(abbreviation) == abbreviation.end() && ReservedDeviceName(abbreviation).empty();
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

ProgramFolder::~ProgramFolder()
{
    if (folder_ >= 0)
        platform_.Close(folder_);
}

void ProgramFolder::Open()
{
    if (folder_ >= 0)
        return;
    std::string executable;
    if (const int error = platform_.ExecutablePath(executable); error != 0) {
        // The system reports no path longer than it can hold (about 4,095
        // bytes), so a folder that deep cannot be found, only said so.
        throw IoError::FromSystemError(error).Explain("Could not find the folder that holds the program: " +
                                                      Reason(error));
    }
    std::string path = FolderOf(executable);
    int folder = -1;
    if (const int error = platform_.OpenFolder(path.empty() ? std::string(".") : path, folder); error != 0) {
        throw IoError::FromSystemError(error).Explain("Could not open the folder that holds the program, " +
                                                      path + ": " + Reason(error));
    }
    try {
        outOfMemory_ = IoError::FromSystemError(OutOfMemory)
                           .Explain("Could not save in " + path + ": " + Reason(OutOfMemory));
    } catch (...) {
        platform_.Close(folder);
        throw;
    }
    path_ = std::move(path);
    folder_ = folder;
    newFileMode_ = platform_.NewFileMode() & 0666;
}

void RemoveStaleTemporaryFiles(ProgramFolder &programFolder)
{
    if (!programFolder.IsOpen())
        return;
    Platform &platform = programFolder.platform();
    const int folder = programFolder.descriptor();
    std::vector<std::string> names;
    if (platform.ListFolder(folder, names) != 0)
        return;
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // A killed save left the start of an application file, or nothing.
    const std::string_view start = ApplicantLabel(1);
    for (const std::string &name : names) {
        if (!IsTemporaryName(name))
            continue;
        Platform::PathInfo info;
        if (platform.Inspect(folder, name, info) != 0 || !info.regular || info.links != 1 ||
            now - info.modified <= StaleSeconds)
            continue;
        int file = -1;
        if (platform.OpenToRead(folder, name, file) != 0)
            continue;
        Platform::PathInfo opened;
        char head[32] = {};
        std::size_t read = 0;
        // The file opened must be the one looked at, and no save may hold it.
        const bool remove = platform.InspectOpen(file, opened) == 0 && opened.device == info.device &&
                            opened.inode == info.inode && platform.Lock(file) == 0 &&
                            platform.Read(file, head, std::min(sizeof head, start.size()), read) == 0 &&
                            start.starts_with(std::string_view(head, read));
        if (remove)
            platform.Remove(folder, name);
        platform.Close(file);
    }
}

void WriteApplicationFile(const std::string &name, const Application &application, Platform &platform)
{
    const std::string content = ApplicationFileContent(application);
    const std::string folderPath = FolderOf(name);
    const std::string fileName = name.substr(folderPath.size());
    int folder = -1;
    Check(platform.OpenFolder(folderPath.empty() ? std::string(".") : folderPath, folder));
    try {
        WriteInFolder(platform, folder, fileName, content, platform.NewFileMode() & 0666);
    } catch (...) {
        platform.Close(folder);
        throw;
    }
    FlushFolderAfterCommit(platform, folder, name);
    platform.Close(folder);
}

SaveResult SaveApplication(const Application &application, ProgramFolder &folder)
{
    if (!application.SheetComplete())
        return SaveResult::Incomplete;
    const std::string_view abbreviation = application.Sheet(1).Value.str();
    if (const auto refused = FirstRefused(abbreviation); refused != abbreviation.end()) {
        throw IoError(InvalidFilename, 0)
            .Explain("The abbreviation holds " + CharacterName(*refused) + ", which cannot be part of a file name");
    }
    if (const std::string device = ReservedDeviceName(abbreviation); !device.empty()) {
        throw IoError(InvalidFilename, 0)
            .Explain("The file name would begin with " + device + ", the name of a device on Windows, not of a file");
    }
    Platform &platform = folder.platform();
    try {
        folder.Open();
        std::string name = folder.path();
        name += Windows1252ToUtf8(abbreviation);
        name += ApplicationFileSuffix;
        try {
            WriteInFolder(platform, folder.descriptor(), name.substr(folder.path().size()),
                          ApplicationFileContent(application), folder.newFileMode());
        } catch (IoError &error) {
            ExplainWrite(error, name, platform, folder.descriptor());
            throw;
        }
        FlushFolderAfterCommit(platform, folder.descriptor(), name);
    } catch (const std::bad_alloc &) {
        // Nothing is in place yet (nothing after the rename allocates), and
        // the temporary file went with the stack. The error was made when
        // the folder was opened: a copy of it needs no memory.
        throw folder.outOfMemory();
    }
    return SaveResult::Saved;
}

SaveResult SaveApplication(const Application &application, Platform &platform)
{
    ProgramFolder folder(platform);
    const SaveResult result = SaveApplication(application, folder);
    RemoveStaleTemporaryFiles(folder);
    return result;
}

} // namespace kelto
