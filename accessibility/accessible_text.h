#pragma once

// The pieces of a field's text that assistive technology asks for by
// offset: the character, word, sentence, paragraph or line at an offset, the
// one before it and the one after it. Worked out from the text alone (and,
// for lines, where the field's lines begin), in one pass over the text, so
// that no question about any offset can keep the program busy.

#include <QAccessible>
#include <QStringView>

#include <span>

namespace kelto::accessible_text {

// A piece of the text, from start up to, not including, end; both -1 when
// there is no such piece.
struct Span {
    int start = -1;
    int end = -1;
    friend bool operator==(const Span &, const Span &) = default;
};

// The pieces, each from where one begins up to where the next begins:
// - CharBoundary: one character, a surrogate pair being one; at the end of
//   the text the empty piece there.
// - WordBoundary: a word and the spaces after it ("Night Owl": "Night " and
//   "Owl"); spaces before the first word are a piece of their own.
// - SentenceBoundary: a sentence and the spaces after it; a sentence ends
//   with ".", "!" or "?" followed by a space, or with its paragraph.
// - ParagraphBoundary: a paragraph with its line break.
// - LineBoundary: a line as the field shows it, from one of lineStarts to
//   the next; lineStarts holds 0 and is sorted. A single-line field passes
//   {0}.
// - NoBoundary: the whole text.
// A text that ends with a line break has an empty last paragraph, line and
// sentence. At the end of the text (offset == text's length) the piece is
// the last one, the one that ends there; in an empty text it is the empty
// piece at 0. An offset outside the text has no piece.
Span ItemAt(QStringView text, int offset, QAccessible::TextBoundaryType type, std::span<const int> lineStarts);

// The piece just before, or just after, the one at the offset; none at the
// text's start, or end.
Span ItemBefore(QStringView text, int offset, QAccessible::TextBoundaryType type, std::span<const int> lineStarts);
Span ItemAfter(QStringView text, int offset, QAccessible::TextBoundaryType type, std::span<const int> lineStarts);

} // namespace kelto::accessible_text
