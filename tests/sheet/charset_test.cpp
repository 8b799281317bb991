// Text from the windows into the file's 8-bit character set.

#include "charset.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kelto {
namespace {

// Checks the conversion between UTF-16 text and Windows-1252 bytes from three sides: text to
// bytes, bytes to UTF-8, and whether a single character belongs to the set. One table of named
// cases drives the parameterized test; the other tests carry their data in place. Text that the
// set cannot hold comes out as one '?' per character, while a byte without a character comes out
// as U+FFFD in UTF-8. The tests share no state, so they run in any order.
struct CharsetCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and made of letters
    // and digits.
    const char *name;
    std::u16string text;
    std::string bytes;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of a dump of the
// struct's bytes.
void PrintTo(const CharsetCase &c, std::ostream *out) { *out << c.name; }

class CharsetTest : public testing::TestWithParam<CharsetCase> {};

TEST_P(CharsetTest, GivesTheseBytes)
{
    EXPECT_EQ(ToWindows1252(GetParam().text), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CharsetTest,
    testing::Values(CharsetCase{"Empty", u"", ""},
                    CharsetCase{"Ascii", u"AB 12 ~!", "AB 12 ~!"},
                    CharsetCase{"ControlsPassThrough", u"a\r\nb\tc\x7F", "a\r\nb\tc\x7F"},
                    CharsetCase{"Latin1Range", u"\u00A0\u00E9\u00FF\u00C0", "\xA0\xE9\xFF\xC0"},
                    CharsetCase{"Euro", u"\u20AC5", "\x80" "5"},
                    CharsetCase{"Quotes", u"\u201Chi\u201D \u2018x\u2019", "\x93hi\x94 \x91x\x92"},
                    CharsetCase{"Dashes", u"\u2013\u2014\u2026", "\x96\x97\x85"},
                    CharsetCase{"UnusedBytesControls", u"\u0081\u008D\u008F\u0090\u009D", "?????"},
                    CharsetCase{"C1ControlsOfDefinedBytes", u"\u0080\u0093\u009F", "???"},
                    CharsetCase{"OutsideTheSet", u"\u0100\u4E2D\uFFFD", "???"},
                    CharsetCase{"SurrogatePairIsOneCharacter", u"a\U0001F600b", "a?b"},
                    CharsetCase{"LoneHighSurrogate", std::u16string{u'a', char16_t(0xD83D), u'b'}, "a?b"},
                    CharsetCase{"LoneLowSurrogate", std::u16string{char16_t(0xDE00), u'b'}, "?b"},
                    CharsetCase{"HighSurrogateAtTheEnd", std::u16string{u'a', char16_t(0xD83D)}, "a?"},
                    CharsetCase{"TwoHighSurrogates", std::u16string{char16_t(0xD83D), char16_t(0xD83D)}, "??"}),
    [](const testing::TestParamInfo<CharsetCase> &info) { return std::string(info.param.name); });

// The bytes of the set as UTF-8, as file names are given to the system.
TEST(CharsetTest, BytesBecomeTheseUtf8Bytes)
{
    struct Case {
        std::string bytes;
        std::string utf8;
    };
    // 0xC9 is U+00C9 and takes two bytes, C3 89; 0x80 is the euro sign U+20AC and takes three, E2
    // 82 AC. 0x81 has no character and becomes EF BF BD, which is U+FFFD.
    const std::vector<Case> cases{
        {"", ""},
        {"AB 12 ~!", "AB 12 ~!"},
        {"\xC9", "\xC3\x89"},
        {"\xA0\xBF\xC0\xFF", "\xC2\xA0\xC2\xBF\xC3\x80\xC3\xBF"},
        {"\x80" "5", "\xE2\x82\xAC" "5"},
        {"\x83\x8A\x8C\x8E\x9F", "\xC6\x92\xC5\xA0\xC5\x92\xC5\xBD\xC5\xB8"},
        {"\x93hi\x94\x99", "\xE2\x80\x9Chi\xE2\x80\x9D\xE2\x84\xA2"},
        {"\x88\x98", "\xCB\x86\xCB\x9C"},
        {"a\x81" "b", "a\xEF\xBF\xBD" "b"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Windows1252ToUtf8(c.bytes), c.utf8) << c.bytes;
}

TEST(CharsetTest, EveryDefinedByteFrom80To9FHasItsCharacter)
{
    // Listed in the order of the bytes below, so that the n-th character belongs to the n-th byte.
    const std::u16string characters = u"\u20AC\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152"
                                      u"\u017D\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A"
                                      u"\u0153\u017E\u0178";
    const std::string bytes = "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92\x93\x94\x95\x96\x97"
                              "\x98\x99\x9A\x9B\x9C\x9E\x9F";
    // 0x80 to 0x9F are 32 bytes, and five of them (81, 8D, 8F, 90, 9D) have no character, which
    // leaves 27.
    ASSERT_EQ(characters.size(), 27u);
    EXPECT_EQ(ToWindows1252(characters), bytes);
}

TEST(CharsetTest, StopsAtTheByteLimit)
{
    EXPECT_EQ(ToWindows1252(u"abcdef", 3), "abc");
    EXPECT_EQ(ToWindows1252(u"ab", 3), "ab");
    EXPECT_EQ(ToWindows1252(u"abc", 0), "");
    // The limit counts bytes written, not UTF-16 units read: the pair costs one byte, so 'a' and
    // '?' fill the two.
    EXPECT_EQ(ToWindows1252(u"a\U0001F600b", 2), "a?");
    EXPECT_EQ(ToWindows1252(std::u16string(300, u'\u00E9'), 255), std::string(255, '\xE9'));
}

TEST(CharsetTest, HoldsExactlyTheCharactersOfItsBytes)
{
    for (const char16_t c : std::u16string_view(u"aZ~?\t\x7F\u00A0\u00E9\u00DF\u00FF\u20AC\u0160\u0178\u2122"))
        EXPECT_TRUE(InWindows1252(c)) << std::hex << int(c);
    // U+0080 and U+009F are control characters and stay outside, although the bytes 0x80 and 0x9F
    // are in use: they stand for U+20AC and U+0178.
    for (const char16_t c : {u'\u0080', u'\u0081', u'\u009F', u'\u0141', u'\u017A', u'\u0100', u'\u039C',
                             u'\u4E2D', u'\uFFFD', char16_t(0xD83D), char16_t(0xDE00)})
        EXPECT_FALSE(InWindows1252(c)) << std::hex << int(c);
}

} // namespace
} // namespace kelto
