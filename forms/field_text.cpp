#include "field_text.h"

#include "charset.h"
#include "sheet.h"

#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPaintEvent>
#include <QRegion>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QValidator>
#include <QWheelEvent>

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

// The text with "?" for each character that the file's set cannot hold, as
// the file will hold it; a surrogate pair is one character. A control
// character stays as it is: Qt acts on a key's (Backspace, Escape), and the
// callers turn the others into what the file holds for them.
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

// Each letter in upper case where its capital is one character of the
// file's set: "é" gives "É", but "ß" (whose capital is "SS") and "µ"
// (whose capital is the Greek "Μ") stay.
QString UpperCase(QString text)
{
    for (QChar &c : text) {
        const char32_t upper = QChar::toUpper(char32_t(c.unicode()));
        if (upper <= 0xFFFF && InWindows1252(static_cast<char16_t>(upper)))
            c = QChar(static_cast<char16_t>(upper));
    }
    return text;
}

// Text going into a memo as the file will hold it: a control character
// other than a tab or a line break becomes a space, as it does in the file.
QString MemoInput(QString text)
{
    for (QChar &c : text) {
        if (IsControl(c) && c != u'\t' && !IsLineBreak(c))
            c = u' ';
    }
    return MarkUnstorable(text);
}

// Keeps the edit's text as the file holds it whichever way it changes:
// typed, pasted, dropped or set by the program. Qt's edit lets its
// validator rewrite the text before anyone sees the change.
class StorableValidator : public QValidator {
public:
    StorableValidator(bool upperCase, QObject *parent)
        : QValidator(parent)
        , upperCase_(upperCase)
    {
    }

    State validate(QString &input, int &pos) const override
    {
        // The parts before and after the caret are mended apart, so that the
        // caret stays behind what was typed or pasted.
        const qsizetype caret = std::clamp<qsizetype>(pos, 0, input.size());
        QString before = Mend(input.left(caret));
        QString after = Mend(input.mid(caret));
        pos = static_cast<int>(before.size());
        input = before + after;
        return Acceptable;
    }

private:
    QString Mend(const QString &text) const
    {
        QString mended = MarkUnstorable(OnOneLine(text));
        return upperCase_ ? UpperCase(mended) : mended;
    }

    bool upperCase_;
};

// A block this short is read whole; a longer one only in the part needed.
constexpr int ShortBlock = 1024;

// Up to `length` characters of the memo's text from `position` on, read
// without copying the rest of the block they stand in.
QString TextAt(QTextDocument &document, int position, int length)
{
    QTextCursor cursor(&document);
    cursor.setPosition(position);
    cursor.setPosition(position + length, QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

// A line of a memo as the sheet keeps it: a line break that ends it is not
// part of it, and a tab stays a tab; any other control character becomes a
// space.
QString MemoLine(QString line)
{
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

// The position in the document of the first character after line i of the
// block: where the next line starts, past the block's end if need be.
int NextLineStart(const QTextBlock &block, int i)
{
    const QTextLayout &layout = *block.layout();
    if (i + 1 < layout.lineCount())
        return block.position() + layout.lineAt(i + 1).textStart();
    return block.next().isValid() ? block.next().position() : block.position() + block.length() - 1;
}

std::u16string_view Utf16(QStringView text)
{
    return {text.utf16(), static_cast<std::size_t>(text.size())};
}

// What assistive technology is told of a memo while some of its text is
// dimmed.
QString DimmedDescription()
{
    return QStringLiteral("The dimmed text will not be saved: the application keeps the first 255 characters"
                          " of this field, each line end counting as two.");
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

std::string EditText(const QLineEdit &edit)
{
    return SheetText(OnOneLine(edit.text()));
}

StoredMemo ReadMemo(const QPlainTextEdit &memo, std::size_t maxBytes)
{
    QTextDocument &document = *memo.document();
    QAbstractTextDocumentLayout &documentLayout = *document.documentLayout();

    StoredMemo stored;
    std::string &text = stored.text;
    int firstLeftOut = -1;
    bool full = maxBytes == 0;
    // Only the blocks that reach into the first maxBytes bytes are read or
    // laid out; each line adds at least its CR LF, so that is a few at most.
    for (QTextBlock block = document.begin(); block.isValid() && !full; block = block.next()) {
        QTextLayout &layout = *block.layout();
        if (layout.lineCount() == 0)
            documentLayout.blockBoundingRect(block); // lays the block out at the memo's width
        const bool lastBlock = !block.next().isValid();
        for (int i = 0; i < layout.lineCount() && !full; ++i) {
            const QTextLine line = layout.lineAt(i);
            // The caret's line after a final line break is no line of the text.
            if (lastBlock && i == layout.lineCount() - 1 && line.textLength() == 0)
                break;
            const std::size_t left = maxBytes - text.size();
            const std::size_t room = std::min(MaxLineLength, left);
            // Twice the room: a character outside the 16-bit range takes two
            // units and gives one byte.
            const int start = block.position() + line.textStart();
            const int length = std::min(line.textLength(), static_cast<int>(2 * room) + 1);
            const QString shown = MemoLine(block.length() <= ShortBlock ? block.text().mid(line.textStart(), length)
                                                                        : TextAt(document, start, length));
            const std::string bytes = SheetText(shown, room);
            text += bytes;
            const qsizetype kept = UnitsOf(shown, bytes.size());
            if (kept < shown.size() && firstLeftOut < 0)
                firstLeftOut = start + static_cast<int>(kept);
            if (bytes.size() == left) {
                // Not even the CR of the line's end fits.
                if (firstLeftOut < 0)
                    firstLeftOut = start + static_cast<int>(shown.size());
                full = true;
                break;
            }
            text += CrLf;
            full = text.size() >= maxBytes;
            if (full && firstLeftOut < 0)
                firstLeftOut = NextLineStart(block, i);
        }
    }
    if (text.size() > maxBytes)
        text.resize(maxBytes);
    const int length = document.characterCount() - 1;
    stored.end = firstLeftOut < 0 ? length : std::min(firstLeftOut, length);
    return stored;
}

std::string MemoText(const QPlainTextEdit &memo, std::size_t maxBytes)
{
    return ReadMemo(memo, maxBytes).text;
}

FieldMemo::FieldMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The document tells where it changed before the memo says that its
    // text did, and lays the change out in between.
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int) { beyondCut_ = BeyondCut(position); });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // A change past the cut's paragraph, such as typing at the end of a
        // long text, changes neither the lines before it nor where they wrap.
        if (!std::exchange(beyondCut_, false))
            Reread();
        emit StoredTextChanged();
    });
}

void FieldMemo::keyPressEvent(QKeyEvent *event)
{
    // Keys such as Backspace and Escape come with a control character as
    // their text, which Qt acts on; only a character to be typed is mended.
    const QString typed = MarkUnstorable(event->text());
    if (typed == event->text()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent mended(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                     event->nativeVirtualKey(), event->nativeModifiers(), typed, event->isAutoRepeat(),
                     event->count(), event->device());
    QPlainTextEdit::keyPressEvent(&mended);
    event->setAccepted(mended.isAccepted());
}

void FieldMemo::inputMethodEvent(QInputMethodEvent *event)
{
    const QString committed = MemoInput(event->commitString());
    if (committed == event->commitString()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent mended(event->preeditString(), event->attributes());
    mended.setCommitString(committed, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&mended);
    event->setAccepted(mended.isAccepted());
}

void FieldMemo::insertFromMimeData(const QMimeData *source)
{
    // A paste or a drop: the memo takes only plain text.
    QMimeData mended;
    if (source != nullptr && source->hasText())
        mended.setText(MemoInput(source->text()));
    QPlainTextEdit::insertFromMimeData(&mended);
}

void FieldMemo::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    Relaid();
}

void FieldMemo::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        Relaid();
}

void FieldMemo::wheelEvent(QWheelEvent *event)
{
    // Ctrl and the wheel zoom the memo's text, which wraps it anew.
    QPlainTextEdit::wheelEvent(event);
    if (event->modifiers() & Qt::ControlModifier)
        Relaid();
}

void FieldMemo::Reread()
{
    stored_ = ReadMemo(*this);
    ShowCut();
}

// The memo's lines may have been laid out anew; so may what the sheet
// stores of them.
void FieldMemo::Relaid()
{
    const std::string before = stored_.text;
    Reread();
    if (stored_.text != before)
        emit StoredTextChanged();
}

// Whether a change of the document from `position` on leaves the
// paragraph holding the cut as it was: it starts in a later paragraph, so
// that it neither joins the cut's paragraph to the next nor touches its
// text. Called once the document has changed, when the cut has been moved
// along by the change; nothing cut, nothing is known.
bool FieldMemo::BeyondCut(int position) const
{
    if (cut_.isNull())
        return false;
    const QTextBlock block = document()->findBlock(cut_.position());
    return block.isValid() && position >= block.position() + block.length();
}

int FieldMemo::DimmedFrom() const
{
    return stored_.end < document()->characterCount() - 1 ? stored_.end : -1;
}

// The dimmed text is the text drawn under a veil of the memo's background
// at half strength: cheaper to draw than the text twice, as a format over
// it would be, and painted only where the memo is painted anyway. The caret
// in the dimmed text is dimmed too.
void FieldMemo::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    const QRect veiled = VeiledFrom(DimmedFrom());
    if (veiled.isEmpty())
        return;
    const QRect view = viewport()->rect();
    QRegion region(veiled.left(), veiled.top(), view.right() + 1 - veiled.left(), veiled.height());
    region += QRect(0, veiled.bottom() + 1, view.width(), std::max(0, view.bottom() - veiled.bottom()));
    QPainter painter(viewport());
    QColor veil = palette().color(QPalette::Base);
    veil.setAlpha(128);
    for (const QRect &part : region & event->region())
        painter.fillRect(part, veil);
}

// Where, in the memo's viewport, the text from `position` on begins: the
// rest of its line from there; an empty rectangle when it lies below what
// the memo shows, the whole viewport when above it. Worked out from the
// block's lines, without the caret's font metrics that cursorRect() needs.
QRect FieldMemo::VeiledFrom(int position) const
{
    if (position < 0)
        return {};
    const QTextBlock block = document()->findBlock(position);
    if (block.blockNumber() < firstVisibleBlock().blockNumber())
        return viewport()->rect();
    const QRectF place = blockBoundingGeometry(block).translated(contentOffset());
    if (place.top() >= viewport()->height())
        return {};
    const QTextLayout &layout = *block.layout();
    const int offset = position - block.position();
    QTextLine line = layout.lineForTextPosition(offset);
    if (!line.isValid())
        line = layout.lineAt(layout.lineCount() - 1);
    if (!line.isValid())
        return {};
    const QRectF at(place.left() + line.cursorToX(offset), place.top() + line.y(), 1, line.height());
    return at.toAlignedRect();
}

void FieldMemo::ShowCut()
{
    const int from = DimmedFrom();
    // The cut's character as it stood before this change; where it or the
    // new one stands the veil changes. Qt repaints what the change itself
    // moved.
    const bool wasDimmed = !cut_.isNull();
    if (wasDimmed != (from >= 0)) {
        viewport()->update();
    } else if (wasDimmed && cut_.position() != from) {
        const QRect band = VeiledFrom(cut_.position()) | VeiledFrom(from);
        viewport()->update(QRect(0, band.top(), viewport()->width(), band.height()));
    }
    if (from < 0) {
        cut_ = QTextCursor();
    } else if (!wasDimmed || cut_.position() != from) {
        cut_ = QTextCursor(document());
        cut_.setPosition(from);
    }
    const bool dimmed = from >= 0;
    if (dimmed != !accessibleDescription().isEmpty())
        setAccessibleDescription(dimmed ? DimmedDescription() : QString());
}

void KeepStorable(QLineEdit &edit, bool upperCase)
{
    edit.setValidator(new StorableValidator(upperCase, &edit));
    // One character is one byte in the file.
    edit.setMaxLength(std::min(edit.maxLength(), static_cast<int>(ShortText::MaxLength)));
}

} // namespace kelto
