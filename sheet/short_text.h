#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelto {

// A text of 0 to 255 bytes in the file's 8-bit character set. Storing a
// longer text keeps its first 255 bytes: ShortText(std::string(300, 'a'))
// holds 255 'a's.
class ShortText {
public:
    static constexpr std::size_t MaxLength = 255;

    ShortText() = default;
    ShortText(std::string_view text); // NOLINT: implicit on purpose, texts are stored everywhere
    ShortText(const char *text) : ShortText(std::string_view(text)) {}

    const std::string &str() const { return text_; }
    std::size_t length() const { return text_.size(); }
    bool empty() const { return text_.empty(); }

    friend bool operator==(const ShortText &, const ShortText &) = default;

private:
    std::string text_;
};

} // namespace kelto
