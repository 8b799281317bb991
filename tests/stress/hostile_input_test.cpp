// Hostile texts pasted into every field and memo of the applicant form and
// the Options dialog, as a user pastes: on the clipboard, then Ctrl+V.
// Whatever the text (NUL, lone surrogates, right-to-left marks, tabs, CR
// alone, other line breaks, 1 MiB, characters outside the file's character
// set), the program stays up and goes on taking input, no label, value,
// caption or mark holds more than 255 bytes or a NUL, no single-line value
// holds a line break, and a memo's value breaks its lines with CR LF only.

#include "Options.h"
#include "St_form.h"
#include "flow.h"
#include "platform.h"
#include "sheet.h"
#include "splash.h"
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

#include <memory>
#include <string>
#include <vector>

using namespace kelto;

namespace {

// One control that the user can paste into, and where its text lands.
struct Field {
    QString window;  // "Main_Form" or "Options_Form"
    QString name;    // the control's object name
    bool memo;
    int entry;       // the sheet entry (applicant form) ...
    int slot;        // ... or the option slot (Options dialog), else 0
    int page;        // the Options dialog's page, else -1
};

std::vector<Field> Fields()
{
    std::vector<Field> fields;
    for (const main_form::Edit &edit : main_form::Edits)
        fields.push_back({"Main_Form", QString::fromLatin1(edit.name), false, edit.entry, 0, -1});
    fields.push_back({"Main_Form", QString::fromLatin1(main_form::Memo1.name), true, main_form::Memo1.entry, 0, -1});
    for (const OptionControl &control : OptionControls()) {
        if (control.kind == OptionControlKind::Edit || control.kind == OptionControlKind::Memo)
            fields.push_back({"Options_Form", QString::fromLatin1(control.name),
                              control.kind == OptionControlKind::Memo, 0, control.slot, control.page});
    }
    return fields;
}

QString Visible(const std::string &bytes)
{
    QString out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += byte < 32 || byte >= 127 ? QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0')) : QChar(byte);
    }
    return out;
}

// What is wrong with a stored text, or an empty text when nothing is.
QString Fault(const std::string &text, bool memo)
{
    if (text.size() > 255)
        return QStringLiteral("%1 bytes").arg(text.size());
    if (text.find('\0') != std::string::npos)
        return QStringLiteral("a NUL in \"%1\"").arg(Visible(text));
    if (!memo && text.find_first_of("\r\n") != std::string::npos)
        return QStringLiteral("a line break in the single-line \"%1\"").arg(Visible(text));
    if (memo) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A CR may end a memo cut at 255 bytes, between its CR and LF.
            const bool badCr = text[i] == '\r' && i + 1 < text.size() && text[i + 1] != '\n';
            const bool badLf = text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
            if (badCr || badLf)
                return QStringLiteral("a lone %1 in \"%2\"").arg(badCr ? "CR" : "LF", Visible(text));
        }
    }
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
        for (const Field &field : Fields())
            for (const auto &text : texts)
                QTest::addRow("%s.%s %s", qPrintable(field.window), qPrintable(field.name), text.name)
                    << field.window + u'.' + field.name << text.text;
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
        // Every text of the sheet and the slots, and this field's above all.
        QVERIFY2(Fault(Stored(place), place.memo).isEmpty(), qPrintable(Fault(Stored(place), place.memo)));
        CheckEverything();

        // The Options dialog's OK copies the texts into the sheet.
        if (place.slot != 0) {
            QTest::mouseClick(Options_Form->OKBtn, Qt::LeftButton);
            QVERIFY(!Options_Form->isVisible());
            CheckEverything();
            control = Open(place);
        }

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
        for (const Field &field : Fields())
            if (field.window + u'.' + field.name == name)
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
        auto *control = window->findChild<QWidget *>(field.name);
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

    // No entry or slot holds more than 255 bytes or a NUL; the single-line
    // ones hold no line break.
    void CheckEverything() const
    {
        const auto isMemoEntry = [](int k) { return k == main_form::Memo1.entry; };
        for (int k = 1; k <= SheetEntryCount; ++k) {
            const SheetEntry &entry = application_.Sheet(k);
            // The labels are fixed texts, two of which end in CR LF.
            const bool memoLike = k >= FirstOptionEntry || isMemoEntry(k);
            QVERIFY2(entry.Label.length() <= 255, qPrintable(QStringLiteral("label %1").arg(k)));
            QVERIFY2(Fault(entry.Value.str(), memoLike).isEmpty(),
                     qPrintable(QStringLiteral("entry %1: ").arg(k) + Fault(entry.Value.str(), memoLike)));
        }
        for (int i = 1; i <= OptionSlotCount; ++i) {
            const OptionSlot &slot = application_.Slot(i);
            QVERIFY2(slot.Caption.length() <= 255, qPrintable(QStringLiteral("caption %1").arg(i)));
            QVERIFY2(Fault(slot.Mark.str(), i == OptionSlotCount).isEmpty(),
                     qPrintable(QStringLiteral("slot %1: ").arg(i) + Fault(slot.Mark.str(), i == OptionSlotCount)));
        }
    }

    Application application_;
    std::unique_ptr<Windows> windows_;
};

KELTO_WINDOW_TEST_MAIN(HostileInputTest)
#include "hostile_input_test.moc"
