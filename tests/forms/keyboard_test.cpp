// The program without a mouse: Return and Space on the splash, the key that
// stands for "Close Mivrel", that no key pressed twice leaves a filled form
// behind, that Alt with a letter types nothing, and that a key held down
// acts only in the window it went down in.

#include "program_fixture.h"
#include "user_input.h"
#include "window_modality.h"
#include "window_layer.h"
#include "window_test.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <memory>

using kelto::App_Form;
using kelto::Info_Form;
using kelto::Main_Form;
using kelto::Options_Form;
using kelto::Save_Form;
using kelto::test::BecomesActive;
using kelto::test::Key;
using kelto::test::Type;
using kelto::test::VisibleWindows;

namespace {

// How a key reaches the splash.
enum How {
    Stroke,      // pressed and let go
    PressOnly,   // pressed, not yet let go
    ReleaseOnly, // let go, pressed elsewhere before
    Repeat,      // the repeats of a key held down since before
};

QWidget *Focus()
{
    return QApplication::focusWidget();
}

// A key as the window system reports it to the window: pressed or let go,
// or one of the repeats of a key held down.
void FromServer(QWidget *window, QEvent::Type type, Qt::Key key, const QString &text, bool repeat = false,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    qt_handleKeyEvent(window->windowHandle(), type, key, modifiers, text, repeat);
}

// A key pressed and let go on the window that has the keyboard, as the
// window system reports it.
void StrokeFromServer(Qt::Key key, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *active = QApplication::activeWindow();
    QVERIFY2(active, "no window has the keyboard");
    FromServer(active, QEvent::KeyPress, key, text, false, modifiers);
    FromServer(active, QEvent::KeyRelease, key, text, false, modifiers);
}

QString TextOf(const QWidget *field)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(field))
        return edit->text();
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(field))
        return memo->toPlainText();
    return QStringLiteral("<no field>");
}

// Whether the program asked to end: it does so by a queued exit, which
// stops a loop run here before its own timer does.
bool ProgramEnds()
{
    QEventLoop loop;
    QTimer::singleShot(100, &loop, [&loop] { loop.exit(1); });
    return loop.exec() == 0;
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        program_ = std::make_unique<kelto::test::Program<>>();
        QVERIFY(program_->folder.isValid());
        kelto::window::Show(App_Form);
        QVERIFY(BecomesActive(App_Form));
    }

    void cleanup() { program_.reset(); }

    void splashHasTheKeyboard();
    void splashKeys_data();
    void splashKeys();
    void closeKey_data();
    void closeKey();
    void noKeyTwiceLeavesTheForm_data();
    void noKeyTwiceLeavesTheForm();
    void altWithALetterTypesNothing_data();
    void altWithALetterTypesNothing();
    void returnToAppTwiceTypesNothing_data();
    void returnToAppTwiceTypesNothing();
    void heldKeyActsWhereItWentDown_data();
    void heldKeyActsWhereItWentDown();

private:
    void ToForm();

    std::unique_ptr<kelto::test::Program<>> program_;
};

void KeyboardTest::ToForm()
{
    kelto::test::Click(App_Form->Image1);
    QVERIFY(BecomesActive(Main_Form));
}

// The splash comes up with the keyboard on its picture.
void KeyboardTest::splashHasTheKeyboard()
{
    QCOMPARE(Focus(), static_cast<QWidget *>(App_Form->Image1));
}

void KeyboardTest::splashKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("begins");

    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << int(Stroke) << true;
    QTest::newRow("Enter of the keypad") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << int(Stroke) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << int(Stroke) << true;
    QTest::newRow("Return pressed, not let go") << int(Qt::Key_Return) << int(Qt::NoModifier) << int(PressOnly)
                                                << true;
    QTest::newRow("Space pressed, not let go") << int(Qt::Key_Space) << int(Qt::NoModifier) << int(PressOnly)
                                               << false;
    QTest::newRow("Space let go, pressed elsewhere") << int(Qt::Key_Space) << int(Qt::NoModifier)
                                                     << int(ReleaseOnly) << false;
    QTest::newRow("Return held since before") << int(Qt::Key_Return) << int(Qt::NoModifier) << int(Repeat)
                                              << false;
    QTest::newRow("Space held since before") << int(Qt::Key_Space) << int(Qt::NoModifier) << int(Repeat) << false;
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << int(Stroke) << false;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << int(Stroke) << false;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << int(Stroke) << false;
    QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << int(Stroke) << false;
}

// Return and Space on the splash do what a click on the picture does; no
// other key does, and a key that began the program types nothing into the
// form's first field.
void KeyboardTest::splashKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, how);
    QFETCH(bool, begins);
    const auto k = Qt::Key(key);
    const auto mods = Qt::KeyboardModifiers(modifiers);
    QWidget *picture = Focus();
    QCOMPARE(picture, static_cast<QWidget *>(App_Form->Image1));
    switch (How(how)) {
    case Stroke:
        QTest::keyClick(picture, k, mods);
        break;
    case PressOnly:
        QTest::keyPress(picture, k, mods);
        break;
    case ReleaseOnly:
        QTest::keyRelease(picture, k, mods);
        break;
    case Repeat:
        for (int i = 0; i < 3; ++i) {
            QKeyEvent press(QEvent::KeyPress, k, mods, QString(), true);
            QApplication::sendEvent(picture, &press);
        }
        break;
    }
    QCOMPARE(VisibleWindows(), begins ? QStringList{"Main_Form"} : QStringList{"App_Form"});
    if (!begins)
        return;
    QVERIFY(BecomesActive(Main_Form));
    QCOMPARE(Focus(), static_cast<QWidget *>(Main_Form->Edit0));
    if (How(how) == PressOnly)
        QTest::keyRelease(Focus(), k, mods);
    QVERIFY(Main_Form->Edit0->text().isEmpty());
    QVERIFY(program_->application.Sheet(1).Value.empty());
}

void KeyboardTest::closeKey_data()
{
    QTest::addColumn<QString>("field");
    for (const char *field : {"Edit0", "Edit5", "Edit9", "Memo1"})
        QTest::newRow(field) << QString::fromLatin1(field);
}

// Ctrl+Q, in whichever field the keyboard is, does what a click on "Close
// Mivrel" does: the Save dialog comes up, with the keyboard on "Save", and
// the form keeps what was typed.
void KeyboardTest::closeKey()
{
    QFETCH(QString, field);
    ToForm();
    auto *control = Main_Form->findChild<QWidget *>(field);
    QVERIFY(control);
    control->setFocus(Qt::TabFocusReason);
    Type(control, QStringLiteral("ny"));
    QTest::keyClick(control, Qt::Key_Q, Qt::ControlModifier);

    QCOMPARE(VisibleWindows(), (QStringList{"Main_Form", "Save_Form"}));
    QVERIFY(kelto::window::BlockedBehindDialogs(Main_Form));
    QVERIFY(BecomesActive(Save_Form));
    QCOMPARE(Focus(), static_cast<QWidget *>(Save_Form->BitBtn1));
    const QString text = qobject_cast<QLineEdit *>(control) ? qobject_cast<QLineEdit *>(control)->text()
                                                            : qobject_cast<QPlainTextEdit *>(control)->toPlainText();
    QCOMPARE(text.toUpper(), QStringLiteral("NY"));
    QVERIFY(!ProgramEnds());
}

void KeyboardTest::noKeyTwiceLeavesTheForm_data()
{
    QTest::addColumn<QString>("dialog"); // up before the keys
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("visible");

    const int q = Qt::Key_Q;
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("Ctrl+Q twice") << "" << q << ctrl << QStringList{"Main_Form", "Save_Form"};
    QTest::newRow("Escape twice on the form") << "" << int(Qt::Key_Escape) << int(Qt::NoModifier)
                                              << QStringList{"Main_Form"};
    QTest::newRow("Ctrl+Q twice in the Options dialog") << "Options" << q << ctrl
                                                        << QStringList{"Main_Form", "Options_Form"};
    QTest::newRow("Ctrl+Q twice on the notice") << "notice" << q << ctrl
                                                << QStringList{"Main_Form", "Info_Form"};
}

// A key pressed twice never ends the program with the form filled: the
// second Ctrl+Q meets the Save dialog, where only "Save", "Dont Save" or
// Escape leave, and in the other dialogs Ctrl+Q does nothing.
void KeyboardTest::noKeyTwiceLeavesTheForm()
{
    QFETCH(QString, dialog);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, visible);
    ToForm();
    Type(Focus(), QStringLiteral("AB"));
    if (dialog == "Options") {
        Key(Qt::Key_O, Qt::AltModifier);
        QVERIFY(BecomesActive(Options_Form));
    } else if (dialog == "notice") {
        Key(Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(BecomesActive(Save_Form));
        Key(Qt::Key_S, Qt::AltModifier);
        QVERIFY(BecomesActive(Info_Form));
    }
    for (int i = 0; i < 2; ++i) {
        Key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTest::qWait(20);
    }
    QCOMPARE(VisibleWindows(), visible);
    QVERIFY(!ProgramEnds());
    QCOMPARE(Main_Form->Edit0->text(), QStringLiteral("AB"));
    QCOMPARE(program_->files(), QStringList());
}

void KeyboardTest::altWithALetterTypesNothing_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("page"); // of the Options dialog
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    struct Field {
        const char *window;
        int page;
        const char *name;
    };
    const Field fields[] = {
        {"form", -1, "Edit0"},   {"form", -1, "Edit1"},   {"form", -1, "Edit5"},   {"form", -1, "Edit9"},
        {"form", -1, "Memo1"},   {"Options", 4, "Edit6"}, {"Options", 4, "Edit7"}, {"Options", 4, "Edit8"},
        {"Options", 4, "Edit9"}, {"Options", 4, "Edit10"}, {"Options", 5, "Memo1"},
    };
    const int alt = Qt::AltModifier;
    const int altShift = Qt::AltModifier | Qt::ShiftModifier;
    for (const Field &f : fields) {
        // The Save dialog's shortcuts, which no control of these windows
        // answers, and a letter no button has.
        for (const int key : {int(Qt::Key_S), int(Qt::Key_D), int(Qt::Key_R), int(Qt::Key_K)})
            QTest::addRow("%s %s, Alt+%c", f.window, f.name, char(key))
                << f.window << f.page << f.name << key << alt;
        QTest::addRow("%s %s, Alt+Shift+S", f.window, f.name) << f.window << f.page << f.name << int(Qt::Key_S)
                                                               << altShift;
        QTest::addRow("%s %s, Alt+5", f.window, f.name) << f.window << f.page << f.name << int(Qt::Key_5) << alt;
    }
}

// Alt with a letter or a digit, in any field of the form or of the Options
// dialog, types nothing there, and no window comes or goes.
void KeyboardTest::altWithALetterTypesNothing()
{
    QFETCH(QString, window);
    QFETCH(int, page);
    QFETCH(QString, field);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    ToForm();
    QWidget *shown = Main_Form;
    if (window == "Options") {
        Key(Qt::Key_O, Qt::AltModifier);
        QVERIFY(BecomesActive(Options_Form));
        Options_Form->TabSet->setCurrentIndex(page);
        shown = Options_Form;
    }
    auto *control = shown->findChild<QWidget *>(field);
    QVERIFY(control);
    control->setFocus(Qt::TabFocusReason);
    QCOMPARE(Focus(), control);
    Type(control, QStringLiteral("N"));
    const QStringList visible = VisibleWindows();

    const auto mods = Qt::KeyboardModifiers(modifiers);
    const QChar typed = QChar(key).toLower();
    StrokeFromServer(Qt::Key(key), mods & Qt::ShiftModifier ? QString(QChar(key)) : QString(typed), mods);
    QTest::keyClick(control, Qt::Key(key), mods);

    QCOMPARE(TextOf(control), QStringLiteral("N"));
    QCOMPARE(VisibleWindows(), visible);
    // A key without Alt still types.
    Type(control, QStringLiteral("Y"));
    QCOMPARE(TextOf(control), QStringLiteral("NY"));
}

void KeyboardTest::returnToAppTwiceTypesNothing_data()
{
    QTest::addColumn<QString>("field");
    for (const char *field : {"Edit0", "Edit4", "Memo1"})
        QTest::newRow(field) << QString::fromLatin1(field);
}

// "Return to App"'s shortcut pressed twice a moment apart: the first goes
// back to the form, and the second types nothing into its field.
void KeyboardTest::returnToAppTwiceTypesNothing()
{
    QFETCH(QString, field);
    ToForm();
    auto *control = Main_Form->findChild<QWidget *>(field);
    QVERIFY(control);
    control->setFocus(Qt::TabFocusReason);
    Type(control, QStringLiteral("N"));
    Key(Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(BecomesActive(Save_Form));
    StrokeFromServer(Qt::Key_R, QStringLiteral("r"), Qt::AltModifier);
    QCOMPARE(VisibleWindows(), QStringList{"Main_Form"});
    QTest::qWait(150);
    // Sent to the Save dialog's window, which the window system may not yet
    // know to be gone, and to the form's.
    FromServer(Save_Form, QEvent::KeyPress, Qt::Key_R, QStringLiteral("r"), false, Qt::AltModifier);
    FromServer(Save_Form, QEvent::KeyRelease, Qt::Key_R, QStringLiteral("r"), false, Qt::AltModifier);
    QVERIFY(BecomesActive(Main_Form));
    StrokeFromServer(Qt::Key_R, QStringLiteral("r"), Qt::AltModifier);
    QCOMPARE(TextOf(control), QStringLiteral("N"));
    QCOMPARE(VisibleWindows(), QStringList{"Main_Form"});
}

void KeyboardTest::heldKeyActsWhereItWentDown_data()
{
    QTest::addColumn<QString>("heldOn");
    QTest::addColumn<bool>("repeatsToClosed"); // else to the window with the keyboard now
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QString>("memo");

    const QStringList form{"Main_Form"};
    for (const bool closed : {true, false}) {
        const char *to = closed ? "repeats to the closed window" : "repeats to the window now active";
        QTest::addRow("Options' OK, %s", to) << "Options" << closed << form << "ny";
        QTest::addRow("Save with a field empty, %s", to) << "Save" << closed << QStringList{"Main_Form", "Info_Form"}
                                                        << "ny";
        QTest::addRow("the notice's OK, %s", to) << "notice" << closed << form << "ny";
    }
    // Held where it went down, it repeats: a new line for each.
    QTest::newRow("in the form's memo") << "form" << false << form << "ny" + QString(7, u'\n');
}

// Return held down on a button that closes its window: its repeats act on
// no other window, neither on the form's memo (which would fill with empty
// lines) nor on the notice that "Save" shows (which they would dismiss).
// In the window it went down in, a held key repeats.
void KeyboardTest::heldKeyActsWhereItWentDown()
{
    QFETCH(QString, heldOn);
    QFETCH(bool, repeatsToClosed);
    QFETCH(QStringList, visible);
    QFETCH(QString, memo);
    ToForm();
    Main_Form->Memo1->setFocus(Qt::TabFocusReason);
    Type(Main_Form->Memo1, QStringLiteral("ny"));
    QWidget *downIn = Main_Form;
    if (heldOn == "Options") {
        Key(Qt::Key_O, Qt::AltModifier);
        downIn = Options_Form;
    } else if (heldOn == "Save") {
        Key(Qt::Key_Q, Qt::ControlModifier);
        downIn = Save_Form;
    } else if (heldOn == "notice") {
        Key(Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(BecomesActive(Save_Form));
        Key(Qt::Key_S, Qt::AltModifier);
        downIn = Info_Form;
    }
    QVERIFY(BecomesActive(downIn));

    const QString cr = QStringLiteral("\r");
    FromServer(downIn, QEvent::KeyPress, Qt::Key_Return, cr);
    for (int i = 0; i < 6; ++i) {
        QTest::qWait(10);
        QWidget *to = repeatsToClosed ? downIn : QApplication::activeWindow();
        QVERIFY(to);
        FromServer(to, QEvent::KeyRelease, Qt::Key_Return, cr, true);
        FromServer(to, QEvent::KeyPress, Qt::Key_Return, cr, true);
    }
    FromServer(QApplication::activeWindow(), QEvent::KeyRelease, Qt::Key_Return, cr);

    QCOMPARE(VisibleWindows(), visible);
    QCOMPARE(Main_Form->Memo1->toPlainText(), memo);
    QCOMPARE(program_->files(), QStringList());
}

KELTO_WINDOW_TEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
