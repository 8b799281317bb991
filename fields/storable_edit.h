#pragma once

// The single-line edits of the windows, which keep their texts as the file
// will hold them (storable_text.h).

#include <string>

class QLineEdit;

namespace kelto {

// The text of a single-line edit as the sheet stores it: its first 255
// characters in Windows-1252, "?" for a character that set cannot hold and a
// space for a line break or another control character.
std::string EditText(const QLineEdit &edit);

// Keeps a single-line edit's text as the file will hold it, whichever way it
// changes: a line break or another control character, typed or pasted,
// becomes a space, and a character that the file's set cannot hold a "?".
// The edit takes at most the 255 characters that the file keeps, or fewer
// if it has a smaller limit of its own. With upperCase every letter is
// turned into upper case as it is typed or pasted, unless its capital is
// not one character of the set ("ß" and "µ" stay as they are). A key held
// with Alt types nothing into it (field_keys.h).
void KeepStorable(QLineEdit &edit, bool upperCase = false);

} // namespace kelto
