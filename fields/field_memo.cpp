#include "field_memo.h"

#include "field_keys.h"

#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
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
    // the whole sentence each time; its pieces are made as the text's own
    // characters when the program is built, copied and not converted.
    QString description;
    description.reserve(200);
    description += QStringLiteral("From line ");
    description += QString::number(line);
    description += QStringLiteral(", character ");
    description += QString::number(character);
    description += QStringLiteral(" on, the text is dimmed and will not be saved: the application keeps the first"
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
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int) {
        beyondCut_ = BeyondCut(position);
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
    // A change past the cut's paragraph leaves it where it was, and text
    // after it: the paragraph's line end at least.
    dimmedFrom_ = stored_.end < document()->characterCount() - 1 ? stored_.end : -1;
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
    return dimmedFrom_;
}

// Qt draws the text; the dimmed part of what it drew is then covered with
// the field's colour at half strength. Nothing of the text's layout depends
// on the dimming, so that a move of the cut relays out nothing and repaints
// only the stretch of the screen between its old and its new place.
void FieldMemo::paintEvent(QPaintEvent *event)
{
    // Qt draws every paragraph that meets the bounds of what is to be
    // painted: the line typed in and the cut's line some lines below are
    // drawn one by one, not with all those between.
    KeepCaretGlyphs();
    const QRegion region = event->region();
    const QRect bounds = region.boundingRect();
    qint64 area = 0;
    for (const QRect &rect : region)
        area += qint64(rect.width()) * rect.height();
    if (region.rectCount() > 1 && region.rectCount() <= 8 && 2 * area < qint64(bounds.width()) * bounds.height()) {
        for (const QRect &rect : region) {
            QPaintEvent part(rect);
            QPlainTextEdit::paintEvent(&part);
        }
    } else {
        QPlainTextEdit::paintEvent(event);
    }
    // Nothing to dim above the cut, while the memo has not been scrolled
    // since the cut was last placed.
    if (verticalScrollBar()->value() == cutScroll_
        && (cutBelow_ || (!cutShown_.isEmpty() && bounds.bottom() < cutShown_.top())))
        return;
    // Painted within what is to be painted, and no further.
    const DimmedRects dimmed = DimmedArea(bounds);
    if (dimmed.isEmpty())
        return;
    QPainter painter(viewport());
    QColor veil = palette().color(QPalette::Base);
    veil.setAlpha(128);
    for (const QRect &rect : dimmed)
        if (!rect.isEmpty())
            painter.fillRect(rect, veil);
}

// Qt itemizes and shapes a paragraph's text anew for its layout, for its
// drawing and for the caret, unless the paragraph keeps its glyphs; where
// the caret stands in dimmed text, the caret's place is also looked for to
// leave it out of the dimming (DimmedArea). The paragraph that holds the
// caret, the one typed in, keeps its glyphs while any of it is dimmed, so
// that a keystroke there shapes it once. Only that paragraph: a paragraph
// the caret has left lets its glyphs go.
void FieldMemo::KeepCaretGlyphs()
{
    const QTextBlock caret = textCursor().block();
    const int from = DimmedFrom();
    const QTextBlock wanted = caret.isValid() && from >= 0 && caret.position() + caret.length() > from ? caret : QTextBlock();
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

// The text shown from the cut on, less what is selected (drawn in the
// selection's own colours) and the caret while it is drawn, each line from
// the first of its characters that is dimmed to the end of its last.
FieldMemo::DimmedRects FieldMemo::DimmedArea(const QRect &within) const
{
    const int from = DimmedFrom();
    if (from < 0)
        return {};
    const QTextCursor caret = textCursor();
    // Nothing selected: nothing is taken out.
    const int selectedFrom = caret.hasSelection() ? caret.selectionStart() : std::numeric_limits<int>::max() / 2;
    const int selectedTo = caret.hasSelection() ? caret.selectionEnd() : std::numeric_limits<int>::max() / 2;
    DimmedRects area;
    const auto add = [&](const QTextLine &line, QPointF at, int start, int end) {
        if (start >= end)
            return;
        // Where a whole line is dimmed, its ends are known without placing
        // its glyphs.
        const qreal left = start == line.textStart() ? line.x() : line.cursorToX(start);
        const qreal right = end == line.textStart() + line.textLength() ? line.x() + line.naturalTextWidth()
                                                                         : line.cursorToX(end);
        const int top = qRound(at.y() + line.y());
        area.append(QRect(QPoint(qRound(at.x() + std::min(left, right)), top),
                      QPoint(qRound(at.x() + std::max(left, right)) - 1, top + qRound(line.height()) - 1)));
    };
    // The caret, while it is drawn, in the text's colour.
    const int caretAt = getPaintContext().cursorPosition;
    QPointF offset = contentOffset();
    const qreal bottom = std::min<qreal>(viewport()->height(), within.bottom());
    QTextBlock block = firstVisibleBlock();
    for (int position = block.position(); block.isValid() && offset.y() <= bottom; block = block.next()) {
        const qreal height = blockBoundingRect(block).height();
        const int length = block.length();
        if (block.isVisible() && position + length > from && offset.y() + height >= within.top()) {
            const QTextLayout &layout = *block.layout();
            const QPointF at = offset + layout.position();
            for (int i = 0; i < layout.lineCount(); ++i) {
                const QTextLine line = layout.lineAt(i);
                const qreal top = at.y() + line.y();
                if (top > within.bottom() || top + line.height() < within.top())
                    continue;
                const int start = std::max(from - position, line.textStart());
                const int end = line.textStart() + line.textLength();
                const qsizetype lineFrom = area.size();
                // Up to the selection and on from it.
                add(line, at, start, std::min(end, selectedFrom - position));
                add(line, at, std::max(start, selectedTo - position), end);
                const int caret = caretAt - position;
                if (area.size() == lineFrom || caret < start || caret < line.textStart() || caret > end || caret >= length)
                    continue;
                // The line's dimmed stretches less the caret.
                const QRect drawn = QRectF(at.x() + line.cursorToX(caret), top, cursorWidth(), line.height()).toRect();
                for (qsizetype k = area.size() - 1; k >= lineFrom; --k) {
                    const QRect stretch = area[k];
                    if (!stretch.intersects(drawn))
                        continue;
                    area[k] = QRect(QPoint(stretch.left(), stretch.top()), QPoint(drawn.left() - 1, stretch.bottom()));
                    area.append(QRect(QPoint(drawn.right() + 1, stretch.top()), stretch.bottomRight()));
                }
            }
        }
        offset.ry() += height;
        position += length;
    }
    return area;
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

// The line of the screen on which the dimmed text begins, across the
// memo; empty when that is out of sight. Where in the line it begins is not
// looked for: that would shape the line's text.
QRect FieldMemo::CutLine(const QTextBlock &block, int paragraphStart, int from, bool &below) const
{
    below = false;
    const QTextLine line = block.layout()->lineForTextPosition(from - paragraphStart);
    if (!line.isValid())
        return {};
    // Its paragraph's top, found as Qt's own painting finds it.
    qreal paragraph = contentOffset().y();
    const qreal bottom = viewport()->height();
    QTextBlock shown = firstVisibleBlock();
    for (; shown.isValid() && shown != block && paragraph <= bottom; shown = shown.next())
        paragraph += blockBoundingRect(shown).height();
    if (shown != block) {
        below = shown.isValid();
        return {};
    }
    const int top = qRound(paragraph + block.layout()->position().y() + line.y());
    below = top >= viewport()->height();
    return QRect(0, top, viewport()->width(), qRound(line.height())) & viewport()->rect();
}

void FieldMemo::ShowCut()
{
    const int from = DimmedFrom();
    // Qt repaints what the change itself moved; where the cut moved, the
    // stretch between its old place and its new one is repainted here.
    const bool scrolled = verticalScrollBar()->value() != cutScroll_;
    // Where the cut's paragraph starts: an edit before it moves it, and the
    // cut within it, while the cut may stay where it was in the document.
    const QTextBlock cutBlock = from >= 0 ? document()->findBlock(from) : QTextBlock();
    const int paragraph = from >= 0 ? cutBlock.position() : -1;
    bool below = false;
    const QRect shown = from >= 0 && isVisible() ? CutLine(cutBlock, paragraph, from, below) : QRect();
    if (scrolled || shown.isEmpty() != cutShown_.isEmpty()) {
        viewport()->update();
    } else if (!shown.isEmpty() && (shown != cutShown_ || from != cutFrom_ || paragraph != cutParagraph_)) {
        // The one line, or from the one line to the other.
        const int top = std::min(shown.top(), cutShown_.top());
        const int bottom = std::max(shown.bottom(), cutShown_.bottom());
        viewport()->update(QRect(0, top, viewport()->width(), bottom - top + 1));
    }
    cutShown_ = shown;
    cutBelow_ = below;
    cutFrom_ = from;
    cutParagraph_ = paragraph;
    cutScroll_ = verticalScrollBar()->value();
    // The cut's paragraph, by a cursor at its start: a cursor set inside a
    // paragraph works out where it stands on the screen, a cursor made at a
    // paragraph's start does not.
    cut_ = from >= 0 ? QTextCursor(cutBlock) : QTextCursor();
    // Told anew only when it changes: each new description is spoken.
    const QString description = from >= 0 ? DimmedDescription(*document(), from) : QString();
    if (description != accessibleDescription())
        setAccessibleDescription(description);
}

} // namespace kelto
