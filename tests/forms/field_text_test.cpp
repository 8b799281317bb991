// How the texts of memos and single-line edits reach the sheet: the memo's
// lines as shown, the 255-byte cut and its dimmed tail, one-line edits,
// Windows-1252 and the "?" that a character outside it shows as.

#include "field_memo.h"
#include "storable_edit.h"
#include "user_input.h"
#include "window_layer.h"
#include "window_test.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>

using kelto::test::Bytes;
using kelto::test::Paste;
using kelto::test::Type;
using kelto::test::TypeOrPaste;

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
        memo_ = new kelto::FieldMemo(window_.get());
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

    void memoDimsFromWhereTheFileStops_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<int>("dimmedFrom"); // -1: nothing dimmed
        QTest::newRow("exactly 255") << QStringLiteral("abc\n").repeated(51) << -1;
        QTest::newRow("exactly 255, no last line break") << QStringLiteral("abc\n").repeated(50) + "abcde" << -1;
        // 28 lines of "abcdefg" and their line ends are 252 bytes; "abc" of
        // the 29th makes 255, so its "d" is the first character left out.
        QTest::newRow("cut inside a line") << QStringLiteral("abcdefg\n").repeated(40) << 28 * 8 + 3;
        // 63 lines of "ab" are 252 bytes, "ab" and the CR of the 64th 255:
        // the 65th line is the first left out.
        QTest::newRow("cut between CR and LF") << QStringLiteral("ab\n").repeated(70) << 64 * 3;
        QTest::newRow("cut after CR LF") << QStringLiteral("abc\n").repeated(51) + QStringLiteral("z") << 51 * 4;
        // 50 lines of "abc" and "abcde" are 255 bytes without the last line end.
        QTest::newRow("cut before CR") << QStringLiteral("abc\n").repeated(50) + QStringLiteral("abcde\nz") << 50 * 4 + 5;
    }

    // The memo's text from the first character that the file leaves out to
    // its end is drawn dimmed, and nothing before it.
    void memoDimsFromWhereTheFileStops()
    {
        QFETCH(QString, pasted);
        QFETCH(int, dimmedFrom);
        Paste(memo_, pasted);
        QCOMPARE(memo_->DimmedFrom(), dimmedFrom);
        if (dimmedFrom < 0)
            QCOMPARE(memo_->accessibleDescription(), QString());
        else
            QVERIFY(memo_->accessibleDescription().contains(QLatin1String("will not be saved")));
    }

    void memoDimsWrappedLines_data()
    {
        QTest::addColumn<bool>("betweenCrAndLf");
        QTest::newRow("cut inside a wrapped line") << false;
        QTest::newRow("cut between CR and LF of a wrapped line") << true;
    }

    // A paragraph of one long word, wrapped at the memo's width: each of its
    // lines is as many letters as the memo's width takes, and costs that
    // many bytes and two more. The dimmed text begins after the letters that
    // the file keeps.
    void memoDimsWrappedLines()
    {
        QFETCH(bool, betweenCrAndLf);
        Paste(memo_, QString(600, u'x'));
        const int perLine = memo_->document()->firstBlock().layout()->lineAt(0).textLength();
        QVERIFY(perLine > 5 && perLine < 100);

        // For a cut between CR and LF, k wrapped lines and their line ends
        // but the last LF, after a few short lines that take up the rest of
        // the 255 bytes (a short line is its letters and CR LF).
        QString before;
        int wholeLines = 0;
        if (betweenCrAndLf) {
            wholeLines = 256 / (perLine + 2);
            int rest = 256 - wholeLines * (perLine + 2);
            if (rest == 1) {
                --wholeLines;
                rest += perLine + 2;
            }
            if (rest > perLine + 1) {
                before += u'\n';
                rest -= 2;
            }
            if (rest > 0)
                before += QString(rest - 2, u'x') + u'\n';
            memo_->clear();
            Paste(memo_, before + QString(600, u'x'));
        }

        const QByteArray stored = Bytes(memo_->StoredText());
        QCOMPARE(stored.size(), 255);
        if (betweenCrAndLf) {
            QVERIFY2(stored.endsWith("\r\n" + QByteArray(perLine, 'x') + "\r"), stored.right(20).constData());
            QCOMPARE(memo_->DimmedFrom(), before.size() + wholeLines * perLine);
        } else {
            QCOMPARE(memo_->DimmedFrom(), stored.count('x'));
            // Where the dimmed text begins, in lines as the memo shows them.
            const int from = memo_->DimmedFrom();
            const QString where = QStringLiteral("line %1, character %2").arg(from / perLine + 1).arg(from % perLine + 1);
            QVERIFY2(memo_->accessibleDescription().contains(where),
                     qPrintable(memo_->accessibleDescription() + " lacks " + where));
        }
    }

    void memoShowsWhatTheFileHolds_data()
    {
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("bytes");
        const QString lodz = QStringLiteral("\u0141\u00f3d\u017a");
        QTest::newRow("typed outside the set") << false << lodz << QStringLiteral("?\u00f3d?") << QByteArray("?\xf3" "d?");
        QTest::newRow("pasted outside the set") << true << lodz << QStringLiteral("?\u00f3d?") << QByteArray("?\xf3" "d?");
        QTest::newRow("typed beyond 16 bits") << false << QStringLiteral("\U0001F600") << QStringLiteral("?") << QByteArray("?");
        QTest::newRow("pasted in the set") << true << QStringLiteral("\u00e9\u20ac\u00fc\u00df") << QStringLiteral("\u00e9\u20ac\u00fc\u00df")
                                           << QByteArray("\xe9\x80\xfc\xdf");
        QTest::newRow("pasted lines") << true << QStringLiteral("\u0141\n\u0141") << QStringLiteral("?\n?")
                                      << QByteArray("?\r\n?");
        QTest::newRow("pasted controls") << true << QStringLiteral("a\x01\tb\u0085\u200f") << QStringLiteral("a \tb ?")
                                         << QByteArray("a \tb ?");
    }

    // What is typed or pasted into a memo shows as the file holds it, with
    // the caret after it.
    void memoShowsWhatTheFileHolds()
    {
        QFETCH(bool, pasted);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        QFETCH(QByteArray, bytes);
        Type(memo_, QStringLiteral("[]"));
        QTest::keyClick(memo_, Qt::Key_Left);
        TypeOrPaste(memo_, input, pasted);
        QCOMPARE(memo_->toPlainText(), u'[' + shown + u']');
        QCOMPARE(memo_->textCursor().position(), 1 + shown.size());
        QCOMPARE(Bytes(memo_->StoredText()), "[" + bytes + "]\r\n");
    }

    // Keys whose text is a control character still do what they do.
    void memoKeysStillWork()
    {
        Type(memo_, QStringLiteral("ab\u0141"));
        QTest::keyClick(memo_, Qt::Key_Backspace);
        QTest::keyClick(memo_, Qt::Key_Escape);
        QTest::keyClick(memo_, Qt::Key_Return);
        Type(memo_, QStringLiteral("c"));
        QCOMPARE(memo_->toPlainText(), QStringLiteral("ab\nc"));
    }

    void memoEditsAroundTheCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("dimmedFrom"); // -1: nothing dimmed
        // 50 lines of "abc" are 250 bytes; "ab cd" of the next paragraph
        // makes 255, so its "e" (at 205) is the first character left out.
        // The paragraph after it is one word wider than the memo.
        const QString text = QStringLiteral("abc\n").repeated(50) + QStringLiteral("ab cdef\n") + QString(200, u'x');
        const QByteArray lines = QByteArray("abc\r\n").repeated(50);
        QTest::newRow("typed in the paragraph after the cut's")
            << text << int(text.size()) << int(Qt::Key_Y) << QByteArray(lines + "ab cd") << 205;
        QTest::newRow("typed in the cut's paragraph, before the cut")
            << text << 200 << int(Qt::Key_Y) << QByteArray(lines + "yab c") << 205;
        QTest::newRow("typed in the first paragraph")
            << text << 0 << int(Qt::Key_Y) << QByteArray("yabc\r\n" + QByteArray("abc\r\n").repeated(49) + "ab c")
            << 205;
        // "cdef" joined to the long word goes down to the next line: the
        // cut's line is "ab " and its line end, 255 bytes in all.
        QTest::newRow("the cut's paragraph joined to the next")
            << text << 207 << int(Qt::Key_Delete) << QByteArray(lines + "ab \r\n") << 203;
        QTest::newRow("nothing cut") << QStringLiteral("ab\ncd") << 5 << int(Qt::Key_Y)
                                     << QByteArray("ab\r\ncdy\r\n") << -1;
    }

    // Whatever part of the memo an edit touches, what it stores and what it
    // dims are those of its new text.
    void memoEditsAroundTheCut()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, key);
        QFETCH(QByteArray, stored);
        QFETCH(int, dimmedFrom);
        Paste(memo_, text);
        QTextCursor cursor = memo_->textCursor();
        cursor.setPosition(caret);
        memo_->setTextCursor(cursor);
        QSignalSpy changes(memo_, &kelto::FieldMemo::StoredTextChanged);
        QTest::keyClick(memo_, static_cast<Qt::Key>(key));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(Bytes(memo_->StoredText()), stored);
        QCOMPARE(memo_->DimmedFrom(), dimmedFrom);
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

    // A memo given its text before it was ever shown has no width yet; once
    // it is shown, what it stores follows the lines it shows.
    void memoFirstShownStoresItsLines()
    {
        QWidget hidden;
        hidden.setFont(kelto::window::SystemFont());
        auto *memo = new kelto::FieldMemo(&hidden);
        memo->setGeometry(0, 0, 225, 89);
        memo->setPlainText(QStringLiteral("words enough to fill more than one line of the memo, and some more"));
        QSignalSpy changes(memo, &kelto::FieldMemo::StoredTextChanged);
        hidden.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hidden));

        const int shownLines = memo->document()->firstBlock().layout()->lineCount();
        QVERIFY(shownLines >= 2);
        QCOMPARE(LinesOf(Bytes(memo->StoredText())).size(), shownLines);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(Bytes(memo->StoredText()), Bytes(kelto::MemoText(*memo)));
    }

    void memoLineLongerThan255Characters()
    {
        auto *memo = new kelto::FieldMemo(window_.get());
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
        kelto::KeepStorable(*edit_, upperCase);
        Type(edit_, QStringLiteral("[]"));
        QTest::keyClick(edit_, Qt::Key_Left);
        Paste(edit_, pasted);
        const QString inside = u'[' + shown + u']';
        QCOMPARE(edit_->text(), inside);
        // The caret stays behind what was pasted.
        QCOMPARE(edit_->cursorPosition(), 1 + shown.size());
        QCOMPARE(Bytes(kelto::EditText(*edit_)), inside.toLatin1());
    }

    void editShowsWhatTheFileHolds_data()
    {
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<bool>("upperCase");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("bytes");
        const QString lodz = QStringLiteral("\u0141\u00f3d\u017a");
        QTest::newRow("typed outside the set") << false << false << lodz << QStringLiteral("?\u00f3d?") << QByteArray("?\xf3" "d?");
        QTest::newRow("pasted outside the set") << true << false << lodz << QStringLiteral("?\u00f3d?") << QByteArray("?\xf3" "d?");
        QTest::newRow("typed beyond 16 bits") << false << false << QStringLiteral("a\U0001F600") << QStringLiteral("a?")
                                              << QByteArray("a?");
        QTest::newRow("pasted lone surrogate") << true << false << QStringLiteral("a") + QChar(0xD800)
                                               << QStringLiteral("a?") << QByteArray("a?");
        QTest::newRow("pasted C1 control") << true << false << QStringLiteral("a\u0080b") << QStringLiteral("a b")
                                           << QByteArray("a b");
        QTest::newRow("upper case outside the set") << true << true << QStringLiteral("\u0142x") << QStringLiteral("?X")
                                                    << QByteArray("?X");
        QTest::newRow("upper case sharp s stays") << false << true << QStringLiteral("stra\u00dfe")
                                                  << QStringLiteral("STRA\u00dfE") << QByteArray("STRA\xdf" "E");
        QTest::newRow("upper case micro sign stays") << false << true << QStringLiteral("\u00b5m")
                                                     << QStringLiteral("\u00b5M") << QByteArray("\xb5M");
        QTest::newRow("upper case capitals from 0x80 up") << true << true << QStringLiteral("\u0161\u0153\u017e\u00ff")
                                                          << QStringLiteral("\u0160\u0152\u017d\u0178")
                                                          << QByteArray("\x8a\x8c\x8e\x9f");
        QTest::newRow("300 pasted") << true << false << QString(300, u'q') << QString(255, u'q') << QByteArray(255, 'q');
    }

    void editShowsWhatTheFileHolds()
    {
        QFETCH(bool, pasted);
        QFETCH(bool, upperCase);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        QFETCH(QByteArray, bytes);
        kelto::KeepStorable(*edit_, upperCase);
        edit_->setFocus();
        TypeOrPaste(edit_, input, pasted);
        QCOMPARE(edit_->text(), shown);
        QCOMPARE(edit_->cursorPosition(), shown.size());
        QCOMPARE(Bytes(kelto::EditText(*edit_)), bytes);
    }

    // An edit's own smaller limit stays; a larger one comes down to 255.
    void editLimits()
    {
        edit_->setMaxLength(2);
        kelto::KeepStorable(*edit_);
        QCOMPARE(edit_->maxLength(), 2);
        QLineEdit other;
        other.setMaxLength(1000);
        kelto::KeepStorable(other);
        QCOMPARE(other.maxLength(), 255);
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
    kelto::FieldMemo *memo_ = nullptr;
    QLineEdit *edit_ = nullptr;
};

KELTO_WINDOW_TEST_MAIN(FieldTextTest)
#include "field_text_test.moc"
