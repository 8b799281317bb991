// The rules of what a field's text may hold in the file, on strings alone:
// no application object, no widget. The memo's lines are given as a laid-out
// memo would give them, each with its place in the document.

#include "storable_text.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

namespace kelto {
namespace {

QString U(const char16_t *text)
{
    return QString::fromUtf16(text);
}

TEST(StorableTextTest, SheetTextKeepsTheFirst255CharactersInTheFilesSet)
{
    EXPECT_EQ(SheetText(U(u"caf\u00e9 \u0141\u4e2d")), "caf\xe9 ??");
    // A character outside the 16-bit range is one "?", not two.
    EXPECT_EQ(SheetText(U(u"a\U0001F600b")), "a?b");
    EXPECT_EQ(SheetText(QString(300, u'a')), std::string(255, 'a'));
    EXPECT_EQ(SheetText(QString(300, u'a'), 10), std::string(10, 'a'));
    // A line break stays: only the single-line edits take it away.
    EXPECT_EQ(SheetText(U(u"a\nb")), "a\nb");
}

TEST(StorableTextTest, OnOneLineTurnsEveryControlCharacterIntoOneSpace)
{
    EXPECT_EQ(OnOneLine(U(u"a\r\nb\nc\rd\te\u0001f\u2028g")), U(u"a b c d e f g"));
    EXPECT_EQ(OnOneLine(U(u"plain \u00e9")), U(u"plain \u00e9"));
}

TEST(StorableTextTest, MarkUnstorableShowsWhatTheFileHolds)
{
    EXPECT_EQ(MarkUnstorable(U(u"a\u0141\U0001F600\u20acb")), U(u"a??\u20acb"));
    // Keys' control characters are left to the callers.
    EXPECT_EQ(MarkUnstorable(U(u"\b\u001b\n")), U(u"\b\u001b\n"));
}

TEST(StorableTextTest, UpperCaseOnlyWhereTheCapitalIsOneCharacterOfTheSet)
{
    EXPECT_EQ(UpperCase(U(u"ab\u00e9\u00df\u00b5\u00ff")), U(u"AB\u00c9\u00df\u00b5\u0178"));
}

TEST(StorableTextTest, MemoInputKeepsTabsAndLineBreaksAndMarksTheRest)
{
    EXPECT_EQ(MemoInput(U(u"a\u0001b\tc\nd\u4e2d")), U(u"a b\tc\nd?"));
}

struct Line {
    QString text;
    int start;
    int nextStart;
};

struct LinesCase {
    const char *name;
    std::vector<Line> lines;
    int length; // of the document
    std::size_t maxBytes;
    std::string text;
    int end;
};

TEST(StoredLinesTest, BuildsTheMemosTextAndWhereItEnds)
{
    const QString long300(300, u'a');
    const QString pairs = QString(U(u"\U0001F600")).repeated(300);
    const std::vector<LinesCase> cases = {
        {"no line", {}, 0, 255, "", 0},
        {"two lines", {{"abc", 0, 4}, {"de", 4, 6}}, 6, 255, "abc\r\nde\r\n", 6},
        {"a line separator ends a wrapped line", {{U(u"ab\u2028"), 0, 3}, {"c", 3, 4}}, 4, 255, "ab\r\nc\r\n", 4},
        {"a tab stays, a control character is a space", {{U(u"a\tb\u0001"), 0, 4}}, 4, 255, "a\tb \r\n", 4},
        // U+0085 is a control character and "é" byte 0xE9 of the file's
        // set; the euro sign is its byte 0x80, and "Ā" is not in it.
        {"a control past ASCII is a space, a letter its byte", {{U(u"a\u0085\u00e9"), 0, 4}}, 4, 255,
         "a \xe9\r\n", 4},
        {"letters past Latin-1 in the file's bytes", {{U(u"\u20ac\u0100"), 0, 3}}, 3, 255, "\x80?\r\n", 3},
        {"a line break past ASCII within a line is a space", {{U(u"x\u2029y"), 0, 4}}, 4, 255, "x y\r\n", 4},
        {"one line cut at 255", {{long300, 0, 300}}, 300, 255, std::string(255, 'a'), 255},
        {"the CR LF fills the last two bytes", {{QString(253, u'x'), 0, 254}, {"y", 254, 255}}, 255, 255,
         std::string(253, 'x') + "\r\n", 254},
        {"only the CR fits: the line end counts as kept", {{QString(254, u'x'), 0, 255}, {"y", 255, 256}}, 256, 255,
         std::string(254, 'x') + "\r", 255},
        // The first character left out is the long line's 256th, though "c" is kept.
        {"a long line keeps 255 characters in a longer text", {{"ab", 0, 3}, {long300, 3, 303}, {"c", 303, 304}},
         304, 1000, "ab\r\n" + std::string(255, 'a') + "\r\nc\r\n", 258},
        {"characters outside the 16-bit range", {{pairs, 0, 600}}, 600, 255, std::string(255, '?'), 510},
    };
    for (const LinesCase &c : cases) {
        SCOPED_TRACE(c.name);
        StoredLines lines(c.maxBytes);
        for (const Line &line : c.lines) {
            if (lines.Full())
                break;
            lines.Add(QStringView(line.text).left(lines.UnitsWanted()), line.start, line.nextStart);
        }
        const StoredMemo stored = lines.Finish(c.length);
        EXPECT_EQ(stored.text, c.text);
        EXPECT_EQ(stored.end, c.end);
    }
}

TEST(StoredLinesTest, IsFullOnceTheSheetKeepsNoMore)
{
    StoredLines lines(6);
    EXPECT_FALSE(lines.Full());
    lines.Add(u"abcd", 0, 5);
    EXPECT_TRUE(lines.Full());
    EXPECT_TRUE(StoredLines(0).Full());
}

} // namespace
} // namespace kelto
