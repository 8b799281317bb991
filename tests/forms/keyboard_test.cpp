// The program without a mouse: Return and Space on the splash, the key that
// stands for "Close Mivrel", and that no key pressed twice leaves a filled
// form behind.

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

KELTO_WINDOW_TEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
