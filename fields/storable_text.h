#pragma once

// What a field's text may hold once it reaches the application sheet: the
// file's 8-bit character set, at most 255 bytes, single-line texts without
// any line break or other control character, and a memo's lines each ended
// by CR LF. These are rules on texts alone, without widgets: the fields
// (field_memo.h, storable_edit.h) apply them as the user types.

#include "short_text.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <string>

namespace kelto {

// A text of a window as the sheet stores it: its first maxBytes characters in
// Windows-1252, "?" for a character that set cannot hold (a surrogate pair
// is one character). Nothing else is changed: a line break stays.
std::string SheetText(QStringView text, std::size_t maxBytes = ShortText::MaxLength);

// The text with every control character (a line break, a tab, ...) replaced
// by a space; a CR LF pair becomes one space.
QString OnOneLine(const QString &text);

// The text with "?" for each character that the file's set cannot hold, as
// the file will hold it; a surrogate pair is one character. A control
// character stays as it is: Qt acts on a key's (Backspace, Escape), and the
// callers turn the others into what the file holds for them.
QString MarkUnstorable(const QString &text);

// Each letter in upper case where its capital is one character of the
// file's set: "é" gives "É", but "ß" (whose capital is "SS") and "µ"
// (whose capital is the Greek "Μ") stay.
QString UpperCase(QString text);

// Text going into a memo as the file will hold it: a control character
// other than a tab or a line break becomes a space, as it does in the file,
// and a character outside the file's set a "?".
QString MemoInput(QString text);

// What the sheet stores of a memo, and where that ends in the memo.
struct StoredMemo {
    // The memo's lines in order as the memo shows them (a line wrapped at
    // the memo's width counts as two), each followed by CR LF, an empty last
    // line not counted, each line at most 255 characters, the whole at most
    // maxBytes bytes: a memo holding the lines "abc" and "de" gives
    // "abc\r\nde\r\n", one holding a lone line break gives "\r\n", an empty
    // memo "".
    std::string text;
    // The position in the memo's document of the first character that the
    // text leaves out; the document's length when it leaves out none. A line
    // end counts as kept when its CR is: for "ab", "cd" cut after "ab\r" it
    // is the position of "c".
    int end = 0;
};

// Builds a StoredMemo from the memo's lines, given one at a time in order
// until Full(), so that a long memo is read only as far as the sheet keeps
// it. For the lines "abc" (at 0) and "de" (at 4) of a 6-character document,
// Add("abc", 0, 4), Add("de", 4, 6), Finish(6) gives {"abc\r\nde\r\n", 6}.
class StoredLines {
public:
    explicit StoredLines(std::size_t maxBytes = ShortText::MaxLength);

    // Whether the text is as long as the sheet keeps: no line adds to it.
    bool Full() const { return full_; }

    // How many UTF-16 units of the next line are enough to fill what is
    // left; a caller may give Add no more of a longer line.
    int UnitsWanted() const;

    // Adds a line as the memo shows it: its text (a line separator that
    // ends it is not part of it; a tab stays, any other control character
    // becomes a space), the position in the document where it starts, and
    // where the line after it starts.
    void Add(QStringView line, int start, int nextStart);

    // The text built, for a document of `length` characters.
    StoredMemo Finish(int length);

private:
    std::size_t Room() const;

    std::size_t maxBytes_;
    std::string text_;
    int firstLeftOut_ = -1;
    bool full_;
};

} // namespace kelto
