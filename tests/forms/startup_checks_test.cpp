// What the program settles before Qt starts: the window system it shows its
// windows on, the message when there is none, and the command line that Qt
// is not given.

#include "startup_checks.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>

#include <clocale>
#include <cstdio>
#include <cstring>

#include <langinfo.h>
#include <sys/resource.h>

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

    // The real program, started where few descriptors can be opened: one
    // line that says so, and status 1, before Qt or its libraries start
    // (which would end it by a signal, or blame the display).
    void tooFewDescriptorsAreSaidInOneLine_data()
    {
        QTest::addColumn<int>("limit");
        for (const int limit : {6, 8, 12, 16})
            QTest::addRow("limit %d", limit) << limit;
    }

    void tooFewDescriptorsAreSaidInOneLine()
    {
        QFETCH(int, limit);
        QProcess program;
        program.setChildProcessModifier([limit] {
            const rlimit low{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            ::setrlimit(RLIMIT_NOFILE, &low);
        });
        program.start(QStringLiteral(KELTO_PROGRAM), QStringList());
        QVERIFY(program.waitForFinished(20000));
        const QString said = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        const QRegularExpression line(QStringLiteral(
            "^kelto: too few file descriptors are free to start: (\\d+) of the (\\d+) needed \\(the limit is %1\\)\n$")
                                          .arg(limit));
        const QRegularExpressionMatch match = line.match(said);
        QVERIFY2(match.hasMatch(), qPrintable(said));
        // Standard input, output and error are open: at most the rest is free.
        QVERIFY(match.captured(1).toInt() <= limit - 3);
        QVERIFY(match.captured(1).toInt() < match.captured(2).toInt());
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
    }

    // The locale settled before Qt starts, as this test started again with
    // "--settled-locale" reports it once Qt's own setting has run: text is
    // read as UTF-8 whatever the environment asked for, and the rest of the
    // locale (its numbers) stays as asked.
    void theLocaleReadsUtf8BeforeQtStarts_data()
    {
        QTest::addColumn<QStringList>("environment"); // NAME=VALUE, on top of none
        QTest::addColumn<QString>("numbers");         // the numbers' locale then

        QTest::newRow("nothing set") << QStringList() << "C";
        QTest::newRow("LANG=C") << QStringList{"LANG=C"} << "C";
        QTest::newRow("LANG=POSIX") << QStringList{"LANG=POSIX"} << "C";
        QTest::newRow("LC_ALL=C") << QStringList{"LC_ALL=C"} << "C.UTF-8";
        QTest::newRow("LC_ALL=C over LANG=C.UTF-8") << QStringList{"LANG=C.UTF-8", "LC_ALL=C"} << "C.UTF-8";
        QTest::newRow("LC_CTYPE=POSIX, LANG=C.UTF-8") << QStringList{"LANG=C.UTF-8", "LC_CTYPE=POSIX"} << "C.UTF-8";
        QTest::newRow("a locale not on the system") << QStringList{"LANG=xx_NOWHERE.ISO-8859-1"} << "C.UTF-8";
        QTest::newRow("LANG=C.UTF-8, as asked") << QStringList{"LANG=C.UTF-8"} << "C.UTF-8";
    }

    void theLocaleReadsUtf8BeforeQtStarts()
    {
        QFETCH(QStringList, environment);
        QFETCH(QString, numbers);
        QProcess self;
        self.setEnvironment(environment);
        self.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--settled-locale")});
        QVERIFY(self.waitForFinished(10000));
        QCOMPARE(self.exitCode(), 0);
        QCOMPARE(self.readAllStandardError(), QByteArray());
        const QStringList seen = QString::fromLatin1(self.readAllStandardOutput()).split(QLatin1Char(' '));
        QCOMPARE(seen.size(), 2);
        QVERIFY2(seen[0].compare(QStringLiteral("UTF-8"), Qt::CaseInsensitive) == 0, qPrintable(seen[0]));
        QCOMPARE(seen[1].trimmed(), numbers);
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
    if (argc == 2 && std::strcmp(argv[1], "--settled-locale") == 0) {
        // As the program starts: its own settling, then Qt's.
        kelto::startup::SettleLocale();
        std::setlocale(LC_ALL, "");
        std::printf("%s %s\n", ::nl_langinfo(CODESET), std::setlocale(LC_NUMERIC, nullptr));
        return 0;
    }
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
