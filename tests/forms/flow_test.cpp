// The program's windows together: the splash, the applicant form and the
// flow between them and the dialogs, a disabled form, and the window
// system's close.

#include "embedded_picture.h"
#include "program_fixture.h"
#include "user_input.h"
#include "window_modality.h"
#include "window_layer.h"
#include "window_test.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <memory>

using kelto::App_Form;
using kelto::Info_Form;
using kelto::Main_Form;
using kelto::Options_Form;
using kelto::Save_Form;
using kelto::test::Click;
using kelto::test::Paste;
using kelto::test::Type;
using kelto::test::VisibleWindows;

namespace {

// What the user does, one step of a row.
enum Step { ClickSplash, ClickOptions, AltO, ClickOK, ClickClose };

// The window that has the keyboard once the step has settled: the dialog
// that is up, else the form, else the splash.
QWidget *ExpectedActive()
{
    for (QWidget *w : std::initializer_list<QWidget *>{Info_Form, Save_Form, Options_Form, Main_Form, App_Form})
        if (w->isVisible())
            return w;
    return nullptr;
}

void Do(Step step)
{
    switch (step) {
    case ClickSplash: Click(App_Form->Image1); break;
    case ClickOptions: Click(Main_Form->Button1); break;
    case AltO:
        QTest::keyClick(Main_Form->Edit0, Qt::Key_O, Qt::AltModifier);
        // A button's shortcut presses it, and clicks it a moment later.
        QTRY_VERIFY(!Main_Form->Button1->isDown());
        break;
    case ClickOK: Click(Options_Form->OKBtn); break;
    case ClickClose: Click(Main_Form->Cancle); break;
    }
    // The window system activates windows in its own time; shortcuts and
    // Tab work in the active window only.
    QTRY_COMPARE(QApplication::activeWindow(), ExpectedActive());
}

// Input as the window system hands it over: to the window, where Qt's
// modality stops it while a dialog is up. (An event sent straight to a
// control would pass by the window.)
void ClickInWindow(QWidget *control)
{
    QWidget *window = control->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, control->mapTo(window, control->rect().center()));
}

void KeyInWindow(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

void TypeInWindow(QWidget *window, const QString &text)
{
    for (QChar c : text)
        QTest::keyClick(window->windowHandle(), c.toLatin1());
}

// A close request of the window system, as it reaches the window.
void CloseFromOutside(QWidget *window)
{
    QCloseEvent close;
    QCoreApplication::sendEvent(window->windowHandle(), &close);
}

// Runs the event loop for what is queued and a little more: 0 when the
// program ended in that time, 99 when it went on.
int RunEventLoopAWhile()
{
    QTimer::singleShot(300, [] { QCoreApplication::exit(99); });
    return QCoreApplication::exec();
}

// Everything about a control that greying would change.
struct Look {
    QString control;
    QPalette palette;
    bool enabled;
    bool operator==(const Look &) const = default;
};

QString NameOf(const QWidget *control)
{
    return control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                           : control->objectName();
}

// The looks of the window and of its own controls. The dialogs that it owns
// are its children too, but windows of their own, with a look of their own
// (a tab bar's hidden scroll buttons change theirs when it is first laid
// out): they are left out.
std::vector<Look> LookOf(QWidget *window)
{
    std::vector<Look> looks{{NameOf(window), window->palette(), window->isEnabled()}};
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (control->window() == window)
            looks.push_back({NameOf(control), control->palette(), control->isEnabled()});
    }
    return looks;
}

// The controls whose look is not as before, by name.
QStringList Changed(const std::vector<Look> &before, const std::vector<Look> &after)
{
    QStringList changed;
    for (std::size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
        if (i >= before.size() || i >= after.size() || !(before[i] == after[i]))
            changed << (i < after.size() ? after[i].control : before[i].control);
    }
    return changed;
}

} // namespace

class FlowTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        program_ = std::make_unique<kelto::test::Program<>>();
        QVERIFY(program_->folder.isValid());
        kelto::window::Show(App_Form);
        QVERIFY(QTest::qWaitForWindowExposed(App_Form));
    }

    void cleanup()
    {
        program_.reset();
        QVERIFY(!App_Form);
    }

    void startsWithTheSplash()
    {
        QCOMPARE(VisibleWindows(), QStringList{"App_Form"});
        QCOMPARE(App_Form->size(), QSize(524, 421));
        QVERIFY(App_Form->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(App_Form->windowTitle(), QStringLiteral("Kelto Application Generator"));
        QCOMPARE(App_Form->Image1->geometry(), QRect(9, 10, 505, 401));
        // The 300 x 225 picture, stretched smoothly over the whole place.
        QCOMPARE(kelto::SplashPicture.Image().size(), QSize(300, 225));
        const QImage shown = App_Form->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown, kelto::SplashPicture.Image().scaled(505, 401, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }

    void splashMarginDoesNothing_data()
    {
        QTest::addColumn<QPoint>("where");
        QTest::newRow("top left corner") << QPoint(0, 0);
        QTest::newRow("left strip") << QPoint(8, 200);
        QTest::newRow("right strip") << QPoint(514, 200);
        QTest::newRow("top strip") << QPoint(262, 9);
        QTest::newRow("bottom strip") << QPoint(262, 411);
        QTest::newRow("bottom right corner") << QPoint(523, 420);
    }

    void splashMarginDoesNothing()
    {
        QFETCH(QPoint, where);
        QVERIFY(!App_Form->Image1->geometry().contains(where));
        QTest::mouseClick(App_Form, Qt::LeftButton, Qt::NoModifier, where);
        QCOMPARE(VisibleWindows(), QStringList{"App_Form"});
    }

    void splashPictureCornersCount_data()
    {
        QTest::addColumn<QPoint>("where");
        QTest::newRow("top left") << QPoint(0, 0);
        QTest::newRow("bottom right") << QPoint(504, 400);
    }

    void splashPictureCornersCount()
    {
        QFETCH(QPoint, where);
        QTest::mouseClick(App_Form->Image1, Qt::LeftButton, Qt::NoModifier, where);
        QCOMPARE(VisibleWindows(), QStringList{"Main_Form"});
    }

    // A press on the picture that is let go outside it is no click.
    void splashPressDraggedOffDoesNothing()
    {
        QTest::mousePress(App_Form->Image1, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QTest::mouseRelease(App_Form->Image1, Qt::LeftButton, Qt::NoModifier, QPoint(-3, 100));
        QCOMPARE(VisibleWindows(), QStringList{"App_Form"});
    }

    void flow_data()
    {
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<bool>("formTakesInput");
        QTest::newRow("SplashClicked") << QList<int>{ClickSplash} << QStringList{"Main_Form"} << true;
        QTest::newRow("OptionsRequested by click")
            << QList<int>{ClickSplash, ClickOptions} << QStringList{"Main_Form", "Options_Form"} << false;
        QTest::newRow("OptionsRequested by Alt+O")
            << QList<int>{ClickSplash, AltO} << QStringList{"Main_Form", "Options_Form"} << false;
        QTest::newRow("OptionsConfirmed")
            << QList<int>{ClickSplash, ClickOptions, ClickOK} << QStringList{"Main_Form"} << true;
        QTest::newRow("OptionsRequested again")
            << QList<int>{ClickSplash, ClickOptions, ClickOK, AltO} << QStringList{"Main_Form", "Options_Form"}
            << false;
        QTest::newRow("CloseRequested")
            << QList<int>{ClickSplash, ClickClose} << QStringList{"Main_Form", "Save_Form"} << false;
        QTest::newRow("CloseRequested after options")
            << QList<int>{ClickSplash, AltO, ClickOK, ClickClose} << QStringList{"Main_Form", "Save_Form"}
            << false;
    }

    // After each step the right windows are up, and the form takes input
    // exactly when no dialog is.
    void flow()
    {
        QFETCH(QList<int>, steps);
        QFETCH(QStringList, visible);
        QFETCH(bool, formTakesInput);
        for (int step : steps) {
            Do(Step(step));
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(VisibleWindows(), visible);
        QCOMPARE(!kelto::window::BlockedBehindDialogs(Main_Form), formTakesInput);
        QCOMPARE(Main_Form->windowHandle()->isModal(), false);
        for (QWidget *dialog : {static_cast<QWidget *>(Options_Form), static_cast<QWidget *>(Save_Form)}) {
            if (dialog->isVisible()) {
                // Modal to the form, which the window system is told.
                QCOMPARE(dialog->windowModality(), Qt::WindowModal);
                QCOMPARE(dialog->windowHandle()->transientParent(), Main_Form->windowHandle());
            }
        }

        ClickInWindow(Main_Form->Edit1);
        TypeInWindow(Main_Form, QStringLiteral("abc"));
        QCOMPARE(Main_Form->Edit1->text(), formTakesInput ? QStringLiteral("abc") : QString());
        QCOMPARE(program_->application.Sheet(2).Value.str(), formTakesInput ? "abc" : "");
    }

    // The Options dialog's OK gives the form the keyboard back, in the
    // control that had it.
    void optionsConfirmedGivesTheFocusBack()
    {
        Do(ClickSplash);
        Click(Main_Form->Edit3);
        Do(AltO);
        Do(ClickOK);
        QCOMPARE(QApplication::focusWidget(), Main_Form->Edit3);
    }

    // Keys the window system sent to a dialog just before it closed (as an
    // X server does on a slow machine) reach it after it has gone: they go
    // on into the form's field, and press nothing in the closed dialog (a
    // space there would press its focused button: OK again, or "&Save").
    void keysSentToAClosedDialogGoToTheForm_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("altR");
        QTest::newRow("Options, OK") << false << false;
        QTest::newRow("Save, Return to App") << true << false;
        QTest::newRow("Save, Alt+R") << true << true;
    }

    void keysSentToAClosedDialogGoToTheForm()
    {
        QFETCH(bool, save);
        QFETCH(bool, altR);
        Do(ClickSplash);
        Click(Main_Form->Edit3);
        Type(Main_Form->Edit3, QStringLiteral("1 Main"));
        QWidget *dialog;
        if (save) {
            Do(ClickClose);
            dialog = Save_Form;
            QVERIFY(Save_Form->BitBtn1->hasFocus());
            // The keys come straight after the shortcut: the dialog is gone by then.
            if (altR)
                KeyInWindow(Save_Form, Qt::Key_R, Qt::AltModifier);
            else
                Click(Save_Form->BitBtn3);
        } else {
            Do(AltO);
            dialog = Options_Form;
            Do(ClickOK);
        }
        QVERIFY(!dialog->isVisible());
        TypeInWindow(dialog, QStringLiteral(" St"));
        QCOMPARE(Main_Form->Edit3->text(), QStringLiteral("1 Main St"));
        QCOMPARE(VisibleWindows(), QStringList{"Main_Form"});
        QCOMPARE(RunEventLoopAWhile(), 99);
    }

    // The first showing of the form puts the keyboard in its first field.
    void splashClickedFocusesTheFirstField()
    {
        Do(ClickSplash);
        QCOMPARE(QApplication::focusWidget(), Main_Form->Edit0);
        Type(QApplication::focusWidget(), QStringLiteral("ab"));
        QCOMPARE(program_->application.Sheet(1).Value.str(), "AB");
    }

    // Button1 is passed by the keyboard but answers a click.
    void optionsButtonSkippedByTab()
    {
        Do(ClickSplash);
        Click(Main_Form->Edit7);
        QTest::keyClick(Main_Form->Edit7, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Main_Form->Edit8);
        QCOMPARE(VisibleWindows(), QStringList{"Main_Form"});
    }

    void disabledFormTakesNoInput_data()
    {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<QString>("action");
        for (int dialog : {ClickOptions, ClickClose}) {
            const char *by = dialog == ClickOptions ? "options" : "save";
            for (const char *action : {"type", "paste into memo", "click field", "click options", "alt+o",
                                       "click close", "close key", "tab", "screen reader presses options"})
                QTest::addRow("%s up, %s", by, action) << dialog << QString::fromLatin1(action);
        }
    }

    // While a dialog is up the form shows as before, greys nothing, and
    // ignores the keyboard and the mouse.
    void disabledFormTakesNoInput()
    {
        QFETCH(int, dialog);
        QFETCH(QString, action);
        Do(ClickSplash);
        Click(Main_Form->Edit0);
        const std::vector<Look> before = LookOf(Main_Form);
        Do(Step(dialog));
        QWidget *const focus = Main_Form->focusWidget();
        const QStringList visible = VisibleWindows();
        QCOMPARE(visible.size(), 2);

        if (action == "type") {
            TypeInWindow(Main_Form, QStringLiteral("ab"));
        } else if (action == "paste into memo") {
            ClickInWindow(Main_Form->Memo1);
            QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
            KeyInWindow(Main_Form, Qt::Key_V, Qt::ControlModifier);
        } else if (action == "click field") {
            ClickInWindow(Main_Form->Edit9);
            QVERIFY(QApplication::focusWidget() != Main_Form->Edit9);
        } else if (action == "click options") {
            ClickInWindow(Main_Form->Button1);
        } else if (action == "alt+o") {
            KeyInWindow(Main_Form, Qt::Key_O, Qt::AltModifier);
            QTest::qWait(300); // a shortcut clicks its button a moment later
        } else if (action == "click close") {
            ClickInWindow(Main_Form->Cancle);
        } else if (action == "close key") {
            KeyInWindow(Main_Form, Qt::Key_Q, Qt::ControlModifier);
        } else if (action == "tab") {
            KeyInWindow(Main_Form, Qt::Key_Tab);
            QCOMPARE(Main_Form->focusWidget(), focus);
        } else if (action == "screen reader presses options") {
            QAccessibleInterface *button = QAccessible::queryAccessibleInterface(Main_Form->Button1);
            QVERIFY(button && button->actionInterface());
            button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QTest::qWait(300); // a pressed button clicks a moment later
        }
        // Answered by the dialog that is up: the one the user has to answer.
        QTRY_COMPARE(QApplication::activeWindow(), dialog == ClickOptions ? static_cast<QWidget *>(Options_Form)
                                                                          : static_cast<QWidget *>(Save_Form));

        QCOMPARE(VisibleWindows(), visible);
        QVERIFY(kelto::window::BlockedBehindDialogs(Main_Form));
        for (int entry = 1; entry <= kelto::ApplicantFieldCount; ++entry)
            QVERIFY(program_->application.Sheet(entry).Value.empty());
        QVERIFY(Main_Form->Edit0->text().isEmpty());
        QVERIFY(Main_Form->Memo1->toPlainText().isEmpty());
        QCOMPARE(Changed(before, LookOf(Main_Form)), QStringList());
        // Nothing greyed: every control still draws as an enabled one.
        QCOMPARE(Main_Form->Edit0->grab().toImage().pixelColor(1, 12), QColor(0, 0, 255));
    }

    // The window system's close of the splash ends the program: the event
    // loop stops with 0, no window comes up on the way and nothing is written.
    void splashClosedFromOutside()
    {
        QTimer::singleShot(0, App_Form, [] { CloseFromOutside(App_Form); });
        // Should the close be lost, the loop still ends, with a failure.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(10000);
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(VisibleWindows(), QStringList{"App_Form"});
        QCOMPARE(QDir(program_->folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void formClosedFromOutside_data()
    {
        QTest::addColumn<int>("dialog"); // the step that put a dialog up first, or -1
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QString>("active");
        QTest::newRow("empty form") << -1 << false << QStringList{"Main_Form", "Save_Form"} << "Save_Form";
        QTest::newRow("every field filled") << -1 << true << QStringList{"Main_Form", "Save_Form"} << "Save_Form";
        QTest::newRow("Options up") << int(ClickOptions) << true << QStringList{"Main_Form", "Options_Form"}
                                    << "Options_Form";
        QTest::newRow("Save dialog up") << int(ClickClose) << true << QStringList{"Main_Form", "Save_Form"}
                                        << "Save_Form";
    }

    // The window system's close of the form (Alt+F4, Close in a task list)
    // does what "Close Mivrel" does: the Save dialog comes up and nothing
    // ends or is written. With a dialog already up, that dialog stays in
    // front and nothing else happens.
    void formClosedFromOutside()
    {
        QFETCH(int, dialog);
        QFETCH(bool, filled);
        QFETCH(QStringList, visible);
        QFETCH(QString, active);
        Do(ClickSplash);
        if (filled) {
            for (QLineEdit *edit : Main_Form->findChildren<QLineEdit *>()) {
                Click(edit);
                Type(edit, QStringLiteral("ab"));
            }
            Click(Main_Form->Memo1);
            Type(Main_Form->Memo1, QStringLiteral("ab"));
            QVERIFY(program_->application.SheetComplete());
        }
        if (dialog >= 0)
            Do(Step(dialog));

        QTimer::singleShot(0, Main_Form, [] { CloseFromOutside(Main_Form); });
        QCOMPARE(RunEventLoopAWhile(), 99);
        QCOMPARE(VisibleWindows(), visible);
        QVERIFY(kelto::window::BlockedBehindDialogs(Main_Form));
        QTRY_COMPARE(QApplication::activeWindow(), kelto::test::WindowNamed(active));
        QCOMPARE(QDir(program_->folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        for (QLineEdit *edit : Main_Form->findChildren<QLineEdit *>())
            QCOMPARE(edit->text().isEmpty(), !filled);
    }

private:
    std::unique_ptr<kelto::test::Program<>> program_;
};

KELTO_WINDOW_TEST_MAIN(FlowTest)
#include "flow_test.moc"
