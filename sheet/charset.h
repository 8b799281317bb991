#pragma once

#include <string>
#include <string_view>

namespace kelto {

// Turns text as the windows hold it (UTF-16) into the file's 8-bit character
// set, Windows-1252: "é" becomes the byte 0xE9, "€" 0x80. A character that
// set cannot hold, a lone surrogate included, becomes one "?".
// At most maxBytes bytes are produced; the rest of the text is not read.
std::string ToWindows1252(std::u16string_view text, std::size_t maxBytes = std::string::npos);

// The character of one byte of that set: 0xE9 is "é", 0x80 "€"; 0 for the
// five bytes the set leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D).
char16_t FromWindows1252(char byte);

// Bytes of that set as UTF-8, as the system takes file names: the byte 0xC9
// ("É") becomes C3 89, 0x80 ("€") E2 82 AC. A byte the set leaves undefined
// becomes U+FFFD.
std::string Windows1252ToUtf8(std::string_view bytes);

// Whether that set holds the character: true for "a", "é" and "€", false for
// "Ł", for a control character of U+0080 to U+009F and for half of a
// surrogate pair.
bool InWindows1252(char16_t c);

} // namespace kelto
