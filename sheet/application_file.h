#pragma once

#include "sheet.h"

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelto {

class Platform;

// A failure to write the application file. code() is the program's own code
// (2, 3, 4, 5, 15, 101, or the system's number for anything else) and
// message() the text shown to the user for it, such as "File access denied";
// systemError() is the number the system reported (0 when the program itself
// refused, as for an abbreviation that cannot be part of a file name, or
// when a write wrote nothing without an error).
class IoError : public std::runtime_error {
public:
    // The error of one of the program's codes, with IoErrorMessage(code).
    IoError(int code, int systemError);

    int code() const { return code_; }
    int systemError() const { return systemError_; }
    std::string message() const { return what(); }

    // What failed, in words for the user beside message(), empty when
    // nothing more is known: "Could not write /home/ann/bin/AB_KELTO.APP:
    // Permission denied", the system's own reason last.
    const std::string &detail() const;

    // The error with what failed in words.
    IoError &Explain(std::string detail);

    // The error for a system error number, mapped to the nearest code:
    // FromSystemError(EACCES) has code 5, "File access denied";
    // FromSystemError(EIO) keeps 5 as its code and reads "I/O error 5".
    static IoError FromSystemError(int systemError);

    // The error for a system error number under the general message, the
    // number its code, where mapping it would mislead: Unmapped(EINVAL)
    // reads "I/O error 22".
    static IoError Unmapped(int systemError);

private:
    IoError(int code, const std::string &message, int systemError);

    int code_;
    int systemError_;
    // Shared, so that a copy of the error, as a throw makes, needs no
    // memory: the error of a save that ran out of it is made beforehand.
    std::shared_ptr<const std::string> detail_;
};

// The message for one of the program's codes: 2 "File not found",
// 3 "Invalid filename", 4 "Too many open files", 5 "File access denied",
// 15 "Invalid drive", 101 "Disk full", any other "I/O error <code>".
std::string IoErrorMessage(int code);

enum class SaveResult { Incomplete, Saved };

// The application file's name: the folder of the program's executable file
// (up to and including its last "/"), the abbreviation, and "_KELTO.APP".
// ApplicationFileName("/opt/kelto/kelto", "AB") is "/opt/kelto/AB_KELTO.APP".
// The abbreviation's letters are Windows-1252, as the sheet holds them, and
// the name is UTF-8, as the system takes it: "\xC9" (É) gives
// "/opt/kelto/\xC3\x89_KELTO.APP".
std::string ApplicationFileName(std::string_view executablePath, std::string_view abbreviation);

// True when the abbreviation can stand in a file name: no path separator,
// colon, control character (DEL too), * ? " < > |, nor one of the bytes that
// Windows-1252 leaves undefined. Its other letters, "É" and "€" among them,
// stand in the name. On Windows also no name that the system keeps for a
// device, as "CON." or "lpt1.".
bool AbbreviationAllowed(std::string_view abbreviation);

// The bytes of the application file: one record per entry of the sheet's
// list, each its label, its value and CR LF.
std::string ApplicationFileContent(const Application &application);

// The folder that holds the program, opened once, at start-up: every save
// names its file relative to it, so that a name changed under the running
// program (the folder removed and a link to another put in its place)
// cannot lead a save elsewhere; a folder that is gone is then an error.
class ProgramFolder {
public:
    explicit ProgramFolder(Platform &platform) : platform_(platform) {}
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder &) = delete;
    ProgramFolder &operator=(const ProgramFolder &) = delete;

    // Opens the folder of the program's executable file, unless it is open
    // already. Throws IoError, whose detail() says what could not be found
    // or opened and why; a later call tries again.
    void Open();
    bool IsOpen() const { return folder_ >= 0; }

    Platform &platform() const { return platform_; }
    // Up to and including its last "/", as in "/opt/kelto/"; set by Open.
    const std::string &path() const { return path_; }
    int descriptor() const { return folder_; }
    // The bits a new application file gets once it is written: 0666 less
    // the umask, read at the opening.
    unsigned newFileMode() const { return newFileMode_; }
    // The error of a save that finds no memory, made at the opening.
    const IoError &outOfMemory() const { return outOfMemory_; }

private:
    Platform &platform_;
    std::string path_;
    int folder_ = -1;
    unsigned newFileMode_ = 0644;
    IoError outOfMemory_{ENOMEM, ENOMEM};
};

// Removes the temporary files that killed saves left in the program's
// folder: names of exactly the program's pattern (".kelto-" and eight hex
// digits, ".tmp"), plain files with no other name, unchanged for more than
// ten minutes, whose content is the start of an application file, and that
// no save holds locked. Nothing here fails: what cannot be looked at stays.
// The program calls it once, at start-up, off the path of the save.
void RemoveStaleTemporaryFiles(ProgramFolder &folder);

// Writes the sheet's list as the file `name`, replacing a file of that name
// whole or, on failure, leaving it exactly as it was: the records go to a new
// file beside it, readable by the user alone and locked until it has its
// name, which is forced to disk, given its final bits, and then renamed over
// the name while it is still open. A folder, a file the user may not write,
// or another file that is not a plain one (a pipe, a socket, a device, whose
// detail() says so) at that name is refused (code 5); a symbolic link there
// is replaced, never written through. Throws IoError for any failure up to
// the rename, which is the save's commit: a folder that cannot be synced
// after it is reported by one line on standard error, and the save has still
// succeeded. The file's folder is opened for this one write.
void WriteApplicationFile(const std::string &name, const Application &application, Platform &platform);

// Saves a complete application in the program's folder, opening it first if
// it is not open yet: Incomplete (and nothing touched) while any of entries
// 1 to 11 is empty, else Saved. Throws IoError, whose detail() names the
// file and the true reason; an abbreviation that AbbreviationAllowed
// refuses is code 3, "Invalid filename", before any call to the platform,
// its detail naming the character that cannot be part of a file name. A
// failure to find memory on the way is an IoError too, never a crash.
SaveResult SaveApplication(const Application &application, ProgramFolder &folder);

// The same with the folder opened for this one save, as the program opens
// it at start-up; a save that succeeds then also removes the stale
// temporary files, as RemoveStaleTemporaryFiles does.
SaveResult SaveApplication(const Application &application, Platform &platform);

} // namespace kelto
