#include "storable_text.h"

#include "charset.h"
#include "sheet.h"

#include <algorithm>
#include <utility>

namespace kelto {

namespace {

// The longest line of a memo that the sheet takes.
constexpr std::size_t MaxLineLength = ShortText::MaxLength;

bool IsControl(QChar c)
{
    // Printable ASCII, nearly all that is ever typed, without a look-up.
    if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
        return false;
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The characters that end a line of a memo, as Qt's memo takes them.
bool IsLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

bool IsPairAt(QStringView text, qsizetype i)
{
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
}

// A line of a memo as the sheet keeps it: a line break that ends it is not
// part of it, and a tab stays a tab; any other control character becomes a
// space.
QString MemoLine(QStringView text)
{
    QString line = text.toString();
    if (line.endsWith(QChar::LineSeparator))
        line.chop(1);
    for (QChar &c : line) {
        if (c != u'\t' && IsControl(c))
            c = u' ';
    }
    return line;
}

// How many UTF-16 units the first `characters` characters of the text take,
// a surrogate pair being one character as in the file.
qsizetype UnitsOf(QStringView text, std::size_t characters)
{
    qsizetype units = 0;
    for (std::size_t n = 0; n < characters && units < text.size(); ++n)
        units += IsPairAt(text, units) ? 2 : 1;
    return units;
}

std::u16string_view Utf16(QStringView text)
{
    return {text.utf16(), static_cast<std::size_t>(text.size())};
}

} // namespace

std::string SheetText(QStringView text, std::size_t maxBytes)
{
    return ToWindows1252(Utf16(text), maxBytes);
}

QString OnOneLine(const QString &text)
{
    if (std::none_of(text.begin(), text.end(), IsControl))
        return text;
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        line += IsControl(text[i]) ? QChar(u' ') : text[i];
    }
    return line;
}

QString MarkUnstorable(const QString &text)
{
    const auto stays = [](QChar c) { return InWindows1252(c.unicode()) || IsControl(c); };
    if (std::all_of(text.begin(), text.end(), stays))
        return text;
    QString marked;
    marked.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (stays(text[i])) {
            marked += text[i];
            continue;
        }
        if (IsPairAt(text, i))
            ++i;
        marked += u'?';
    }
    return marked;
}

QString UpperCase(QString text)
{
    for (QChar &c : text) {
        const char32_t upper = QChar::toUpper(char32_t(c.unicode()));
        if (upper <= 0xFFFF && InWindows1252(static_cast<char16_t>(upper)))
            c = QChar(static_cast<char16_t>(upper));
    }
    return text;
}

QString MemoInput(QString text)
{
    for (QChar &c : text) {
        if (IsControl(c) && c != u'\t' && !IsLineBreak(c))
            c = u' ';
    }
    return MarkUnstorable(text);
}

StoredLines::StoredLines(std::size_t maxBytes)
    : maxBytes_(maxBytes)
    , full_(maxBytes == 0)
{
    // Room for what is kept and the line end that may pass it, grown no
    // more while the lines are added; a text without such a bound grows.
    text_.reserve(std::min<std::size_t>(maxBytes, 4096) + 2);
}

std::size_t StoredLines::Room() const
{
    return std::min(MaxLineLength, maxBytes_ - text_.size());
}

int StoredLines::UnitsWanted() const
{
    // Twice the room: a character outside the 16-bit range takes two units
    // and gives one byte.
    return static_cast<int>(2 * Room()) + 1;
}

void StoredLines::Add(QStringView line, int start, int nextStart)
{
    if (full_)
        return;
    const std::size_t left = maxBytes_ - text_.size();
    const QStringView wanted = line.left(UnitsWanted());
    // A line of printable ASCII, nearly every line typed or pasted, is kept
    // as it stands, a byte for each character, without a copy to mend.
    const bool plain = std::all_of(wanted.begin(), wanted.end(),
                                   [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
    qsizetype shownSize = 0;
    qsizetype kept = 0;
    std::size_t added = 0;
    if (plain) {
        shownSize = wanted.size();
        added = std::min(static_cast<std::size_t>(shownSize), Room());
        kept = static_cast<qsizetype>(added);
        const std::size_t at = text_.size();
        text_.resize(at + added);
        std::transform(wanted.begin(), wanted.begin() + kept, text_.begin() + static_cast<std::ptrdiff_t>(at),
                       [](QChar c) { return static_cast<char>(c.unicode()); });
    } else {
        const QString shown = MemoLine(wanted);
        const std::string bytes = SheetText(shown, Room());
        text_ += bytes;
        shownSize = shown.size();
        added = bytes.size();
        kept = UnitsOf(shown, bytes.size());
    }
    if (kept < shownSize && firstLeftOut_ < 0)
        firstLeftOut_ = start + static_cast<int>(kept);
    if (added == left) {
        // Not even the CR of the line's end fits.
        if (firstLeftOut_ < 0)
            firstLeftOut_ = start + static_cast<int>(shownSize);
        full_ = true;
        return;
    }
    text_ += CrLf;
    full_ = text_.size() >= maxBytes_;
    if (full_ && firstLeftOut_ < 0)
        firstLeftOut_ = nextStart;
}

StoredMemo StoredLines::Finish(int length)
{
    StoredMemo stored{std::move(text_), 0};
    if (stored.text.size() > maxBytes_)
        stored.text.resize(maxBytes_);
    stored.end = firstLeftOut_ < 0 ? length : std::min(firstLeftOut_, length);
    return stored;
}

} // namespace kelto
