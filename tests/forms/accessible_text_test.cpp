// The pieces of a field's text that a screen reader asks for by offset:
// the character, word, sentence, paragraph and line at, before and after
// every offset, the end of the text and the empty text included, first
// worked out from texts alone and then asked of every field of the program
// as a screen reader asks, through its accessible text. None may keep the
// program busy: a watchdog ends the test if a question is not answered.

#include "accessible_text.h"
#include "program_fixture.h"
#include "window_test.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Type = QAccessible::TextBoundaryType;
using kelto::accessible_text::Span;

struct Piece {
    int start;
    int end;
};
using Pieces = std::vector<Piece>;

// Ends the whole test, with a message, when the questions asked while it
// lives are not all answered within a minute: a field that spins would
// otherwise hang the test run.
class Watchdog {
public:
    explicit Watchdog(const char *what)
        : thread_([this, what] {
            std::unique_lock lock(mutex_);
            if (!done_.wait_for(lock, std::chrono::minutes(1), [this] { return finished_; })) {
                std::fprintf(stderr, "FAIL: no answer within a minute: %s\n", what);
                std::abort();
            }
        })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

// What a screen reader must get at the offset, from the text's pieces in
// order: the piece that holds the offset; at the end of the text, the last
// piece (an empty piece when the text ends with one); outside the text none.
// Before and after: the pieces next to that one.
struct Expected {
    Span at, before, after;
};

Expected ExpectedAt(const Pieces &pieces, int length, int offset)
{
    Expected expected;
    if (offset < 0 || offset > length)
        return expected;
    std::size_t i = 0;
    if (offset == length) {
        i = pieces.size() - 1;
    } else {
        while (!(pieces[i].start <= offset && offset < pieces[i].end))
            ++i;
    }
    expected.at = {pieces[i].start, pieces[i].end};
    if (i > 0)
        expected.before = {pieces[i - 1].start, pieces[i - 1].end};
    if (i + 1 < pieces.size())
        expected.after = {pieces[i + 1].start, pieces[i + 1].end};
    return expected;
}

QString Describe(Span span)
{
    return QStringLiteral("[%1, %2)").arg(span.start).arg(span.end);
}

} // namespace

Q_DECLARE_METATYPE(Pieces)
Q_DECLARE_METATYPE(std::vector<int>)

class AccessibleTextTest : public QObject {
    Q_OBJECT

private slots:
    void pieces_data();
    void pieces();
    void fieldsAnswerEveryQuestion_data();
    void fieldsAnswerEveryQuestion();
    void wordAtTheEndOfHandle();
    void memoLinesAsShown();
};

void AccessibleTextTest::pieces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<std::vector<int>>("lineStarts");
    QTest::addColumn<Pieces>("pieces");
    const std::vector<int> oneLine{0};

    for (Type type : {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
                      QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary})
        QTest::addRow("empty, type %d", int(type)) << QString() << int(type) << oneLine << Pieces{{0, 0}};

    QTest::newRow("characters") << QStringLiteral("Owl") << int(QAccessible::CharBoundary) << oneLine
                                << Pieces{{0, 1}, {1, 2}, {2, 3}, {3, 3}};
    QTest::newRow("character beyond 16 bits")
        << QStringLiteral("a\U0001F600b") << int(QAccessible::CharBoundary) << oneLine
        << Pieces{{0, 1}, {1, 3}, {3, 4}, {4, 4}};
    QTest::newRow("words") << QStringLiteral("Night Owl") << int(QAccessible::WordBoundary) << oneLine
                           << Pieces{{0, 6}, {6, 9}};
    QTest::newRow("words between spaces") << QStringLiteral("  Night  Owl ") << int(QAccessible::WordBoundary)
                                          << oneLine << Pieces{{0, 2}, {2, 9}, {9, 13}};
    QTest::newRow("words over a line break") << QStringLiteral("abc\ndef") << int(QAccessible::WordBoundary)
                                             << oneLine << Pieces{{0, 4}, {4, 7}};
    QTest::newRow("one word") << QStringLiteral("me@example.org") << int(QAccessible::WordBoundary) << oneLine
                              << Pieces{{0, 14}};
    QTest::newRow("sentences") << QStringLiteral("Hi there. Next one!  Last") << int(QAccessible::SentenceBoundary)
                               << oneLine << Pieces{{0, 10}, {10, 21}, {21, 25}};
    QTest::newRow("a full stop inside a word") << QStringLiteral("v1.2 is out") << int(QAccessible::SentenceBoundary)
                                               << oneLine << Pieces{{0, 11}};
    QTest::newRow("sentences over paragraphs") << QStringLiteral("One. Two\nThree")
                                               << int(QAccessible::SentenceBoundary) << oneLine
                                               << Pieces{{0, 5}, {5, 9}, {9, 14}};
    QTest::newRow("a sentence ending its paragraph") << QStringLiteral("Stop. \nGo")
                                                     << int(QAccessible::SentenceBoundary) << oneLine
                                                     << Pieces{{0, 7}, {7, 9}};
    QTest::newRow("paragraphs") << QStringLiteral("Night Owl\nsecond line\n") << int(QAccessible::ParagraphBoundary)
                                << oneLine << Pieces{{0, 10}, {10, 22}, {22, 22}};
    QTest::newRow("paragraphs, CR LF") << QStringLiteral("ab\r\ncd") << int(QAccessible::ParagraphBoundary)
                                       << oneLine << Pieces{{0, 4}, {4, 6}};
    QTest::newRow("one line") << QStringLiteral("Night Owl") << int(QAccessible::LineBoundary) << oneLine
                              << Pieces{{0, 9}};
    QTest::newRow("wrapped lines") << QStringLiteral("Night Owl\nsecond line\n") << int(QAccessible::LineBoundary)
                                   << std::vector<int>{0, 6, 10, 17, 22}
                                   << Pieces{{0, 6}, {6, 10}, {10, 17}, {17, 22}, {22, 22}};
    QTest::newRow("whole text") << QStringLiteral("Night Owl\nsecond") << int(QAccessible::NoBoundary) << oneLine
                                << Pieces{{0, 16}};
}

// At every offset, and one either side of the text, the piece at the offset
// and its neighbours are the ones the text's pieces give.
void AccessibleTextTest::pieces()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(std::vector<int>, lineStarts);
    QFETCH(Pieces, pieces);
    const int length = static_cast<int>(text.size());
    for (int offset = -1; offset <= length + 1; ++offset) {
        const Expected expected = ExpectedAt(pieces, length, offset);
        const auto boundary = Type(type);
        const Span at = kelto::accessible_text::ItemAt(text, offset, boundary, lineStarts);
        const Span before = kelto::accessible_text::ItemBefore(text, offset, boundary, lineStarts);
        const Span after = kelto::accessible_text::ItemAfter(text, offset, boundary, lineStarts);
        const QByteArray where = "at offset " + QByteArray::number(offset);
        QVERIFY2(at == expected.at, qPrintable(where + ": " + Describe(at) + " for " + Describe(expected.at)));
        QVERIFY2(before == expected.before,
                 qPrintable(where + ", before: " + Describe(before) + " for " + Describe(expected.before)));
        QVERIFY2(after == expected.after,
                 qPrintable(where + ", after: " + Describe(after) + " for " + Describe(expected.after)));
    }
}

void AccessibleTextTest::fieldsAnswerEveryQuestion_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    const QString words = QStringLiteral("Night Owl");
    const QString lines = QStringLiteral("Night Owl flies.\nAt dawn it sleeps. \n");
    for (const char *edit : {"Edit0", "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8",
                             "Edit9"}) {
        QTest::addRow("Main_Form %s words", edit) << "Main_Form" << edit << words;
        QTest::addRow("Main_Form %s empty", edit) << "Main_Form" << edit << QString();
    }
    QTest::newRow("Main_Form Memo1 lines") << "Main_Form" << "Memo1" << lines;
    QTest::newRow("Main_Form Memo1 empty") << "Main_Form" << "Memo1" << QString();
    for (const char *edit : {"Edit6", "Edit7", "Edit8", "Edit9", "Edit10"})
        QTest::addRow("Options_Form %s words", edit) << "Options_Form" << edit << words;
    QTest::newRow("Options_Form Memo1 lines") << "Options_Form" << "Memo1" << lines;
}

// Every field of the program answers every question about its text at
// every offset, and what it answers is the text between the offsets it
// gives.
void AccessibleTextTest::fieldsAnswerEveryQuestion()
{
    QFETCH(QString, window);
    QFETCH(QString, field);
    QFETCH(QString, text);
    kelto::test::Program<> program;
    QWidget *owner = kelto::test::WindowNamed(window);
    owner->show();
    QVERIFY(QTest::qWaitForWindowExposed(owner));
    auto *control = owner->findChild<QWidget *>(field);
    QVERIFY(control);
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(text);
    else
        qobject_cast<QPlainTextEdit *>(control)->setPlainText(text);

    QAccessibleTextInterface *accessible = QAccessible::queryAccessibleInterface(control)->textInterface();
    QVERIFY(accessible);
    const int length = accessible->characterCount();
    QCOMPARE(accessible->text(0, length), qobject_cast<QLineEdit *>(control)
                                              ? qobject_cast<QLineEdit *>(control)->text()
                                              : text);
    Watchdog watchdog("a question about the text of a field");
    for (Type type : {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
                      QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary}) {
        for (int offset = -2; offset <= length + 1; ++offset) {
            using Ask = QString (QAccessibleTextInterface::*)(int, Type, int *, int *) const;
            for (Ask ask : {static_cast<Ask>(&QAccessibleTextInterface::textAtOffset),
                            static_cast<Ask>(&QAccessibleTextInterface::textBeforeOffset),
                            static_cast<Ask>(&QAccessibleTextInterface::textAfterOffset)}) {
                int start = -3;
                int end = -3;
                const QString piece = (accessible->*ask)(offset, type, &start, &end);
                const QByteArray where = "type " + QByteArray::number(type) + ", offset " + QByteArray::number(offset);
                if (start < 0) {
                    QVERIFY2(start == -1 && end == -1 && piece.isEmpty(), where.constData());
                    continue;
                }
                QVERIFY2(start <= end && end <= length, where.constData());
                QCOMPARE(piece, accessible->text(start, end));
            }
        }
    }
}

// The question that a screen reader asks at the end of a field, the word
// there, gets that word.
void AccessibleTextTest::wordAtTheEndOfHandle()
{
    kelto::test::Program<> program;
    kelto::Main_Form->show();
    kelto::Main_Form->Edit1->setText(QStringLiteral("Night Owl"));
    QAccessibleTextInterface *accessible =
        QAccessible::queryAccessibleInterface(kelto::Main_Form->Edit1)->textInterface();
    QVERIFY(accessible);
    Watchdog watchdog("the word at the end of Handle");
    int start = -3;
    int end = -3;
    QCOMPARE(accessible->textAtOffset(9, QAccessible::WordBoundary, &start, &end), QStringLiteral("Owl"));
    QCOMPARE(start, 6);
    QCOMPARE(end, 9);
    QCOMPARE(accessible->textAtOffset(9, QAccessible::SentenceBoundary, &start, &end), QStringLiteral("Night Owl"));
    QCOMPARE(accessible->textBeforeOffset(9, QAccessible::WordBoundary, &start, &end), QStringLiteral("Night "));
    QCOMPARE(accessible->textAtOffset(9, QAccessible::CharBoundary, &start, &end), QString());
    QCOMPARE(start, 9);
    QCOMPARE(accessible->textBeforeOffset(9, QAccessible::CharBoundary, &start, &end), QStringLiteral("l"));
    // -1 is the end, -2 the caret, which setText leaves at the end.
    QCOMPARE(accessible->textAtOffset(-1, QAccessible::WordBoundary, &start, &end), QStringLiteral("Owl"));
    QCOMPARE(accessible->textAtOffset(-2, QAccessible::WordBoundary, &start, &end), QStringLiteral("Owl"));
}

// A memo's lines are the lines it shows: a paragraph wrapped at its width
// is read as two lines, as the memo's text is stored.
void AccessibleTextTest::memoLinesAsShown()
{
    kelto::test::Program<> program;
    kelto::Main_Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(kelto::Main_Form));
    kelto::FieldMemo *memo = kelto::Main_Form->Memo1;
    memo->setPlainText(QStringLiteral("Words enough to fill more than one line of this memo\nnext"));
    const QTextLayout &layout = *memo->document()->firstBlock().layout();
    QVERIFY(layout.lineCount() >= 2);
    const int secondLine = layout.lineAt(1).textStart();
    QAccessibleTextInterface *accessible = QAccessible::queryAccessibleInterface(memo)->textInterface();
    int start = -3;
    int end = -3;
    accessible->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
    QCOMPARE(start, 0);
    QCOMPARE(end, secondLine);
    accessible->textAfterOffset(0, QAccessible::LineBoundary, &start, &end);
    QCOMPARE(start, secondLine);
    const QString text = memo->toPlainText();
    QCOMPARE(accessible->textAtOffset(int(text.size()), QAccessible::LineBoundary, &start, &end),
             QStringLiteral("next"));
    QCOMPARE(accessible->textAtOffset(0, QAccessible::ParagraphBoundary, &start, &end),
             text.left(text.indexOf(u'\n') + 1));
}

KELTO_WINDOW_TEST_MAIN(AccessibleTextTest)
#include "accessible_text_test.moc"
