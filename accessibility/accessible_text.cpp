/*
 * Cuts a text into pieces and finds the one at, before or after an offset. Each public call has
 * Starts list where the pieces begin, then the inner ItemAt turns an offset into the span between
 * two neighbouring starts. ItemBefore and ItemAfter look up a second offset in the same list, so
 * the text is scanned once per call, and nothing is kept between calls.
 */
#include "accessible_text.h"

#include <algorithm>
#include <vector>

namespace kelto::accessible_text {

namespace {

bool IsParagraphBreak(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c == u'\r')
        return i + 1 >= text.size() || text[i + 1] != u'\n'; // CR LF breaks once, at its LF
    return c == u'\n' || c == QChar::ParagraphSeparator;
}

// Wider than IsParagraphBreak: it also takes a line separator, and the CR of a CR LF pair, so
// skipping spaces after a sentence stops at either.
bool IsLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

bool IsSentenceEnd(QChar c)
{
    return c == u'.' || c == u'!' || c == u'?';
}

// Where the pieces of the kind begin, sorted, 0 first. The text's length is
// among them where an empty piece stands at the end.
std::vector<int> Starts(QStringView text, QAccessible::TextBoundaryType type, std::span<const int> lineStarts)
{
    const int length = static_cast<int>(text.size());
    std::vector<int> starts{0};
    switch (type) {
    case QAccessible::CharBoundary:
        for (int i = 0; i < length; ++i) {
            // 0 is listed already; a low surrogate without its high one still begins a piece.
            if (i > 0 && !(text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()))
                starts.push_back(i);
        }
        if (length > 0)
            starts.push_back(length);
        break;
    case QAccessible::WordBoundary:
        for (int i = 1; i < length; ++i) {
            if (!text[i].isSpace() && text[i - 1].isSpace())
                starts.push_back(i);
        }
        break;
    case QAccessible::SentenceBoundary:
        for (int i = 0; i < length; ++i) {
            if (IsParagraphBreak(text, i)) {
                starts.push_back(i + 1);
            } else if (IsSentenceEnd(text[i]) && i + 1 < length && text[i + 1].isSpace()
                       && !IsLineBreak(text[i + 1])) {
                // In "Hi. Yes" the dot is at 2 and next stops at 4, giving 0-4 and 4-7. Spaces
                // that run into a line break or the text's end stay with the sentence before them.
                int next = i + 1;
                while (next < length && text[next].isSpace() && !IsLineBreak(text[next]))
                    ++next;
                if (next < length && !IsLineBreak(text[next]))
                    starts.push_back(next);
            }
        }
        break;
    case QAccessible::ParagraphBoundary:
        for (int i = 0; i < length; ++i) {
            if (IsParagraphBreak(text, i))
                starts.push_back(i + 1);
        }
        break;
    case QAccessible::LineBoundary:
        for (int start : lineStarts) {
            if (start > 0 && start <= length)
                starts.push_back(start);
        }
        break;
    case QAccessible::NoBoundary:
        break;
    }
    // The search in ItemAt needs the list sorted.
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

Span ItemAt(QStringView text, int offset, const std::vector<int> &starts)
{
    const int length = static_cast<int>(text.size());
    if (offset < 0 || offset > length)
        return {};
    // From the last start at or before the offset to the next start: at the
    // end of the text, the piece that ends there, or the empty one that
    // starts there.
    const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
    // The list holds 0 and the offset is not negative, so there is an entry before `after`. Words
    // of "Night Owl" start at 0 and 6: offset 7 gives 6-9.
    return {*(after - 1), after == starts.end() ? length : *after};
}

} // namespace

Span ItemAt(QStringView text, int offset, QAccessible::TextBoundaryType type, std::span<const int> lineStarts)
{
    return ItemAt(text, offset, Starts(text, type, lineStarts));
}

Span ItemBefore(QStringView text, int offset, QAccessible::TextBoundaryType type, std::span<const int> lineStarts)
{
    const std::vector<int> starts = Starts(text, type, lineStarts);
    const Span at = ItemAt(text, offset, starts);
    // Covers both the first piece and the -1 of an offset outside the text.
    if (at.start <= 0)
        return {};
    return ItemAt(text, at.start - 1, starts);
}

Span ItemAfter(QStringView text, int offset, QAccessible::TextBoundaryType type, std::span<const int> lineStarts)
{
    const std::vector<int> starts = Starts(text, type, lineStarts);
    const Span at = ItemAt(text, offset, starts);
    if (at.start < 0 || at.end == at.start)
        return {};
    const Span next = ItemAt(text, at.end, starts);
    // Where no piece starts at the text's end, the lookup there gives the last piece again: after
    // "Owl" (6-9), offset 9 yields start 6, not 9, so there is none.
    return next.start == at.end ? next : Span{};
}

} // namespace kelto::accessible_text
