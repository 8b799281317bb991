// The windows on a desktop that sets another style (the test runs with
// QT_STYLE_OVERRIDE=Windows, as a user's desktop settings would): the program
// still draws with Fusion in Fusion's own colours, and every window looks,
// pixel for pixel, as the same window drawn with a Fusion of the test's own.

#include "program_fixture.h"
#include "error_report.h"
#include "window_layer.h"
#include "window_test.h"

#include <QApplication>
#include <QMessageBox>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>

#include <memory>

using kelto::test::WindowNamed;

namespace {

QImage Shot(QWidget *window)
{
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The window NAME of a program made anew, first shown (on Options' tab PAGE
// unless -1), as drawn; the error box is the one a failed save shows.
QImage ShotOf(const QString &name, int page)
{
    kelto::test::Program<> program;
    QWidget *shown = nullptr;
    if (name == QLatin1String("ErrorReport")) {
        kelto::window::ReportError(kelto::Save_Form, QStringLiteral("File access denied"),
                                   QStringLiteral("Could not write /nowhere/AB_KELTO.APP: Is a directory"));
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                shown = w;
    } else {
        shown = WindowNamed(name);
        shown->show();
    }
    if (!shown)
        return {};
    if (page >= 0) {
        auto *tabs = shown->findChild<QTabBar *>();
        if (!tabs)
            return {};
        tabs->setCurrentIndex(page);
    }
    const QImage shot = Shot(shown);
    shown->close();
    return shot;
}

int DifferentPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int different = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            different += a.pixel(x, y) != b.pixel(x, y);
    return different;
}

} // namespace

class FixedStyleTest : public QObject {
    Q_OBJECT

    // The style and colours the program started with, put back after each
    // case.
    QString startStyle;
    QPalette startPalette;

private slots:
    void initTestCase()
    {
        startStyle = QApplication::style()->name();
        startPalette = QApplication::palette();
    }

    void theDesktopsStyleIsSetAside()
    {
        QCOMPARE(qgetenv("QT_STYLE_OVERRIDE"), QByteArray("Windows"));
        QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
        // Where no platform theme gives colours, Fusion's are the program's,
        // every colour of every role as the screen shows it.
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        const QPalette fusions = fusion->standardPalette();
        for (int group = 0; group < QPalette::NColorGroups; ++group) {
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                const auto g = QPalette::ColorGroup(group);
                const auto r = QPalette::ColorRole(role);
                QCOMPARE(QApplication::palette().brush(g, r).style(), fusions.brush(g, r).style());
                QCOMPARE(QColor(QApplication::palette().color(g, r).rgba()), QColor(fusions.color(g, r).rgba()));
            }
        }
    }

    void everyWindowLooksAsUnderFusion_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("page");
        QTest::newRow("splash") << "App_Form" << -1;
        QTest::newRow("applicant form") << "Main_Form" << -1;
        for (int page = 0; page < 6; ++page)
            QTest::addRow("Options, page %d", page + 1) << "Options_Form" << page;
        QTest::newRow("Save dialog") << "Save_Form" << -1;
        QTest::newRow("fill-in notice") << "Info_Form" << -1;
        QTest::newRow("error box") << "ErrorReport" << -1;
    }

    void everyWindowLooksAsUnderFusion()
    {
        QFETCH(QString, window);
        QFETCH(int, page);
        const QImage drawn = ShotOf(window, page);
        QVERIFY(!drawn.isNull());
        // The same window made while the application draws with a Fusion
        // of the test's own, in that style's colours.
        QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
        QApplication::setStyle(fusion);
        QApplication::setPalette(fusion->standardPalette());
        const QImage underFusion = ShotOf(window, page);
        QApplication::setStyle(QStyleFactory::create(startStyle));
        QApplication::setPalette(startPalette);
        QCOMPARE(DifferentPixels(drawn, underFusion), 0);
    }
};

KELTO_WINDOW_TEST_MAIN(FixedStyleTest)
#include "fixed_style_test.moc"
