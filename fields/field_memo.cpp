#include "field_memo.h"

#include "field_keys.h"

#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <limits>
#include <utility>

namespace kelto {

namespace {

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

// The position in the document of the first character after line i of the
// block that starts at `position`: where the next line starts, past the
// block's end if need be (the block's line separator; none after the last).
int NextLineStart(const QTextLayout &layout, int position, int blockEnd, int i)
{
    if (i + 1 < layout.lineCount())
        return position + layout.lineAt(i + 1).textStart();
    return blockEnd;
}

// The line, as the memo shows it, and the character in that line, both
// counted from 1, at the position. A paragraph not laid out yet (the memo
// not yet shown) counts as one line.
std::pair<int, int> LineAndCharacter(const QTextDocument &document, int position)
{
    const QTextBlock at = document.findBlock(position);
    int line = 1;
    for (QTextBlock block = document.begin(); block.isValid() && block != at; block = block.next())
        line += std::max(1, block.layout()->lineCount());
    const int inBlock = position - at.position();
    const QTextLine shown = at.layout()->lineForTextPosition(inBlock);
    if (!shown.isValid())
        return {line, inBlock + 1};
    return {line + shown.lineNumber(), inBlock - shown.textStart() + 1};
}

// What assistive technology is told of a memo while some of its text,
// from the position on, is dimmed: where the dimmed text begins, and why.
QString DimmedDescription(const QTextDocument &document, int position)
{
    const auto [line, character] = LineAndCharacter(document, position);
    // Put together piece by piece: it is worked out at each keystroke that
    // moves the dimmed text, and a pattern's markers would be looked for in
    // the whole sentence each time.
    QString description;
    description.reserve(200);
    description += QLatin1String("From line ");
    description += QString::number(line);
    description += QLatin1String(", character ");
    description += QString::number(character);
    description += QLatin1String(" on, the text is dimmed and will not be saved: the application keeps the first"
                                 " 255 characters of this field, each line end counting as two.");
    return description;
}

} // namespace

StoredMemo ReadMemo(const QPlainTextEdit &memo, std::size_t maxBytes)
{
    QTextDocument &document = *memo.document();
    QAbstractTextDocumentLayout &documentLayout = *document.documentLayout();

    StoredLines lines(maxBytes);
    // Only the blocks that reach into the first maxBytes bytes are read or
    // laid out; each line adds at least its CR LF, so that is a few at most.
    // Each block's position once: the document works it out afresh each
    // time it is asked.
    int position = 0;
    for (QTextBlock block = document.begin(); block.isValid() && !lines.Full(); block = block.next()) {
        QTextLayout &layout = *block.layout();
        if (layout.lineCount() == 0)
            documentLayout.blockBoundingRect(block); // lays the block out at the memo's width
        const int length = block.length();
        const bool lastBlock = !block.next().isValid();
        const int blockEnd = position + length - (lastBlock ? 1 : 0);
        // The block's text that can be kept, read once: all of a short
        // block, of a long one no more than is still wanted.
        const QString text = length <= ShortBlock
                                 ? block.text()
                                 : TextAt(document, position, std::min(length - 1, lines.UnitsWanted()));
        const int lineCount = layout.lineCount();
        for (int i = 0; i < lineCount && !lines.Full(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const int lineStart = line.textStart();
            const int lineLength = line.textLength();
            // The caret's line after a final line break is no line of the text.
            if (lastBlock && i == lineCount - 1 && lineLength == 0)
                break;
            const int read = std::max(0, int(text.size()) - lineStart);
            const int taken = std::min({lineLength, lines.UnitsWanted(), read});
            lines.Add(QStringView(text).mid(lineStart, taken), position + lineStart,
                      NextLineStart(layout, position, blockEnd, i));
        }
        position += length;
    }
    return lines.Finish(document.characterCount() - 1);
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
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int removed, int added) {
        beyondCut_ = BeyondCut(position);
        // A change across paragraphs may have made paragraphs that carry no
        // dimming yet.
        if ((removed > 0 || added > 0) && !document()->findBlock(position).contains(position + added))
            dimmedView_ = {};
    });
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
    if (TypesNoText(*event)) {
        event->ignore();
        return;
    }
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

void FieldMemo::Reread()
{
    stored_ = ReadMemo(*this);
    ShowCut();
    // The cut's new place is dimmed with the change that moved it, not at
    // the next painting (see DimShownText); a memo not shown is dimmed when
    // it is painted.
    if (isVisible())
        DimShownText(Settle::Now);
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
// text. Called once the document has changed, when the cursor at the start
// of the cut's paragraph has been moved along by the change (a change at
// or before it cannot be beyond it); nothing cut, nothing is known.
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

// The dimmed text is drawn by Qt's own text pass, in a colour halfway
// between the text's and the field's: each paragraph that is about to be
// painted carries that colour as a format from the cut on. A paragraph keeps
// its format through edits and new layouts until it is set anew, so typing
// changes nothing of it; only a paragraph whose share of the dimmed text has
// changed since it was last painted is given its format again.
void FieldMemo::paintEvent(QPaintEvent *event)
{
    DimShownText(Settle::WithNextChange);
    KeepCaretGlyphs();
    QPlainTextEdit::paintEvent(event);
}

// Qt itemizes and shapes a paragraph's text anew for its layout, for its
// drawing and for the caret, unless the paragraph keeps its glyphs; each
// itemizing of a dimmed paragraph resolves its format again. The paragraph
// that holds the caret, the one typed in, keeps its glyphs while it is
// dimmed, so that a keystroke there shapes it and resolves its format once.
// Only that paragraph: a paragraph the caret has left lets its glyphs go.
void FieldMemo::KeepCaretGlyphs()
{
    const QTextBlock caret = textCursor().block();
    const QTextBlock wanted = caret.isValid() && !caret.layout()->formats().isEmpty() ? caret : QTextBlock();
    const QTextBlock kept = keptGlyphs_.isNull() ? QTextBlock() : keptGlyphs_.block();
    if (kept == wanted && (!wanted.isValid() || wanted.layout()->cacheEnabled()))
        return;
    if (kept.isValid() && kept != wanted) {
        QTextLayout &layout = *kept.layout();
        layout.setCacheEnabled(false);
        // A paragraph lets its glyphs go at the end of a drawing; drawn here
        // clipped to nothing above its first line, it does so now rather
        // than when it is next drawn, which may be long in coming for a
        // paragraph out of sight. (Qt draws nothing, and keeps the glyphs,
        // on a painter that is not active.)
        QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&pixel);
        layout.draw(&painter, {}, {}, QRectF(layout.position() - QPointF(0, 2), QSizeF(1, 1)));
    }
    keptGlyphs_ = QTextCursor();
    if (wanted.isValid()) {
        wanted.layout()->setCacheEnabled(true);
        keptGlyphs_ = QTextCursor(wanted);
    }
}

void FieldMemo::DimShownText(Settle settle)
{
    const int from = DimmedFrom();
    // Typing that leaves the cut, its place in its paragraph, the first
    // paragraph shown and the number of paragraphs as they were changes no
    // paragraph's share: each shown one still carries its format.
    const QColor colour = DimmedColour();
    // Where the cut's paragraph starts: an edit before it moves it, and the
    // cut within it, while the cut may stay where it was in the document.
    const int cutParagraph = from >= 0 ? document()->findBlock(from).position() : -1;
    const DimmedView view{from, cutParagraph, firstVisibleBlock().blockNumber(), document()->blockCount(),
                          colour.rgb(), viewport()->height()};
    if (view == dimmedView_)
        return;
    dimmedView_ = view;
    // The paragraphs shown, found as Qt's own painting finds them.
    QPointF offset = contentOffset();
    const qreal bottom = viewport()->height();
    // The paragraphs given a format here, from the start of the first to
    // the end of the last.
    int changedFrom = -1;
    int changedTo = -1;
    for (QTextBlock block = firstVisibleBlock(); block.isValid() && offset.y() <= bottom; block = block.next()) {
        offset.ry() += blockBoundingRect(block).height();
        // Where in the paragraph the dimmed text begins; -1 for nowhere.
        const int position = block.position();
        const int start = from >= 0 && position + block.length() > from ? std::max(0, from - position) : -1;
        QTextLayout &layout = *block.layout();
        const QList<QTextLayout::FormatRange> formats = layout.formats();
        if (start < 0 ? formats.isEmpty()
                      : formats.size() == 1 && formats.front().start == start
                            && formats.front().format.foreground().color() == colour)
            continue;
        QList<QTextLayout::FormatRange> wanted;
        if (start >= 0) {
            QTextCharFormat dimmed;
            dimmed.setForeground(colour);
            // To the end of the paragraph, however long it grows.
            wanted.append({start, std::numeric_limits<int>::max() / 2, dimmed});
        }
        layout.setFormats(wanted);
        if (changedFrom < 0)
            changedFrom = position;
        changedTo = position + block.length();
    }
    // A paragraph given a format is to be laid out again, which the
    // document notes as a change to tell the layout of with the next one.
    // Told then, with an edit in another paragraph, it makes the layout lay
    // out afresh every paragraph from the one to the other and repaint all
    // it shows: typing at the start of a long text, which moves the cut
    // with each key, would do that at each key. Told now, it lays out only
    // the paragraphs given a format. Not while painting, when the layout
    // would ask to paint them once more.
    if (settle == Settle::Now && changedFrom >= 0)
        document()->markContentsDirty(changedFrom, changedTo - changedFrom);
}

// Halfway between the text's colour and the field's, as the field's colour
// laid at half strength over the text would show it.
QColor FieldMemo::DimmedColour() const
{
    const QColor text = palette().color(QPalette::Text);
    const QColor field = palette().color(QPalette::Base);
    const auto mix = [](int over, int under) { return (over * 128 + under * 127 + 127) / 255; };
    return QColor(mix(field.red(), text.red()), mix(field.green(), text.green()), mix(field.blue(), text.blue()));
}

void FieldMemo::ShowCut()
{
    const int from = DimmedFrom();
    // Qt repaints what the change itself moved; where the cut moved, the
    // paragraphs whose share of the dimmed text changed are given their
    // format anew (DimShownText), which lays them out and repaints them.
    const bool wasDimmed = !cut_.isNull();
    if (wasDimmed != (from >= 0))
        viewport()->update();
    // The cut's paragraph, by a cursor at its start: a cursor set inside a
    // paragraph works out where it stands on the screen, a cursor made at a
    // paragraph's start does not.
    cut_ = from >= 0 ? QTextCursor(document()->findBlock(from)) : QTextCursor();
    // Told anew only when it changes: each new description is spoken.
    const QString description = from >= 0 ? DimmedDescription(*document(), from) : QString();
    if (description != accessibleDescription())
        setAccessibleDescription(description);
}

} // namespace kelto
