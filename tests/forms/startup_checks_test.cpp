// What the program settles before Qt starts: the window system it shows its
// windows on, the message when there is none, and the command line that Qt
// is not given.

#include "startup_checks.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QStyle>
#include <QTest>

using kelto::startup::WindowSystem;

Q_DECLARE_METATYPE(WindowSystem)

namespace {

// The name this test was started by: all that Qt may learn of its command line.
QString programName;

constexpr const char *SessionVariables[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

    QList<QByteArray> saved_;

private slots:
    void init()
    {
        saved_.clear();
        for (const char *name : SessionVariables)
            saved_.append(qgetenv(name));
    }

    void cleanup()
    {
        for (int i = 0; i < saved_.size(); ++i) {
            if (saved_[i].isNull())
                qunsetenv(SessionVariables[i]);
            else
                qputenv(SessionVariables[i], saved_[i]);
        }
    }

    void choosesWhereTheWindowsGo_data()
    {
        QTest::addColumn<QString>("qtPlatform");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("waylandDisplay");
        QTest::addColumn<WindowSystem>("chosen");
        QTest::addColumn<QByteArray>("platformAfter"); // QT_QPA_PLATFORM once prepared

        // A null text is a variable not set; "" one set to nothing, as after DISPLAY=.
        const QString unset;
        const QString empty(QLatin1String(""));
        QTest::newRow("X display") << unset << ":0" << unset << WindowSystem::X11 << QByteArray("xcb");
        QTest::newRow("Wayland with XWayland") << unset << ":1" << "wayland-0" << WindowSystem::X11 << QByteArray("xcb");
        QTest::newRow("Wayland alone") << unset << unset << "wayland-0" << WindowSystem::Wayland << QByteArray("wayland");
        QTest::newRow("Wayland, DISPLAY empty") << empty << empty << "wayland-0" << WindowSystem::Wayland
                                                << QByteArray("wayland");
        QTest::newRow("platform named, with X") << "wayland" << ":0" << "wayland-0" << WindowSystem::Named
                                                << QByteArray("wayland");
        QTest::newRow("platform named, no display") << "offscreen" << unset << unset << WindowSystem::Named
                                                    << QByteArray("offscreen");
        QTest::newRow("no session") << unset << unset << unset << WindowSystem::None << QByteArray();
        QTest::newRow("no session, all empty") << empty << empty << empty << WindowSystem::None << QByteArray();
    }

    // The choice itself, then what the program tells Qt for it.
    void choosesWhereTheWindowsGo()
    {
        QFETCH(QString, qtPlatform);
        QFETCH(QString, display);
        QFETCH(QString, waylandDisplay);
        QFETCH(WindowSystem, chosen);
        QFETCH(QByteArray, platformAfter);

        QCOMPARE(kelto::startup::ChooseWindowSystem({qtPlatform, display, waylandDisplay}), chosen);

        const QString values[] = {qtPlatform, display, waylandDisplay};
        for (int i = 0; i < 3; ++i) {
            if (values[i].isNull())
                qunsetenv(SessionVariables[i]);
            else
                qputenv(SessionVariables[i], values[i].toUtf8());
        }
        QCOMPARE(kelto::startup::PrepareWindowSystem(), chosen != WindowSystem::None);
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), platformAfter);
    }

    // The real program, started with no graphical session at all; Qt's
    // -platform on its command line changes nothing.
    void withoutASessionTheProgramSaysSoAndEnds()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : SessionVariables)
            environment.remove(QString::fromLatin1(name));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(KELTO_PROGRAM), {QStringLiteral("-platform"), QStringLiteral("offscreen")});
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QCOMPARE(program.readAllStandardError(),
                 QByteArray("kelto: needs a graphical session, but neither DISPLAY nor WAYLAND_DISPLAY is set\n"));
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
    }

    // The real program, started with a display that does not answer: one
    // line that says so, and status 1, in place of Qt's abort.
    void anUnreachableDisplayIsSaidInOneLine_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("waylandDisplay");
        QTest::addColumn<QByteArray>("said");
        QTest::newRow("X") << ":4093" << QString() << QByteArray("kelto: cannot reach the X display named by DISPLAY (:4093)\n");
        QTest::newRow("Wayland") << QString() << "kelto-no-such-display"
                                 << QByteArray("kelto: cannot reach the Wayland display named by WAYLAND_DISPLAY "
                                               "(kelto-no-such-display)\n");
    }

    void anUnreachableDisplayIsSaidInOneLine()
    {
        QFETCH(QString, display);
        QFETCH(QString, waylandDisplay);
        QFETCH(QByteArray, said);
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/.X11-unix/X4093")));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : SessionVariables)
            environment.remove(QString::fromLatin1(name));
        if (!display.isNull())
            environment.insert(QStringLiteral("DISPLAY"), display);
        if (!waylandDisplay.isNull())
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(KELTO_PROGRAM), QStringList());
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QCOMPARE(program.readAllStandardError(), said);
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
    }

    // This test's application object was made as the program makes its own,
    // from a command line full of Qt's options: none of them took effect,
    // while QT_QPA_PLATFORM (offscreen) did.
    void qtIsGivenOnlyTheProgramName()
    {
        QCOMPARE(QCoreApplication::arguments(), QStringList{programName});
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        QVERIFY2(QApplication::style()->name().compare(QStringLiteral("windows"), Qt::CaseInsensitive) != 0,
                 qPrintable(QApplication::style()->name()));
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    }

    void aProgramStartedWithoutANameIsStillNamed()
    {
        char *none[] = {nullptr};
        kelto::startup::QtArguments arguments(0, none);
        QCOMPARE(arguments.count(), 1);
        QCOMPARE(QByteArray(arguments.values()[0]), QByteArray("kelto"));
        QCOMPARE(arguments.values()[1], nullptr);
    }
};

int main(int argc, char *argv[])
{
    programName = QString::fromLocal8Bit(argv[0]);
    char platform[] = "-platform", minimal[] = "minimal", style[] = "-style", windows[] = "windows",
         reverse[] = "-reverse";
    char *given[] = {argv[0], platform, minimal, style, windows, reverse, nullptr};
    kelto::startup::QtArguments arguments(6, given);
    QApplication app(arguments.count(), arguments.values());
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "startup_checks_test.moc"
