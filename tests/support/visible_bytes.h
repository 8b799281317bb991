#pragma once

// Bytes spelled out for a failure message, so that a missing CR or LF, a
// control byte or an 8-bit character shows where it is: "a\r\n" reads
// a\r\n, the byte 0xE9 reads \xE9, a backslash reads \x5C.

#include <string>
#include <string_view>

namespace kelto::test {

inline std::string Visible(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (byte < 32 || byte >= 127 || c == '\\') {
            static constexpr char Hex[] = "0123456789ABCDEF";
            out += "\\x";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        } else
            out += c;
    }
    return out;
}

} // namespace kelto::test
