#pragma once

#include "sheet.h"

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
    const std::string &detail() const { return detail_; }

    // The error with what failed in words.
    IoError &Explain(std::string detail);

    // The error for a system error number, mapped to the nearest code:
    // FromSystemError(EACCES) has code 5, "File access denied";
    // FromSystemError(EIO) keeps 5 as its code and reads "I/O error 5".
    static IoError FromSystemError(int systemError);

private:
    IoError(int code, const std::string &message, int systemError);

    int code_;
    int systemError_;
    std::string detail_;
};

// The message for one of the program's codes: 2 "File not found",
// 3 "Invalid filename", 4 "Too many open files", 5 "File access denied",
// 15 "Invalid drive", 101 "Disk full", any other "I/O error <code>".
std::string IoErrorMessage(int code);

enum class SaveResult { Incomplete, Saved };

// The application file's name: the folder of the program's executable file
// (up to and including its last "/"), the abbreviation, and "_KELTO.APP".
// ApplicationFileName("/opt/kelto/kelto", "AB") is "/opt/kelto/AB_KELTO.APP".
std::string ApplicationFileName(std::string_view executablePath, std::string_view abbreviation);

// True when the abbreviation can stand in a file name: no path separator,
// colon, control character, * ? " < > |, nor a byte of 128 or more.
bool AbbreviationAllowed(std::string_view abbreviation);

// The bytes of the application file: one record per entry of the sheet's
// list, each its label, its value and CR LF.
std::string ApplicationFileContent(const Application &application);

// Writes the sheet's list as the file `name`, replacing a file of that name
// whole or, on failure, leaving it exactly as it was: the records go to a new
// file beside it, which is forced to disk and then renamed over the name.
// A folder, another non-regular file or a file the user may not write at
// that name is refused (code 5); a symbolic link there is replaced, never
// written through. Throws IoError for any failure up to the rename, which is
// the save's commit: a folder that cannot be synced after it is reported by
// one line on standard error, and the save has still succeeded. A save that
// succeeds also removes the temporary files of killed saves from the folder,
// those more than ten minutes old.
void WriteApplicationFile(const std::string &name, const Application &application, Platform &platform);

// Saves a complete application beside the program: Incomplete (and nothing
// touched) while any of entries 1 to 11 is empty, else Saved. Throws IoError,
// whose detail() names the file; an abbreviation that AbbreviationAllowed
// refuses is code 3, "Invalid filename", before any call to the platform,
// its detail naming the character that cannot be part of a file name.
SaveResult SaveApplication(const Application &application, Platform &platform);

} // namespace kelto
