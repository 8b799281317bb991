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
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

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

    void beginDuringTheWorkAhead_data()
    {
        QTest::addColumn<Begin>("begin");
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("during");
        // The user's key or click comes while a step of the work ahead is
        // under way: while a dialog is made, or while a window is made with
        // the window system.
        for (const char *window : {"Main_Form", "Options_Form", "Save_Form", "Info_Form"}) {
            for (int during : {int(QEvent::ChildAdded), int(QEvent::WinIdChange)}) {
                if (during == QEvent::ChildAdded && QByteArray(window) == "Main_Form")
                    continue;
                const char *step = during == QEvent::ChildAdded ? "made" : "readied";
                QTest::addRow("Return, %s %s", window, step) << Begin::Return << QString::fromLatin1(window) << during;
                QTest::addRow("click, %s %s", window, step) << Begin::Click << QString::fromLatin1(window) << during;
            }
        }
    }

    // The user begins while the work ahead is under way: the form comes up
    // once the step under way is done, before the rest of that work, which
    // follows once the form is on the screen.
    void beginDuringTheWorkAhead()
    {
        QFETCH(Begin, begin);
        QFETCH(QString, window);
        QFETCH(int, during);
        // How far the work ahead has come with the dialogs: each made, and
        // each made with the window system.
        auto progress = [] {
            int done = 0;
            for (QWidget *w : std::initializer_list<QWidget *>{Options_Form, Save_Form, Info_Form})
                done += (w != nullptr) + (w && w->testAttribute(Qt::WA_WState_Created));
            return done;
        };
        bool queued = false;
        int progressWhenQueued = 0;
        int progressWhenShown = -1;
        const auto queueInput = [&] {
            queued = true;
            progressWhenQueued = progress();
            QWidget *splash = App_Form->Image1;
            if (begin == Begin::Return) {
                for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                    QCoreApplication::postEvent(splash, new QKeyEvent(type, Qt::Key_Return, Qt::NoModifier));
                return;
            }
            const QPointF local(splash->width() / 2.0, splash->height() / 2.0);
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(
                    splash, new QMouseEvent(type, local, splash->mapToGlobal(local), Qt::LeftButton,
                                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                            Qt::NoModifier));
        };
        // The input is queued as the window system would queue it, from
        // within the step; the form's showing is noted.
        class Watch : public QObject {
        public:
            std::function<void(QObject *, QEvent *)> seen;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                seen(watched, event);
                return false;
            }
        } watch;
        watch.seen = [&](QObject *watched, QEvent *event) {
            if (!queued && event->type() == during && watched->objectName() == window)
                queueInput();
            if (event->type() == QEvent::Show && Main_Form && watched == Main_Form && progressWhenShown < 0)
                progressWhenShown = progress();
        };
        qApp->installEventFilter(&watch);
        windows_->ShowSplash();
        QApplication::setActiveWindow(App_Form);
        QTRY_VERIFY(queued);
        QTRY_VERIFY(Main_Form->isVisible());
        qApp->removeEventFilter(&watch);
        QVERIFY2(progressWhenShown - progressWhenQueued <= 1,
                 qPrintable(QStringLiteral("the work ahead on the dialogs went from %1 to %2 of 6 before the form "
                                           "came up")
                                .arg(progressWhenQueued)
                                .arg(progressWhenShown)));
        // The rest follows, and the form is the user's.
        QTRY_COMPARE(progress(), 6);
        QVERIFY(OthersMade());
        // The dialogs made with the window system ahead made no window of
        // any control: each is drawn in its own window's pixels.
        for (QWidget *w : std::initializer_list<QWidget *>{Main_Form, Options_Form, Save_Form, Info_Form}) {
            for (const QWidget *control : w->findChildren<QWidget *>()) {
                if (!control->isWindow())
                    QVERIFY2(!control->testAttribute(Qt::WA_NativeWindow), qPrintable(control->objectName()));
            }
        }
        QVERIFY(!App_Form->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Main_Form->Edit0));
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
