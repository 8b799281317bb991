// How the texts of memos and single-line edits reach the sheet: the memo's
// lines as shown, the 255-byte cut, one-line edits, Windows-1252.

#include "field_text.h"
#include "user_input.h"
#include "window_layer.h"
#include "window_test.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>

using kelto::test::Bytes;
using kelto::test::Paste;
using kelto::test::Type;

namespace {

// The memo's lines, read back from its text for the sheet.
QStringList LinesOf(const QByteArray &text)
{
    QStringList lines = QString::fromLatin1(text).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class FieldTextTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        window_ = std::make_unique<QWidget>();
        window_->setFont(kelto::window::SystemFont());
        window_->resize(300, 200);
        memo_ = kelto::NewMemo(window_.get());
        memo_->setGeometry(10, 10, 225, 89);
        edit_ = new QLineEdit(window_.get());
        edit_->setGeometry(10, 120, 225, 24);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        memo_->setFocus();
    }

    void cleanup() { window_.reset(); }

    void memoLines_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("empty memo") << QString() << QByteArray();
        QTest::newRow("one line") << QStringLiteral("abc") << QByteArray("abc\r\n");
        QTest::newRow("two lines") << QStringLiteral("abc\nde") << QByteArray("abc\r\nde\r\n");
        QTest::newRow("empty last line not counted") << QStringLiteral("abc\n") << QByteArray("abc\r\n");
        QTest::newRow("lone line break") << QStringLiteral("\n") << QByteArray("\r\n");
        QTest::newRow("two line breaks") << QStringLiteral("\n\n") << QByteArray("\r\n\r\n");
        QTest::newRow("empty line inside") << QStringLiteral("a\n\nb") << QByteArray("a\r\n\r\nb\r\n");
        QTest::newRow("spaces kept") << QStringLiteral(" a  b ") << QByteArray(" a  b \r\n");
    }

    void memoLines()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, expected);
        Type(memo_, typed);
        QCOMPARE(memo_->toPlainText(), typed);
        QCOMPARE(Bytes(kelto::MemoText(*memo_)), expected);
    }

    void memoWrapsAtItsWidth_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("words") << QStringLiteral(
            "Our board has run since the winter of ninety-one and carries every art pack we can find");
        QTest::newRow("one long word") << QString(90, u'x');
        QTest::newRow("wrapped line then a short one")
            << QStringLiteral("words enough to fill more than one line of the memo\nend");
    }

    // A wrapped line counts as two: each line fits the memo's width and the
    // next piece of text would not have fitted on it.
    void memoWrapsAtItsWidth()
    {
        QFETCH(QString, typed);
        Type(memo_, typed);
        const QStringList lines = LinesOf(Bytes(kelto::MemoText(*memo_, 100000)));

        QVERIFY2(lines.size() >= 2, qPrintable(lines.join(u'|')));
        QCOMPARE(lines.join(QString()), QString(typed).remove(u'\n'));
        const QFontMetricsF metrics(memo_->font());
        const qreal width = memo_->viewport()->width() - 2 * memo_->document()->documentMargin();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QVERIFY2(metrics.horizontalAdvance(lines[i].trimmed()) <= width, qPrintable(lines[i]));
            const bool endsParagraph = typed.contains(lines[i] + u'\n') || i + 1 == lines.size();
            if (endsParagraph)
                continue;
            // The next word, or the next letter of a word longer than a line.
            const QString next = lines[i + 1].section(u' ', 0, 0, QString::SectionIncludeTrailingSep);
            const QString more = lines[i].endsWith(u' ') ? next.trimmed() : next.left(1);
            QVERIFY2(metrics.horizontalAdvance(lines[i] + more) > width, qPrintable(lines[i] + u'|' + more));
        }
    }

    void memoCutAt255Bytes_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("exactly 255") << QStringLiteral("abc\n").repeated(51) << QByteArray("abc\r\n").repeated(51);
        QTest::newRow("cut inside a line")
            << QStringLiteral("abcdefg\n").repeated(40) << QByteArray("abcdefg\r\n").repeated(28) + "abc";
        QTest::newRow("cut between CR and LF")
            << QStringLiteral("ab\n").repeated(70) << QByteArray("ab\r\n").repeated(63) + "ab\r";
        QTest::newRow("cut after CR LF, next line dropped")
            << QStringLiteral("abc\n").repeated(51) + QStringLiteral("z") << QByteArray("abc\r\n").repeated(51);
    }

    void memoCutAt255Bytes()
    {
        QFETCH(QString, pasted);
        QFETCH(QByteArray, expected);
        Paste(memo_, pasted);
        QCOMPARE(Bytes(kelto::MemoText(*memo_)), expected);
    }

    void memoPastedControlCharacters_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("tab kept") << QStringLiteral("a\tb") << QByteArray("a\tb\r\n");
        QTest::newRow("other controls become spaces") << QStringLiteral("a\x01" "b\x7f" "c") << QByteArray("a b c\r\n");
        QTest::newRow("controls next to printable ASCII") << QStringLiteral("\x1f !~\x7f\u00a0")
                                                          << QByteArray("  !~ \xa0\r\n");
        QTest::newRow("CR LF, CR and LF end lines") << QStringLiteral("a\r\nb\rc\nd") << QByteArray("a\r\nb\r\nc\r\nd\r\n");
        QTest::newRow("line separator ends a line") << QStringLiteral("a\u2028" "b") << QByteArray("a\r\nb\r\n");
    }

    // A memo's line never holds a line break of its own, whatever is pasted.
    void memoPastedControlCharacters()
    {
        QFETCH(QString, pasted);
        QFETCH(QByteArray, expected);
        Paste(memo_, pasted);
        QCOMPARE(Bytes(kelto::MemoText(*memo_)), expected);
    }

    // Reading a memo of a megabyte takes only the lines that reach into the
    // first 255 bytes: the rest is neither read nor laid out, before or
    // after the next keystroke.
    void memoMegabytePasted()
    {
        QString big;
        QByteArray expected;
        for (int i = 0; big.size() < 1024 * 1024; ++i) {
            const QString line = QStringLiteral("line %1 of the big paste").arg(i, 6, 10, QLatin1Char('0'));
            big += line + u'\n';
            if (expected.size() < 255)
                expected += line.toLatin1() + "\r\n";
        }
        expected.truncate(255);
        Paste(memo_, big);
        QCOMPARE(memo_->document()->characterCount(), big.size() + 1);

        QTextDocument &document = *memo_->document();
        const QTextBlock middle = document.findBlockByNumber(document.blockCount() / 2);
        QCOMPARE(Bytes(kelto::MemoText(*memo_)), expected);
        QCOMPARE(middle.layout()->lineCount(), 0);

        QTest::keyClick(memo_, Qt::Key_Home, Qt::ControlModifier);
        Type(memo_, QStringLiteral("x"));
        QCOMPARE(Bytes(kelto::MemoText(*memo_)), QByteArray("x" + expected.left(254)));
        QCOMPARE(middle.layout()->lineCount(), 0);
    }

    // A memo on a window not yet shown is read with the lines it will show.
    void memoNeverShownWrapsAtItsWidth()
    {
        QWidget hidden;
        hidden.setFont(kelto::window::SystemFont());
        QPlainTextEdit *memo = kelto::NewMemo(&hidden);
        memo->setGeometry(0, 0, 225, 89);
        memo->setPlainText(QStringLiteral("words enough to fill more than one line of the memo, and some more"));
        const std::string unseen = kelto::MemoText(*memo);
        hidden.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hidden));
        QVERIFY(LinesOf(Bytes(unseen)).size() >= 2);
        QCOMPARE(Bytes(unseen), Bytes(kelto::MemoText(*memo)));
    }

    void memoLineLongerThan255Characters()
    {
        QPlainTextEdit *memo = kelto::NewMemo(window_.get());
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        memo->setPlainText(QString(300, u'a') + QStringLiteral("\nb"));
        QCOMPARE(Bytes(kelto::MemoText(*memo, 1000)), QByteArray(255, 'a') + "\r\nb\r\n");
    }

    void editOnOneLine_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<bool>("upperCase");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QStringLiteral("Mivrel") << false << QStringLiteral("Mivrel");
        QTest::newRow("LF") << QStringLiteral("one\ntwo") << false << QStringLiteral("one two");
        QTest::newRow("CR LF is one space") << QStringLiteral("one\r\ntwo\r\n") << false
                                            << QStringLiteral("one two ");
        QTest::newRow("lone CR") << QStringLiteral("one\rtwo") << false << QStringLiteral("one two");
        QTest::newRow("tab and other controls") << QStringLiteral("a\tb\x01" "c\x7f" "d") << false
                                                << QStringLiteral("a b c d");
        QTest::newRow("controls next to printable ASCII") << QStringLiteral("\x1f !~\x7f") << false
                                                          << QStringLiteral("  !~ ");
        QTest::newRow("line and paragraph separators") << QStringLiteral("a\u2028b\u2029c\u0085d") << false
                                                       << QStringLiteral("a b c d");
        QTest::newRow("upper case") << QStringLiteral("ab cd\nef") << true << QStringLiteral("AB CD EF");
        QTest::newRow("upper case accented") << QStringLiteral("\u00e9t\u00e9") << true
                                             << QStringLiteral("\u00c9T\u00c9");
    }

    // What the edit shows is what the sheet gets: no line break in either.
    void editOnOneLine()
    {
        QFETCH(QString, pasted);
        QFETCH(bool, upperCase);
        QFETCH(QString, shown);
        kelto::KeepOnOneLine(*edit_, upperCase);
        Type(edit_, QStringLiteral("[]"));
        QTest::keyClick(edit_, Qt::Key_Left);
        Paste(edit_, pasted);
        const QString inside = u'[' + shown + u']';
        QCOMPARE(edit_->text(), inside);
        // The caret stays behind what was pasted.
        QCOMPARE(edit_->cursorPosition(), 1 + shown.size());
        QCOMPARE(Bytes(kelto::EditText(*edit_)), inside.toLatin1());
    }

    // An edit left as Qt makes it may hold a line break; its text for the
    // sheet still has none.
    void editTextOfAnyEditHasNoLineBreak()
    {
        edit_->setText(QStringLiteral("one\r\ntwo\nthree\tfour"));
        QCOMPARE(Bytes(kelto::EditText(*edit_)), QByteArray("one two three four"));
    }

    void editTextKeeps255Characters()
    {
        edit_->setText(QString(300, u'q'));
        QCOMPARE(Bytes(kelto::EditText(*edit_)), QByteArray(255, 'q'));
    }

    void conversion_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("e acute") << QStringLiteral("caf\u00e9") << QByteArray("caf\xe9");
        QTest::newRow("euro sign") << QStringLiteral("5\u20ac") << QByteArray("5\x80");
        QTest::newRow("outside the set") << QStringLiteral("a\u4e2db") << QByteArray("a?b");
        QTest::newRow("beyond 16 bits") << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
    }

    void conversion()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, bytes);
        Type(memo_, typed);
        QCOMPARE(Bytes(kelto::MemoText(*memo_)), bytes + "\r\n");
        edit_->setFocus();
        Type(edit_, typed);
        QCOMPARE(Bytes(kelto::EditText(*edit_)), bytes);
    }

private:
    std::unique_ptr<QWidget> window_;
    QPlainTextEdit *memo_ = nullptr;
    QLineEdit *edit_ = nullptr;
};

KELTO_WINDOW_TEST_MAIN(FieldTextTest)
#include "field_text_test.moc"
