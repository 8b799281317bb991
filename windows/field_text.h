#pragma once

// What the sheet stores of a Win32 edit's text.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace kelto::win {

// A single-line edit's text as the sheet stores it: in the file's character
// set, at most 255 characters, every control character a space (a CR LF
// pair one space).
std::string StoredEditText(HWND edit);

// A memo's text as the sheet stores it: its lines as the memo shows them (a
// line wrapped at its width counts as two), each followed by CR LF, an empty
// last line not counted, each line at most 255 characters and the whole at
// most 255; a tab stays, any other control character is a space.
std::string StoredMemoText(HWND memo);

} // namespace kelto::win
