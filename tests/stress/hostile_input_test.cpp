// Hostile texts pasted into every field and memo of the applicant form and
// the Options dialog, as a user pastes: on the clipboard, then Ctrl+V.
// Whatever the text (NUL, lone surrogates, right-to-left marks, tabs, CR
// alone, other line breaks, 1 MiB, characters outside the file's character
// set), the program stays up and goes on taking input; an edit shows its
// text on one line and stores exactly the first 255 bytes of it in the
// file's character set; a memo stores the beginning of what it shows, line
// by line, each line ended by CR LF, cut at 255 bytes only where there is
// more; no stored text holds a NUL; and the file's bytes for the field are
// its label, that value and CR LF, nothing more.

#include "Options.h"
#include "St_form.h"
#include "application_file.h"
#include "charset.h"
#include "flow.h"
#include "platform.h"
#include "sheet.h"
#include "splash.h"
#include "visible_bytes.h"
#include "window_layer.h"
#include "window_test.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>
#include <string>
#include <vector>

using namespace kelto;

namespace {

// One control that the user can paste into, and where its text lands.
struct Field {
    const char *window; // "Main_Form" or "Options_Form"
    const char *name;   // the control's object name
    bool memo;
    int entry;          // the sheet entry (applicant form) ...
    int slot;           // ... or the option slot (Options dialog), else 0
    int page;           // the Options dialog's page, else -1
    const char *label;  // what the file writes before the value
};

// The applicant form's fields by their sheet entries (the memo is entry 10,
// the Internet address 11), then the Options dialog's edits and memo by
// their slots, with the labels the file gives them.
constexpr Field Fields[] = {
    {"Main_Form", "Edit0", false, 1, 0, -1, "2 letter abv: "},
    {"Main_Form", "Edit1", false, 2, 0, -1, "Handle: "},
    {"Main_Form", "Edit2", false, 3, 0, -1, "Name: "},
    {"Main_Form", "Edit3", false, 4, 0, -1, "Address: "},
    {"Main_Form", "Edit4", false, 5, 0, -1, "City: "},
    {"Main_Form", "Edit5", false, 6, 0, -1, "State: "},
    {"Main_Form", "Edit6", false, 7, 0, -1, "Zip: "},
    {"Main_Form", "Edit7", false, 8, 0, -1, "Voice Phone: "},
    {"Main_Form", "Edit8", false, 9, 0, -1, "Data Phone: "},
    {"Main_Form", "Memo1", true, 10, 0, -1, "Why R U Special: \r\n"},
    {"Main_Form", "Edit9", false, 11, 0, -1, "I-Net Address: "},
    {"Options_Form", "Edit6", false, 0, 19, 4, "bbs name: "},
    {"Options_Form", "Edit7", false, 0, 20, 4, "bbs number: "},
    {"Options_Form", "Edit9", false, 0, 21, 4, "years op: "},
    {"Options_Form", "Edit8", false, 0, 22, 4, "bbs theme: "},
    {"Options_Form", "Edit10", false, 0, 23, 4, "sysop handle: "},
    {"Options_Form", "Memo1", true, 0, 24, 5, "Info for pic: \r\n"},
};

QString Visible(const std::string &bytes)
{
    return QString::fromStdString(test::Visible(bytes));
}

std::string FileCharset(const QString &text, std::size_t maxBytes = std::string::npos)
{
    return ToWindows1252(std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()),
                                             static_cast<std::size_t>(text.size())),
                         maxBytes);
}

// What is wrong with a stored text's line breaks or NULs, or an empty text
// when nothing is.
QString Fault(const std::string &text, bool memo)
{
    if (text.find('\0') != std::string::npos)
        return QStringLiteral("a NUL in \"%1\"").arg(Visible(text));
    if (!memo && text.find_first_of("\r\n") != std::string::npos)
        return QStringLiteral("a line break in the single-line \"%1\"").arg(Visible(text));
    if (memo) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A CR may end a memo cut at 255 bytes, between its CR and LF.
            const bool cutAfterCr = i + 1 == text.size() && text.size() == 255;
            const bool badCr = text[i] == '\r' && (i + 1 < text.size() ? text[i + 1] != '\n' : !cutAfterCr);
            const bool badLf = text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
            if (badCr || badLf)
                return QStringLiteral("a lone %1 in \"%2\"").arg(badCr ? "CR" : "LF", Visible(text));
        }
        // Every line ends in CR LF, but for the last one of a memo cut at
        // 255 bytes.
        if (!text.empty() && text.size() < 255 && !text.ends_with("\r\n"))
            return QStringLiteral("a last line without CR LF in \"%1\"").arg(Visible(text));
    }
    return {};
}

// What the edit's stored value must be: the first 255 bytes of the text it
// shows, in the file's character set.
QString EditFault(const QLineEdit &edit, const std::string &stored)
{
    const std::string expected = FileCharset(edit.text(), 255);
    if (stored != expected)
        return QStringLiteral("stored \"%1\", the edit shows \"%2\"").arg(Visible(stored), Visible(expected));
    return {};
}

// What the memo's stored value must be: its text, line after line, each
// line followed by CR LF. A line wrapped at the memo's width counts as two,
// so the line breaks are checked by Fault() and here only the characters
// between them: with its line ends taken out, the value is the beginning of
// the memo's text in the file's character set (its paragraphs run
// together, a line separator left out, a control character other than a
// tab shown as a space), the whole of it unless the value is cut at 255
// bytes; and it has at least one line for each paragraph that it reaches.
QString MemoFault(const QPlainTextEdit &memo, const std::string &stored)
{
    QString shown;
    int paragraphs = 0;
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
        QString text = block.text();
        text.remove(QChar::LineSeparator);
        for (QChar &c : text) {
            if (c != u'\t' && (c.category() == QChar::Other_Control || c == QChar::ParagraphSeparator))
                c = u' ';
        }
        // The caret's empty line after a final line break is no line.
        if (!(text.isEmpty() && !block.next().isValid() && block.previous().isValid()))
            ++paragraphs;
        shown += text;
        if (FileCharset(shown, 256).size() > 255)
            break;
    }
    if (memo.document()->isEmpty())
        paragraphs = 0;

    std::string characters;
    int lines = 0;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '\r' && (i + 1 == stored.size() || stored[i + 1] == '\n')) {
            ++lines;
            ++i;
            continue;
        }
        characters += stored[i];
    }
    const std::string all = FileCharset(shown);
    if (all.compare(0, characters.size(), characters) != 0 || characters.size() > all.size())
        return QStringLiteral("stored \"%1\", not the beginning of \"%2\"")
            .arg(Visible(stored), Visible(all.substr(0, 300)));
    if (stored.size() < 255 && characters != all)
        return QStringLiteral("stored only \"%1\" of \"%2\"").arg(Visible(stored), Visible(all.substr(0, 300)));
    if (stored.size() < 255 && lines < paragraphs)
        return QStringLiteral("%1 lines stored of %2 paragraphs: \"%3\"").arg(lines).arg(paragraphs).arg(Visible(stored));
    return {};
}

// 1 MiB of lines that mix everything hostile.
QString Megabyte()
{
    const QString line = QStringLiteral("line \u202Eevil\u202C\tx\u00e9\u20ac\u4e2d\U0001F600\r\n");
    QString text;
    while (text.size() < 1024 * 1024)
        text += line;
    return text;
}

} // namespace

class HostileInputTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        windows_ = std::make_unique<Windows>(application_, SystemPlatform());
        window::Show(App_Form);
        SplashClicked();
        QVERIFY(QTest::qWaitForWindowExposed(Main_Form));
    }

    void cleanupTestCase() { windows_.reset(); }

    void pasted_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");

        const QString nul = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b") + QChar(u'\0');
        const struct {
            const char *name;
            QString text;
        } texts[] = {
            {"NUL", nul},
            {"lone high surrogate", QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y")},
            {"lone low surrogate", QChar(0xDC00) + QStringLiteral("y")},
            {"high surrogate at the end", QStringLiteral("x") + QChar(0xDBFF)},
            {"right-to-left marks", QStringLiteral("\u200Fabc\u202Edef\u202C\u2067g\u2069")},
            {"tabs", QStringLiteral("\ta\t\tb\t")},
            {"CR alone", QStringLiteral("one\rtwo\r")},
            {"LF alone", QStringLiteral("one\ntwo\n")},
            {"CR LF", QStringLiteral("one\r\ntwo\r\n")},
            {"other line breaks", QStringLiteral("a\u2028b\u2029c\u0085d\x0B" "e\x0C" "f")},
            {"controls", QStringLiteral("\x01\x1B[31m\x7F\u0080\u009F")},
            {"outside Windows-1252", QStringLiteral("\u4e2d\u6587 \u2603 \U0001F600 \u03A9 \uFFFD \uFEFF")},
            {"255 bytes and one", QString(256, u'w')},
            {"1 MiB", Megabyte()},
        };
        for (const Field &field : Fields)
            for (const auto &text : texts)
                QTest::addRow("%s.%s %s", field.window, field.name, text.name)
                    << QStringLiteral("%1.%2").arg(field.window, field.name) << text.text;
    }

    void pasted()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        const Field place = FieldNamed(field);
        QWidget *control = Open(place);
        QVERIFY(control);

        Empty(control);
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);

        // The field's own text is on one line.
        if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            const QString shown = edit->text();
            for (const QChar c : {QChar(u'\r'), QChar(u'\n'), QChar(0x2028), QChar(0x2029), QChar(0x85)})
                QVERIFY2(!shown.contains(c), qPrintable("the edit shows a line break: " + shown.left(80)));
        }
        // This field's value is what the field shows, every other text of
        // the sheet and the slots is whole.
        const std::string stored = Stored(place);
        QVERIFY2(Fault(stored, place.memo).isEmpty(), qPrintable(Fault(stored, place.memo)));
        const QString fault = place.memo ? MemoFault(*qobject_cast<QPlainTextEdit *>(control), stored)
                                         : EditFault(*qobject_cast<QLineEdit *>(control), stored);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        CheckEverything();

        // The Options dialog's OK copies the texts into the sheet.
        if (place.slot != 0) {
            QTest::mouseClick(Options_Form->OKBtn, Qt::LeftButton);
            QVERIFY(!Options_Form->isVisible());
            CheckEverything();
        }
        // The file holds the field's label and that value, and nothing more.
        CheckFile(place, stored);
        if (place.slot != 0)
            control = Open(place);

        // The field still takes what is typed.
        Empty(control);
        QTest::keyClicks(control, "OK");
        QCOMPARE(QByteArray::fromStdString(Stored(place)), QByteArray(place.memo ? "OK\r\n" : "OK"));
        Empty(control);
        QCOMPARE(QByteArray::fromStdString(Stored(place)), QByteArray());
        if (place.slot != 0)
            QTest::mouseClick(Options_Form->OKBtn, Qt::LeftButton);
    }

private:
    static Field FieldNamed(const QString &name)
    {
        for (const Field &field : Fields)
            if (QStringLiteral("%1.%2").arg(field.window, field.name) == name)
                return field;
        qFatal("no field %s", qPrintable(name));
    }

    // Shows the field's window (and page) and gives the field the keyboard.
    QWidget *Open(const Field &field)
    {
        QWidget *window = Main_Form;
        if (field.slot != 0) {
            OptionsRequested();
            if (!QTest::qWaitForWindowExposed(Options_Form))
                return nullptr;
            window = Options_Form;
            QTabBar *tabs = Options_Form->TabSet;
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(field.page).center());
            if (Options_Form->Notebook->currentIndex() != field.page)
                return nullptr;
        }
        auto *control = window->findChild<QWidget *>(QString::fromLatin1(field.name));
        if (control == nullptr || !control->isVisible())
            return nullptr;
        QApplication::setActiveWindow(window);
        control->setFocus(Qt::MouseFocusReason);
        return control;
    }

    static void Empty(QWidget *control)
    {
        QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(control, Qt::Key_Delete);
    }

    std::string Stored(const Field &field) const
    {
        return field.slot != 0 ? application_.Slot(field.slot).Mark.str() : application_.Sheet(field.entry).Value.str();
    }

    // No entry or slot holds a NUL; the single-line ones hold no line break,
    // the memos' ones no CR or LF but in CR LF.
    void CheckEverything() const
    {
        for (int k = 1; k <= SheetEntryCount; ++k) {
            const SheetEntry &entry = application_.Sheet(k);
            // The memo is entry 10; an option's entry holds the Options
            // dialog's memo under the label of its request.
            const bool memoLike = k == 10 || (k >= FirstOptionEntry && entry.Label.str() == "Info for pic: \r\n");
            QVERIFY2(Fault(entry.Value.str(), memoLike).isEmpty(),
                     qPrintable(QStringLiteral("entry %1: ").arg(k) + Fault(entry.Value.str(), memoLike)));
        }
        for (int i = 1; i <= OptionSlotCount; ++i) {
            const OptionSlot &slot = application_.Slot(i);
            QVERIFY2(Fault(slot.Mark.str(), i == OptionSlotCount).isEmpty(),
                     qPrintable(QStringLiteral("slot %1: ").arg(i) + Fault(slot.Mark.str(), i == OptionSlotCount)));
        }
    }

    // The file that a save now writes, with the other applicant fields
    // given "x" for the while: eleven lines, the field's label and value
    // on its own, and for an option its entry after them.
    void CheckFile(const Field &field, const std::string &value)
    {
        for (const Field &other : Fields) {
            if (other.entry != 0 && other.entry != field.entry)
                application_.SetApplicantField(other.entry, "x");
        }
        // The list ends before the first empty value.
        std::string expected;
        bool ended = false;
        for (int k = 1; k <= ApplicantFieldCount && !ended; ++k) {
            for (const Field &other : Fields) {
                if (other.entry != k)
                    continue;
                const std::string text = k == field.entry ? value : std::string("x");
                ended = text.empty();
                if (!ended)
                    expected += other.label + text + "\r\n";
            }
        }
        if (field.slot != 0 && !value.empty())
            expected += field.label + value + "\r\n";
        const std::string content = ApplicationFileContent(application_);
        for (const Field &other : Fields) {
            if (other.entry != 0 && other.entry != field.entry)
                application_.SetApplicantField(other.entry, "");
        }
        QVERIFY2(content == expected, qPrintable(QStringLiteral("the file holds\n  \"%1\"\nexpected\n  \"%2\"")
                                                     .arg(Visible(content), Visible(expected))));
    }

    Application application_;
    std::unique_ptr<Windows> windows_;
};

KELTO_WINDOW_TEST_MAIN(HostileInputTest)
#include "hostile_input_test.moc"
