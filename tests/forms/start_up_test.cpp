// The program's start: the splash alone first, the four other windows and
// the icon only once the splash has been painted, or at once when the user
// begins before that; and a program closed before its windows exist.

#include "Info_for.h"
#include "Options.h"
#include "Save_for.h"
#include "St_form.h"
#include "flow.h"
#include "forwarding_platform.h"
#include "sheet.h"
#include "splash.h"
#include "user_input.h"
#include "window_layer.h"
#include "window_test.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using kelto::App_Form;
using kelto::Info_Form;
using kelto::Main_Form;
using kelto::Options_Form;
using kelto::Save_Form;
using kelto::Windows;

namespace {

bool OthersMade()
{
    return Main_Form && Options_Form && Save_Form && Info_Form;
}

bool NoneOfTheOthers()
{
    return !Main_Form && !Options_Form && !Save_Form && !Info_Form;
}

// Notes, at the window's first paint, whether the other windows existed.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget *window) { window->installEventFilter(this); }
    bool painted = false;
    bool othersAtFirstPaint = false;

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            othersAtFirstPaint = !NoneOfTheOthers();
        }
        return false;
    }
};

// How the user begins on the splash.
enum class Begin { Click, Return, Space };

} // namespace

class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QApplication::setWindowIcon(QIcon());
        windows_ = std::make_unique<Windows>(application_, platform_, Windows::Making::SplashFirst);
    }

    void cleanup()
    {
        windows_.reset();
        QVERIFY(!App_Form);
        QVERIFY(NoneOfTheOthers());
    }

    void splashAloneUntilPainted()
    {
        QVERIFY(App_Form);
        QVERIFY(NoneOfTheOthers());
        PaintWatch watch(App_Form);
        // A call queued as the splash is shown runs before it is painted:
        // the windows are not made by then.
        bool othersAtQueuedCall = true;
        windows_->ShowSplash();
        QTimer::singleShot(0, [&] { othersAtQueuedCall = !NoneOfTheOthers(); });
        QTRY_VERIFY(OthersMade());
        QVERIFY(watch.painted);
        QVERIFY(!watch.othersAtFirstPaint);
        QVERIFY(!othersAtQueuedCall);
        QVERIFY(!QApplication::windowIcon().isNull());
        // Made hidden, as dialogs of the applicant form.
        QCOMPARE(App_Form->isVisible(), true);
        for (QWidget *w : std::initializer_list<QWidget *>{Main_Form, Options_Form, Save_Form, Info_Form})
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
        for (QWidget *w : std::initializer_list<QWidget *>{Options_Form, Save_Form, Info_Form})
            QCOMPARE(w->parentWidget(), static_cast<QWidget *>(Main_Form));
        QCOMPARE(kelto::window::MainWindow(), static_cast<QWidget *>(App_Form));
    }

    void beginBeforeThePaint_data()
    {
        QTest::addColumn<Begin>("begin");
        QTest::newRow("click") << Begin::Click;
        QTest::newRow("Return") << Begin::Return;
        QTest::newRow("Space") << Begin::Space;
    }

    // The user begins the instant the splash is up, before it was painted:
    // the whole form comes up, and the dialogs behind it work.
    void beginBeforeThePaint()
    {
        QFETCH(Begin, begin);
        PaintWatch watch(App_Form);
        windows_->ShowSplash();
        QApplication::setActiveWindow(App_Form);
        switch (begin) {
        case Begin::Click: kelto::test::Click(App_Form->Image1); break;
        case Begin::Return: QTest::keyClick(App_Form->Image1, Qt::Key_Return); break;
        case Begin::Space: QTest::keyClick(App_Form->Image1, Qt::Key_Space); break;
        }
        QVERIFY(!watch.painted);
        QVERIFY(Main_Form->isVisible());
        // The dialogs follow once the form is up.
        QTRY_VERIFY(OthersMade());
        QVERIFY(!App_Form->isVisible());
        QVERIFY(!QApplication::windowIcon().isNull());
        QCOMPARE(Main_Form->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly).size(), 10);
        QVERIFY(Main_Form->Memo1);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Main_Form->Edit0));
        kelto::test::Type(Main_Form->Edit0, QStringLiteral("ab"));
        QCOMPARE(application_.Sheet(1).Value, "AB");

        kelto::test::Click(Main_Form->Button1);
        QVERIFY(Options_Form->isVisible());
        kelto::test::Click(Options_Form->OKBtn);
        QVERIFY(!Options_Form->isVisible());
        kelto::test::Click(Main_Form->Cancle);
        QVERIFY(Save_Form->isVisible());
        QTest::qWait(50);
        // Nothing was made twice.
        QCOMPARE(Main_Form->findChildren<QDialog *>(Qt::FindDirectChildrenOnly).size(), 3);
    }

    // Closed by the window system before its other windows exist, the
    // program ends, and none of them is ever made.
    void closedBeforeTheWindowsExist()
    {
        windows_->ShowSplash();
        QCloseEvent close;
        QApplication::sendEvent(App_Form, &close);
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        guard.start(5000);
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(NoneOfTheOthers());
        windows_.reset();
        QVERIFY(!App_Form);
        QVERIFY(NoneOfTheOthers());
    }

private:
    QTemporaryDir folder_;
    kelto::test::ForwardingPlatform platform_{folder_.path().toStdString() + "/kelto"};
    kelto::Application application_;
    std::unique_ptr<Windows> windows_;
};

KELTO_WINDOW_TEST_MAIN(StartUpTest)
#include "start_up_test.moc"
