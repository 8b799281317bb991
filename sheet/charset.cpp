/*
 * Converts between UTF-16, Windows-1252 and UTF-8, with one table serving both directions for
 * bytes 0x80 to 0x9F: decoding indexes it by byte, encoding searches it for the character. In
 * converted text, what has no counterpart becomes a substitute, not an error: "?" in bytes, U+FFFD
 * in UTF-8.
 */
#include "charset.h"

#include <algorithm>
#include <array>

namespace kelto {

namespace {

// The characters of bytes 0x80 to 0x9F; 0 marks the five bytes the
// character set leaves undefined.
constexpr std::array<char16_t, 32> HighCharacters = {
    u'\u20AC', 0,         u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', 0,         u'\u017D', 0,
    0,         u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', 0,         u'\u017E', u'\u0178',
};

constexpr char Unknown = '?';

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

char ToByte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    // U+0080 to U+009F are control characters, not the bytes' characters.
    if (c < 0xA0)
        return Unknown;
    // c is at least 0x100 here, so the table's 0 entries cannot match; U+201A at index 2 gives
    // 0x82.
    for (std::size_t i = 0; i < HighCharacters.size(); ++i)
        if (HighCharacters[i] == c)
            return static_cast<char>(0x80 + i);
    return Unknown;
}

void AppendUtf8(std::string &text, char16_t c)
{
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // U+FFFD splits into 0xF, 0x3F and 0x3D, giving EF BF BD.
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

char16_t FromWindows1252(char byte)
{
    // Where char is signed, bytes from 0x80 up would be negative and miss the range test.
    const auto b = static_cast<unsigned char>(byte);
    if (b >= 0x80 && b < 0xA0)
        return HighCharacters[b - 0x80];
    return b;
}

std::string Windows1252ToUtf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const char16_t c = FromWindows1252(byte);
        // 0 means an undefined byte or a real NUL, so the byte itself decides.
        AppendUtf8(text, c == 0 && byte != '\0' ? u'\uFFFD' : c);
    }
    return text;
}

bool InWindows1252(char16_t c)
{
    // ToByte answers "?" both for failure and for "?" itself.
    return c == Unknown || ToByte(c) != Unknown;
}

std::string ToWindows1252(std::u16string_view text, std::size_t maxBytes)
{
    std::string bytes;
    // Reserving the default npos would throw; no unit yields more than one byte.
    bytes.reserve(std::min(text.size(), maxBytes));
    for (std::size_t i = 0; i < text.size() && bytes.size() < maxBytes; ++i) {
        const char16_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // One character beyond U+FFFF, which the set cannot hold.
            bytes += Unknown;
            // Skips the low half, so the pair gives one "?", not two.
            ++i;
            continue;
        }
        bytes += ToByte(c);
    }
    return bytes;
}

} // namespace kelto
