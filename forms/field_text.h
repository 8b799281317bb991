#pragma once

// How the texts of the windows' fields reach the application sheet: in the
// file's 8-bit character set, at most 255 bytes, single-line texts without
// any line break or other control character. The fields show their texts
// as the file will hold them.

#include "short_text.h"

#include <QPlainTextEdit>
#include <QString>
#include <QTextCursor>
#include <QStringView>

#include <cstddef>
#include <string>

class QLineEdit;
class QMimeData;

namespace kelto {

// A text of a window as the sheet stores it: its first maxBytes characters in
// Windows-1252, "?" for a character that set cannot hold (a surrogate pair
// is one character). Nothing else is changed: a line break stays.
std::string SheetText(QStringView text, std::size_t maxBytes = ShortText::MaxLength);

// The text of a single-line edit as the sheet stores it: its first 255
// characters in Windows-1252, "?" for a character that set cannot hold and a
// space for a line break or another control character.
std::string EditText(const QLineEdit &edit);

// What the sheet stores of a memo, and where that ends in the memo.
struct StoredMemo {
    // The memo's lines in order as the memo shows them (a line wrapped at
    // the memo's width counts as two), each followed by CR LF, an empty last
    // line not counted, each line at most 255 characters. Only the first
    // maxBytes bytes are built, however long the memo is: a memo holding the
    // lines "abc" and "de" gives "abc\r\nde\r\n", one holding a lone line
    // break gives "\r\n", an empty memo "".
    std::string text;
    // The position in the memo's document of the first character that the
    // text leaves out; the document's length when it leaves out none. A line
    // end counts as kept when its CR is: for "ab", "cd" cut after "ab\r" it
    // is the position of "c".
    int end = 0;
};

// Reads the memo as its lines stand laid out now. A memo that has never
// been shown has not been given its width yet: its lines are its paragraphs
// until it is (see FieldMemo).
StoredMemo ReadMemo(const QPlainTextEdit &memo, std::size_t maxBytes = ShortText::MaxLength);

// The text part of ReadMemo.
std::string MemoText(const QPlainTextEdit &memo, std::size_t maxBytes = ShortText::MaxLength);

// A memo of the windows. It wraps its text at its own width (a word too long
// for a line is broken where the line ends), takes Enter as a new line and
// Tab as a move to the next control, and has no scroll bars. What is typed,
// pasted or dropped into it shows as the file will hold it: "?" for a
// character the file's set cannot hold, a space for a control character
// other than a tab or a line break. Its text past the 255 bytes that the
// file keeps is drawn dimmed, and then its accessible description says
// that this text will not be saved.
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
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Reread();
    void Relaid();
    bool BeyondCut(int position) const;
    void ShowCut();
    QRect VeiledFrom(int position) const;

    StoredMemo stored_;
    // Where the dimmed text began when it was last shown, moved along by
    // the edits since; null when nothing was dimmed.
    QTextCursor cut_;
    // Whether the change under way lies wholly in paragraphs after the one
    // holding the cut, and so leaves what the sheet stores as it was.
    bool beyondCut_ = false;
};

// Keeps a single-line edit's text as the file will hold it, whichever way it
// changes: a line break or another control character, typed or pasted,
// becomes a space, and a character that the file's set cannot hold a "?".
// The edit takes at most the 255 characters that the file keeps, or fewer
// if it has a smaller limit of its own. With upperCase every letter is
// turned into upper case as it is typed or pasted, unless its capital is
// not one character of the set ("ß" and "µ" stay as they are).
void KeepStorable(QLineEdit &edit, bool upperCase = false);

// The text with every control character (a line break, a tab, ...) replaced
// by a space; a CR LF pair becomes one space.
QString OnOneLine(const QString &text);

} // namespace kelto
