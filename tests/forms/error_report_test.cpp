// The error report made ready beforehand: once it is, showing a report
// loads no font file and no glyph and makes no icon, so that a report over
// a save that failed for want of memory needs nothing new from Qt's font
// loading, which does not survive running out; and the box made ready,
// which shows one report after another, shows each as a box made for it
// does.

#include "error_report.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QMessageBox>
#include <QSet>
#include <QTest>
#include <QWidget>

#include <atomic>
#include <cstdint>

#include <dlfcn.h>

// FreeType's loading of a glyph (its outline, for its size or to draw it)
// and its rendering of one into pixels, counted on their way to FreeType's
// own: this executable's symbols come first for the libraries Qt uses (it
// exports them). Declared as FreeType has them, its pointers left opaque.
namespace {
std::atomic<int> GlyphsLoaded{0};
std::atomic<int> GlyphsRendered{0};
} // namespace

extern "C" int FT_Render_Glyph(void *slot, int renderMode)
{
    ++GlyphsRendered;
    static auto *next = reinterpret_cast<int (*)(void *, int)>(::dlsym(RTLD_NEXT, "FT_Render_Glyph"));
    return next(slot, renderMode);
}

extern "C" int FT_Load_Glyph(void *face, unsigned glyphIndex, std::int32_t loadFlags)
{
    ++GlyphsLoaded;
    static auto *next = reinterpret_cast<int (*)(void *, unsigned, std::int32_t)>(::dlsym(RTLD_NEXT, "FT_Load_Glyph"));
    return next(face, glyphIndex, loadFlags);
}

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
    // One test, since what the first report loads stays loaded for the rest
    // of the process.
    void aReportMadeReadyLoadsNothingWhenShown()
    {
        // An owner that draws no text of its own: only the report needs fonts.
        QWidget owner;
        owner.resize(300, 120);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));

        kelto::window::PrepareErrorReport(&owner);
        const QSet<QString> ready = MappedFontFiles();
        // Where Qt loads and draws glyphs otherwise, the counts below say
        // nothing.
        QVERIFY2(GlyphsLoaded > 0 && GlyphsRendered > 0, "no glyph was loaded and rendered through FreeType");
        const int loadedReady = GlyphsLoaded;
        const int renderedReady = GlyphsRendered;
        // The stop icon is made with the box made ready, once.
        auto *readyBox = owner.findChild<QMessageBox *>(QStringLiteral("ErrorReport"));
        QVERIFY(readyBox);
        QVERIFY(!readyBox->iconPixmap().isNull());
        const qint64 iconReady = readyBox->iconPixmap().cacheKey();

        kelto::window::ReportError(&owner, QStringLiteral("Disk full"),
                                   QStringLiteral("Could not write /home/ann/bin/AB_KELTO.APP: No space left on "
                                                  "device (\xC9tienne's folder, ~ | { } \xE6)"));
        QMessageBox *box = ShownReport();
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        box->grab();
        QCOMPARE(MappedFontFiles(), ready);
        // Every letter of the message and of the line under it, Latin-1's
        // included, is drawn from what was made ready, wherever within a
        // pixel it stands.
        QCOMPARE(GlyphsLoaded - loadedReady, 0);
        QCOMPARE(GlyphsRendered - renderedReady, 0);
        // Its stop icon is the one made ready, no new pixels.
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->iconPixmap().cacheKey(), iconReady);

        // Where fonts are read without being mapped, the check above says nothing.
        QVERIFY2(!ready.isEmpty(), "no font file is mapped");
        box->accept();
    }

    // Reports in turn over the window the box was made ready for, each drawn
    // as a box of its own draws it (one made for a report from a window the
    // box was not made for): a line under the message or none, a short one
    // or a folder name too long for a line, whatever came before.
    void eachReportLooksAsInABoxOfItsOwn()
    {
        QWidget ready;
        QWidget other;
        for (QWidget *owner : {&ready, &other}) {
            owner->resize(300, 120);
            owner->show();
            QVERIFY(QTest::qWaitForWindowExposed(owner));
        }
        kelto::window::PrepareErrorReport(&ready);

        struct Report {
            const char *message;
            QString detail;
        };
        const Report reports[] = {
            {"Disk full", QStringLiteral("Could not write /home/") + QString(300, QLatin1Char('n'))
                              + QStringLiteral("/AB_KELTO.APP: No space left on device")},
            {"Invalid filename", QString()},
            {"File access denied", QStringLiteral("Could not write /home/ann/AB_KELTO.APP: Permission denied")},
            {"Disk full", QStringLiteral("Could not write /home/") + QString(300, QLatin1Char('n'))
                              + QStringLiteral("/AB_KELTO.APP: No space left on device")},
        };
        const auto drawn = [](QWidget *owner, const Report &report) {
            kelto::window::ReportError(owner, QString::fromLatin1(report.message), report.detail);
            QMessageBox *box = ShownReport();
            if (!box || !QTest::qWaitForWindowExposed(box))
                return QImage();
            const QImage shot = box->grab().toImage();
            box->accept();
            return shot;
        };
        QMessageBox *first = nullptr;
        for (const Report &report : reports) {
            const QImage reused = drawn(&ready, report);
            const QImage own = drawn(&other, report);
            QVERIFY2(!reused.isNull() && !own.isNull(), report.message);
            QCOMPARE(reused.size(), own.size());
            QVERIFY2(reused == own, report.message);
        }
        // All of them were shown in the one box made ready.
        kelto::window::ReportError(&ready, QStringLiteral("Disk full"));
        first = ShownReport();
        QVERIFY(first);
        QCOMPARE(first->parentWidget(), &ready);
        first->accept();
        kelto::window::ReportError(&ready, QStringLiteral("Disk full"));
        QCOMPARE(ShownReport(), first);
        first->accept();
    }
};

QTEST_MAIN(ErrorReportTest)
#include "error_report_test.moc"
