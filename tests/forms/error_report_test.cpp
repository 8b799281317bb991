// The error report made ready beforehand: once it is, showing a report
// loads no font file, so that a report over a save that failed for want of
// memory needs nothing new from Qt's font loading, which does not survive
// running out.

#include "error_report.h"

#include <QFile>
#include <QMessageBox>
#include <QSet>
#include <QTest>
#include <QWidget>

namespace {

// The font files the process has mapped, as FreeType maps each face it opens.
QSet<QString> MappedFontFiles()
{
    QSet<QString> files;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no /proc/self/maps>")};
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QString path = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
        if (line.contains('/') && (path.endsWith(QLatin1String(".ttf")) || path.endsWith(QLatin1String(".otf")) ||
                                   path.endsWith(QLatin1String(".pfb")) || path.endsWith(QLatin1String(".ttc"))))
            files.insert(path);
    }
    return files;
}

QMessageBox *ShownReport()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("ErrorReport") && w->isVisible())
            return qobject_cast<QMessageBox *>(w);
    return nullptr;
}

} // namespace

class ErrorReportTest : public QObject {
    Q_OBJECT

private slots:
    void aReportMadeReadyLoadsNoFontWhenShown()
    {
        // An owner that draws no text of its own: only the report needs fonts.
        QWidget owner;
        owner.resize(300, 120);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));

        kelto::window::PrepareErrorReport(&owner);
        const QSet<QString> ready = MappedFontFiles();

        kelto::window::ReportError(&owner, QStringLiteral("Disk full"),
                                   QStringLiteral("Could not write /home/ann/bin/AB_KELTO.APP: No space left on "
                                                  "device (\xC9tienne's folder, ~ | { } \xE6)"));
        QMessageBox *box = ShownReport();
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        box->grab();
        QCOMPARE(MappedFontFiles(), ready);
        // Where fonts are read without being mapped, the check above says nothing.
        QVERIFY2(!ready.isEmpty(), "no font file is mapped");
        box->accept();
    }
};

QTEST_MAIN(ErrorReportTest)
#include "error_report_test.moc"
