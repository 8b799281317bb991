#pragma once

// The memo of the windows, which shows its text as the file will hold it
// (storable_text.h), its tail past what the file keeps dimmed.

#include "short_text.h"
#include "storable_text.h"

#include <QColor>
#include <QMargins>
#include <QPlainTextEdit>
#include <QRect>
#include <QRegion>
#include <QTextBlock>
#include <QTextCursor>
#include <QVarLengthArray>

#include <cstddef>
#include <string>

namespace kelto {

// Reads the memo as its lines stand laid out now. A memo that has never
// been shown has not been given its width yet: its lines are its paragraphs
// until it is (see FieldMemo). Only the lines that reach into the first
// maxBytes bytes are read, however long the memo is.
StoredMemo ReadMemo(const QPlainTextEdit &memo, std::size_t maxBytes = ShortText::MaxLength);

// The text part of ReadMemo.
std::string MemoText(const QPlainTextEdit &memo, std::size_t maxBytes = ShortText::MaxLength);

// A memo of the windows. It wraps its text at its own width (a word too long
// for a line is broken where the line ends), takes Enter as a new line and
// Tab as a move to the next control, and has no scroll bars. What is typed,
// pasted or dropped into it shows as the file will hold it: "?" for a
// character the file's set cannot hold, a space for a control character
// other than a tab or a line break; a key held with Alt types nothing
// (field_keys.h). Its text past the 255 bytes that the
// file keeps is drawn dimmed, and then its accessible description says
// where the dimmed text begins (the line as the memo shows it, and the
// character in it) and that it will not be saved.
class FieldMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit FieldMemo(QWidget *parent = nullptr);

    // The memo's text as the sheet stores it (ReadMemo), as of its last
    // change.
    const std::string &StoredText() const { return stored_.text; }

    // The position in the memo's document from which its text is drawn
    // dimmed, to its end; -1 when the file keeps the whole text.
    int DimmedFrom() const;

    // Room between the memo's border and its text area, filled with the
    // memo's background.
    void SetTextMargins(const QMargins &margins) { setViewportMargins(margins); }
    QMargins TextMargins() const { return viewportMargins(); }

signals:
    // The text the sheet stores may have changed: it comes with every change
    // of the memo's text, and when its lines are laid out anew (its first
    // showing gives it its width) so that they hold other texts.
    void StoredTextChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Reread();
    void Relaid();
    bool BeyondCut(int position) const;
    void ShowCut();
    QRect CutLine(const QTextBlock &block, int paragraphStart, int from, bool &below) const;
    // The stretches of the screen, within the bounds, to be dimmed.
    using DimmedRects = QVarLengthArray<QRect, 16>;
    DimmedRects DimmedArea(const QRect &within) const;
    void KeepCaretGlyphs();
    QColor DimmedColour() const;

    StoredMemo stored_;
    // DimmedFrom, as of the last reading.
    int dimmedFrom_ = -1;
    // At the start of the paragraph where the dimmed text began when it was
    // last shown, moved along by the edits since; null when nothing was
    // dimmed.
    QTextCursor cut_;
    // Where the dimmed text began when it was last shown: its line on the
    // screen, at the memo's scrolling then (empty when nothing was dimmed or
    // the cut was out of sight), its position in the document and where its
    // paragraph starts.
    QRect cutShown_;
    // Whether it was below what the memo shows.
    bool cutBelow_ = false;
    int cutFrom_ = -1;
    int cutParagraph_ = -1;
    int cutScroll_ = 0;
    // In the paragraph that keeps its glyphs (KeepCaretGlyphs); null when
    // none does.
    QTextCursor keptGlyphs_;
    // Whether the change under way lies wholly in paragraphs after the one
    // holding the cut, and so leaves what the sheet stores as it was.
    bool beyondCut_ = false;
};

} // namespace kelto
