#pragma once

// What the fuzz targets share: a check that stops the run with a message
// (libFuzzer then keeps the input that did it), a reader of the input, and a
// folder of the run's own that is emptied before every input.

#include "visible_bytes.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include <stdlib.h>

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

// The run's folders: `parent` holds nothing but `folder`, where the program
// "lives" and saves. Made once for the run, emptied before every input
// (Empty) and removed when the run ends.
struct Folders {
    std::string parent;
    std::string folder;

    Folders()
    {
        const char *base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/kelto-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            Fail("cannot create a folder from " + pattern);
        parent = pattern;
        folder = parent + "/app";
        std::filesystem::create_directory(folder);
    }
    Folders(const Folders &) = delete;
    Folders &operator=(const Folders &) = delete;
    ~Folders()
    {
        std::error_code ignored;
        std::filesystem::remove_all(parent, ignored);
    }

    void Empty() const
    {
        for (const auto &entry : std::filesystem::directory_iterator(folder))
            std::filesystem::remove_all(entry.path());
    }

    // The names beside the program's folder, and in it.
    KELTO_FUZZ_CHECK std::set<std::string> Beside() const { return NamesIn(parent); }
    KELTO_FUZZ_CHECK std::set<std::string> Inside() const { return NamesIn(folder); }

    static Folders &Get()
    {
        static Folders folders;
        return folders;
    }

private:
    KELTO_FUZZ_CHECK static std::set<std::string> NamesIn(const std::string &path)
    {
        std::set<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(path))
            names.insert(entry.path().filename().string());
        return names;
    }
};

} // namespace kelto::fuzz
