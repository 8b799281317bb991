#pragma once

// What the fuzz targets share: a check that stops the run with a message
// (libFuzzer then keeps the input that did it), a reader of the input, and a
// folder of the run's own that is emptied before every input.

#include "visible_bytes.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// For the checks of a fuzz target: their own branches are no news about
// the code under test, and tracing them only slows the fuzzer down.
#if defined(__clang__)
#define KELTO_FUZZ_CHECK __attribute__((no_sanitize("coverage")))
#else
#define KELTO_FUZZ_CHECK
#endif

namespace kelto::fuzz {

using kelto::test::Visible;

[[noreturn]] inline void Fail(const std::string &what)
{
    std::fprintf(stderr, "\nFUZZ CHECK FAILED: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// Stops the run when the condition does not hold; the message is built only then.
#define FUZZ_REQUIRE(condition, message)         \
    do {                                         \
        if (!(condition))                        \
            ::kelto::fuzz::Fail(message);        \
    } while (false)

// The input, read from the front. Past its end every read gives zeros and
// empty texts, so that any input is a valid program of steps.
class Input {
public:
    Input(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}

    bool AtEnd() const { return position_ >= size_; }

    std::uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }

    std::uint16_t Word()
    {
        const std::uint16_t low = Byte();
        return static_cast<std::uint16_t>(low | (Byte() << 8));
    }

    // n bytes, fewer when the input ends first.
    std::string_view Bytes(std::size_t n)
    {
        const std::size_t available = position_ < size_ ? size_ - position_ : 0;
        if (n > available)
            n = available;
        std::string_view bytes(reinterpret_cast<const char *>(data_ + position_), n);
        position_ += n;
        return bytes;
    }

    // A text: a 16-bit word, its low 10 bits a length of 0 to 1023. With its
    // top bit set, the text is the next byte repeated that often (a long
    // text from a short input); otherwise the next that many bytes.
    std::string Text()
    {
        const std::uint16_t word = Word();
        const std::size_t length = word & 0x3FF;
        if (word & 0x8000)
            return std::string(length, static_cast<char>(Byte()));
        return std::string(Bytes(length));
    }

    // All that is left.
    std::string_view Rest() { return Bytes(size_); }

private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// The abbreviation rule, written out apart from the program's own check so
// that the targets can hold one against the other: no control byte, no byte
// of 128 or more, none of / \ : * ? " < > |.
inline bool AllowedByRule(std::string_view abbreviation)
{
    for (const char c : abbreviation) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte >= 127 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

} // namespace kelto::fuzz
