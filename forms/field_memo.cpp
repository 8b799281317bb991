#include "field_memo.h"

#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPaintEvent>
#include <QRegion>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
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
// block: where the next line starts, past the block's end if need be.
int NextLineStart(const QTextBlock &block, int i)
{
    const QTextLayout &layout = *block.layout();
    if (i + 1 < layout.lineCount())
        return block.position() + layout.lineAt(i + 1).textStart();
    return block.next().isValid() ? block.next().position() : block.position() + block.length() - 1;
}

// What assistive technology is told of a memo while some of its text is
// dimmed.
QString DimmedDescription()
{
    return QStringLiteral("The dimmed text will not be saved: the application keeps the first 255 characters"
                          " of this field, each line end counting as two.");
}

} // namespace

StoredMemo ReadMemo(const QPlainTextEdit &memo, std::size_t maxBytes)
{
    QTextDocument &document = *memo.document();
    QAbstractTextDocumentLayout &documentLayout = *document.documentLayout();

    StoredLines lines(maxBytes);
    // Only the blocks that reach into the first maxBytes bytes are read or
    // laid out; each line adds at least its CR LF, so that is a few at most.
    for (QTextBlock block = document.begin(); block.isValid() && !lines.Full(); block = block.next()) {
        QTextLayout &layout = *block.layout();
        if (layout.lineCount() == 0)
            documentLayout.blockBoundingRect(block); // lays the block out at the memo's width
        const bool lastBlock = !block.next().isValid();
        for (int i = 0; i < layout.lineCount() && !lines.Full(); ++i) {
            const QTextLine line = layout.lineAt(i);
            // The caret's line after a final line break is no line of the text.
            if (lastBlock && i == layout.lineCount() - 1 && line.textLength() == 0)
                break;
            const int start = block.position() + line.textStart();
            const int length = std::min(line.textLength(), lines.UnitsWanted());
            const QString shown = block.length() <= ShortBlock ? block.text().mid(line.textStart(), length)
                                                               : TextAt(document, start, length);
            lines.Add(shown, start, NextLineStart(block, i));
        }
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

} // namespace kelto
