#include "field_text.h"

#include "charset.h"
#include "sheet.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QValidator>

#include <algorithm>

namespace kelto {

namespace {

// The longest line of a memo that the sheet takes, and the longest field text.
constexpr std::size_t MaxLineLength = ShortText::MaxLength;

std::u16string_view Utf16(QStringView text)
{
    return {text.utf16(), static_cast<std::size_t>(text.size())};
}

bool IsControl(QChar c)
{
    // Printable ASCII, nearly all that is ever typed, without a look-up.
    if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
        return false;
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Keeps the edit's text on one line (and in upper case) whichever way it
// changes: typed, pasted, dropped or set by the program. Qt's edit lets its
// validator rewrite the text before anyone sees the change.
class OneLineValidator : public QValidator {
public:
    OneLineValidator(bool upperCase, QObject *parent)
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
        QString mended = OnOneLine(text);
        return upperCase_ ? mended.toUpper() : mended;
    }

    bool upperCase_;
};

// A memo that has never been shown has not been told its size yet, so Qt has
// not wrapped its lines at its width. Give it the size it will show with, as
// Qt itself would on the first showing; a memo that has been shown is left
// alone.
void SettleSize(const QPlainTextEdit &memo)
{
    auto &settled = const_cast<QPlainTextEdit &>(memo);
    settled.ensurePolished();
    // The memo places its text area on its own resize; the text area's
    // resize is what makes the memo wrap its lines at the new width.
    for (QWidget *widget : {static_cast<QWidget *>(&settled), settled.viewport()}) {
        if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
            widget->setAttribute(Qt::WA_PendingResizeEvent, false);
            QResizeEvent resize(widget->size(), QSize());
            QCoreApplication::sendEvent(widget, &resize);
        }
    }
}

// A block this short is read whole; a longer one only in the part needed.
constexpr int ShortBlock = 1024;

// Up to `length` characters of the memo's text from `position` on, read
// without copying the rest of the block they stand in.
QString TextAt(const QTextDocument &document, int position, int length)
{
    QTextCursor cursor(const_cast<QTextDocument *>(&document));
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

} // namespace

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
    return ToWindows1252(Utf16(OnOneLine(edit.text())), ShortText::MaxLength);
}

std::string MemoText(const QPlainTextEdit &memo, std::size_t maxBytes)
{
    SettleSize(memo);
    const QTextDocument &document = *memo.document();
    QAbstractTextDocumentLayout &documentLayout = *document.documentLayout();

    std::string text;
    // Only the blocks that reach into the first maxBytes bytes are read or
    // laid out; each line adds at least its CR LF, so that is a few at most.
    for (QTextBlock block = document.begin(); block.isValid() && text.size() < maxBytes; block = block.next()) {
        QTextLayout &layout = *block.layout();
        if (layout.lineCount() == 0)
            documentLayout.blockBoundingRect(block); // lays the block out at the memo's width
        const bool lastBlock = !block.next().isValid();
        for (int i = 0; i < layout.lineCount() && text.size() < maxBytes; ++i) {
            const QTextLine line = layout.lineAt(i);
            // The caret's line after a final line break is no line of the text.
            if (lastBlock && i == layout.lineCount() - 1 && line.textLength() == 0)
                break;
            const std::size_t room = std::min(MaxLineLength, maxBytes - text.size());
            // Twice the room: a character outside the 16-bit range takes two
            // units and gives one byte.
            const int length = std::min(line.textLength(), static_cast<int>(2 * room) + 1);
            const QString shown = MemoLine(block.length() <= ShortBlock
                                               ? block.text().mid(line.textStart(), length)
                                               : TextAt(document, block.position() + line.textStart(), length));
            text += ToWindows1252(Utf16(shown), room);
            text += CrLf;
        }
    }
    if (text.size() > maxBytes)
        text.resize(maxBytes);
    return text;
}

QPlainTextEdit *NewMemo(QWidget *parent)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    memo->setTabChangesFocus(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return memo;
}

void KeepOnOneLine(QLineEdit &edit, bool upperCase)
{
    edit.setValidator(new OneLineValidator(upperCase, &edit));
}

} // namespace kelto
