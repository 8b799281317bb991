// The Save dialog and the fill-in notice: their looks, every way out of the
// Save dialog by mouse and by keyboard, a save that fails and is retried,
// and the pictures read for the windows before the Save dialog is shown.

#include "window_test.h"
#include "user_input.h"

#include "Info_for.h"
#include "Save_for.h"
#include "St_form.h"
#include "application_file.h"
#include "faulty_platform.h"
#include "flow.h"
#include "program_fixture.h"
#include "sheet.h"
#include "splash.h"
#include "window_modality.h"
#include "error_report.h"
#include "window_layer.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QColorSpace>
#include <QImageReader>
#include <QTemporaryDir>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

using namespace kelto;

namespace {

using test::BecomesActive;
using test::Click;
using test::Key;

// --- What the user enters, and the file it gives --------------------------

// What the user types into the applicant form's fields, for entries 1 to 11
// ("\n" is the Enter key, in the memo of entry 10).
const char *const Typed[ApplicantFieldCount] = {
    "ab",
    "Zed",
    "Ann Bell",
    "1 Main St",
    "Springfield",
    "il",
    "62701",
    "217-555-0100",
    "217-555-0199",
    "I write demos\nand tunes",
    "ann@example.net",
};

// What the fields show after typing, for entries 1 to 11.
const char *const Shown[ApplicantFieldCount] = {
    "AB",
    "Zed",
    "Ann Bell",
    "1 Main St",
    "Springfield",
    "IL",
    "62701",
    "217-555-0100",
    "217-555-0199",
    "I write demos\nand tunes",
    "ann@example.net",
};

const QByteArray ExpectedFile = "2 letter abv: AB\r\n"
                                "Handle: Zed\r\n"
                                "Name: Ann Bell\r\n"
                                "Address: 1 Main St\r\n"
                                "City: Springfield\r\n"
                                "State: IL\r\n"
                                "Zip: 62701\r\n"
                                "Voice Phone: 217-555-0100\r\n"
                                "Data Phone: 217-555-0199\r\n"
                                "Why R U Special: \r\n"
                                "I write demos\r\n"
                                "and tunes\r\n"
                                "\r\n"
                                "I-Net Address: ann@example.net\r\n";

// --- The event loop --------------------------------------------------------

// Exit codes of RunEventLoop besides the program's own 0.
constexpr int StillRunning = 99;
constexpr int NeverPressed = 98;

class LoopProbe : public QObject {
public:
    static constexpr QEvent::Type Type = QEvent::User;
    bool event(QEvent *event) override
    {
        if (event->type() != Type)
            return QObject::event(event);
        QCoreApplication::exit(StillRunning);
        return true;
    }
};

// Runs the event loop as the program does over what `press` (and the click of
// `pressed`, when given) has queued, and answers its exit code: 0 when the
// program asked it to end, StillRunning when the program went on.
//
// The probe is posted ahead of the program's own queued events, so that a
// queued QCoreApplication::exit(0) comes after it and has the last word. A
// mnemonic presses its button only after a short animation, inside the loop:
// the probe then waits for that click (for its release, which comes before
// the handler, so that a handler that throws is waited for as well).
template <typename Press>
int RunEventLoop(Press press, QAbstractButton *pressed)
{
    LoopProbe probe;
    auto post = [&probe] {
        QCoreApplication::postEvent(&probe, new QEvent(LoopProbe::Type), Qt::HighEventPriority);
    };
    if (pressed)
        QObject::connect(pressed, &QAbstractButton::released, &probe, post);
    press();
    if (!pressed)
        post();
    // Only a stop for a press that never comes, so that a fault fails the
    // test instead of hanging it.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(NeverPressed); });
    guard.start(10000);
    return QCoreApplication::exec();
}

// --- What the windows show -------------------------------------------------

QMessageBox *ErrorReport()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("ErrorReport") && w->isVisible())
            return qobject_cast<QMessageBox *>(w);
    }
    return nullptr;
}

int ErrorReportCount()
{
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        count += w->objectName() == QLatin1String("ErrorReport") && w->isVisible();
    return count;
}

QImage GlyphImage(const QIcon &icon)
{
    return icon.pixmap(16).toImage();
}

// Whether one of Qt's image-format plugins is loaded into this process.
bool ImageFormatPluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    return maps.readAll().contains("/imageformats/");
}

// The pixels, premultiplied, with nothing said of their colour space (which
// a picture file may name and a picture built into the program does not).
QImage PlainPixels(const QImage &image)
{
    QImage plain = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    plain.setColorSpace(QColorSpace());
    return plain;
}

// The same pixels, as many of them to the unit.
bool SamePixmap(const QPixmap &a, const QPixmap &b)
{
    return a.devicePixelRatio() == b.devicePixelRatio() && PlainPixels(a.toImage()) == PlainPixels(b.toImage());
}

// The applicant form's "Close Mivrel".
QWidget *CloseLabel()
{
    return Main_Form->findChild<QLabel *>("Cancle");
}

// --- A running program ------------------------------------------------------

// The platform can make a kind of call fail until it is healed.
using Program = test::Program<test::FaultyPlatform>;

// Outcomes of a way out of the Save dialog.
enum class Outcome { Ended, Form, Notice };

// The ways of pressing something in the Save dialog.
enum class Way {
    SaveClick,
    SaveEnter,      // Enter, the dialog just shown
    SaveAlt,        // Alt+S
    DontSaveClick,
    DontSaveAlt,    // Alt+D
    DontSaveEnter,  // Tab, then Enter
    Escape,
    EscapeOnReturn, // Tab, Tab, then Escape
    ReturnClick,
    ReturnEnter,    // Tab, Tab, then Enter: the focused button, not the default one
    ReturnAlt,      // Alt+R
    WindowClose,    // a close request from the window system
};

// The ways of answering the fill-in notice.
enum class NoticeWay { OkClick, Enter, WindowClose, Escape };

} // namespace

Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(NoticeWay)

class SaveDialogTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Program> program;

    static QWidget *mainForm() { return Main_Form; }

    // The program started and its splash clicked: the applicant form is up.
    static bool showForm()
    {
        if (Main_Form->isVisible())
            return true;
        window::Show(App_Form);
        if (!QTest::qWaitForWindowExposed(App_Form))
            return false;
        Click(App_Form->Image1);
        return BecomesActive(mainForm());
    }

    // The field of the applicant form that feeds sheet entry k: the memo,
    // below the Internet address on the form, is entry 10.
    static QWidget *fieldOf(int k)
    {
        static const char *const fields[ApplicantFieldCount] = {
            "Edit0", "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Memo1", "Edit9",
        };
        QWidget *field = Main_Form->findChild<QWidget *>(QString::fromLatin1(fields[k - 1]));
        if (!field)
            qFatal("no field %s", fields[k - 1]);
        return field;
    }

    static QString fieldText(int k)
    {
        QWidget *field = fieldOf(k);
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            return edit->text();
        return static_cast<QPlainTextEdit *>(field)->toPlainText();
    }

    // Types the applicant's entries into the form, all but `skip`; the
    // abbreviation, when given, in place of the usual one.
    static bool typeFields(int skip = 0, const char *abbreviation = nullptr)
    {
        if (!showForm())
            return false;
        for (int k = 1; k <= ApplicantFieldCount; ++k) {
            if (k != skip)
                test::Type(fieldOf(k), QString::fromLatin1(k == 1 && abbreviation ? abbreviation : Typed[k - 1]));
        }
        return true;
    }

    // The applicant form up and its "Close Mivrel" clicked.
    bool openSaveDialog()
    {
        if (!showForm())
            return false;
        QWidget *label = CloseLabel();
        if (!label)
            return false;
        Click(label);
        return Save_Form->isVisible() && window::BlockedBehindDialogs(mainForm()) && BecomesActive(Save_Form);
    }

    // The button that a way presses, if any.
    QAbstractButton *buttonOf(Way way) const
    {
        switch (way) {
        case Way::SaveClick:
        case Way::SaveEnter:
        case Way::SaveAlt:
            return Save_Form->BitBtn1;
        case Way::DontSaveClick:
        case Way::DontSaveAlt:
        case Way::DontSaveEnter:
        case Way::Escape:
        case Way::EscapeOnReturn:
            return Save_Form->BitBtn2;
        case Way::ReturnClick:
        case Way::ReturnEnter:
        case Way::ReturnAlt:
            return Save_Form->BitBtn3;
        case Way::WindowClose:
            return nullptr;
        }
        return nullptr;
    }

    // Presses as the way says, by mouse, keys or the window system.
    static void press(Way way)
    {
        switch (way) {
        case Way::SaveClick:
            return Click(Save_Form->BitBtn1);
        case Way::SaveEnter:
            return Key(Qt::Key_Return);
        case Way::SaveAlt:
            return Key(Qt::Key_S, Qt::AltModifier);
        case Way::DontSaveClick:
            return Click(Save_Form->BitBtn2);
        case Way::DontSaveAlt:
            return Key(Qt::Key_D, Qt::AltModifier);
        case Way::DontSaveEnter:
            Key(Qt::Key_Tab);
            return Key(Qt::Key_Enter);
        case Way::Escape:
            return Key(Qt::Key_Escape);
        case Way::EscapeOnReturn:
            Key(Qt::Key_Tab);
            Key(Qt::Key_Tab);
            return Key(Qt::Key_Escape);
        case Way::ReturnClick:
            return Click(Save_Form->BitBtn3);
        case Way::ReturnEnter:
            Key(Qt::Key_Tab);
            Key(Qt::Key_Tab);
            return Key(Qt::Key_Return);
        case Way::ReturnAlt:
            return Key(Qt::Key_R, Qt::AltModifier);
        case Way::WindowClose:
            Save_Form->windowHandle()->close();
            return;
        }
    }

    // The error box belongs to the Save dialog, which it reports from: modal
    // to it, in its middle, its caption shown whole.
    static void verifyOwnedBySaveDialog(QMessageBox *box)
    {
        QCOMPARE(box->parentWidget(), static_cast<QWidget *>(Save_Form));
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QCOMPARE(box->windowHandle()->transientParent(), Save_Form->windowHandle());
        // A dialog with a caption bar of its own everywhere: a sheet gets
        // none on Wayland.
        QCOMPARE(box->windowType(), Qt::Dialog);
        QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget *>(box));
        const QPoint boxCentre = box->frameGeometry().center();
        const QPoint dialogCentre = Save_Form->frameGeometry().center();
        QVERIFY2(std::abs(boxCentre.x() - dialogCentre.x()) <= 1 && std::abs(boxCentre.y() - dialogCentre.y()) <= 1,
                 qPrintable(QStringLiteral("the box's frame centre %1,%2, the dialog's %3,%4")
                                .arg(boxCentre.x()).arg(boxCentre.y()).arg(dialogCentre.x()).arg(dialogCentre.y())));
        QFont caption = box->font();
        caption.setBold(true);
        QVERIFY(box->width() >= QFontMetrics(caption).horizontalAdvance(QStringLiteral("Kelto Application Generator")) + 100);
    }

    void verifyBackInForm()
    {
        QVERIFY(!Save_Form->isVisible());
        QVERIFY(!Info_Form->isVisible());
        QVERIFY(Main_Form->isVisible());
        QVERIFY(!window::BlockedBehindDialogs(mainForm()));
    }

private slots:
    void init()
    {
        program = std::make_unique<Program>();
        QVERIFY(program->folder.isValid());
    }

    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("ErrorReport"))
                delete w;
        }
        program.reset();
    }

    // Every picture the start-up shows is a PNG that Qt reads itself: with
    // the form up and every other window made and drawn ahead, none of Qt's
    // image-format plugins is loaded (0.2 MiB of code the program has no
    // use for). First of the tests: nothing in this process may have read a
    // picture with Qt finding out its format before it.
    void pictures_loadNoImageFormatPlugin()
    {
        QVERIFY(showForm());
        QVERIFY(!QApplication::windowIcon().isNull());
        // The Options dialog's group boxes are drawn in their frames.
        for (QWidget *window : {static_cast<QWidget *>(Main_Form), static_cast<QWidget *>(Options_Form),
                                static_cast<QWidget *>(Info_Form)})
            QVERIFY(!window->grab().isNull());
        QVERIFY2(!ImageFormatPluginLoaded(), "an image-format plugin is loaded");
        // Nor do the Save dialog's glyphs, at any size and in any mode.
        for (const QPushButton *button : {Save_Form->BitBtn1, Save_Form->BitBtn2, Save_Form->BitBtn3}) {
            for (qreal ratio : {1.0, 1.0, 2.0, 8.0}) {
                for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
                    QVERIFY(!button->icon().pixmap(QSize(16, 16), ratio, mode).isNull());
            }
        }
        QVERIFY2(!ImageFormatPluginLoaded(), "an image-format plugin is loaded for a glyph");
        // The check sees one once Qt loads them.
        QImageReader::supportedImageFormats();
        QVERIFY(ImageFormatPluginLoaded());
        // The program's icon is its picture.
        const QImage icon(QStringLiteral(":/icon.png"));
        QCOMPARE(icon.size(), QSize(32, 32));
        const QImage shown = QApplication::windowIcon().pixmap(icon.size()).toImage();
        QCOMPARE(shown.size(), icon.size());
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x)
                QCOMPARE(shown.pixel(x, y), icon.pixel(x, y));
        }
    }

    void saveDialog_showsItsControls()
    {
        TSave_Form &form = *Save_Form;
        // As it comes up: the glyphs are fetched at its first showing.
        QVERIFY(showForm());
        Click(CloseLabel());
        QVERIFY(form.isVisible());
        QVERIFY(form.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(form.size(), QSize(295, 121));
        QCOMPARE(form.font().family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(form.font().pixelSize(), 13);
        QVERIFY(form.font().bold());

        auto *label = form.findChild<QLabel *>(QStringLiteral("Label1"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("???Save Current Application???"));
        QCOMPARE(label->geometry(), QRect(44, 8, 207, 16));
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());

        // The buttons in tab order: "&Save" is pressed by Enter, "&Dont Save"
        // by Escape.
        struct Button {
            const char *name;
            const char *text;
            QRect place;
            bool isDefault;
        };
        const Button buttons[] = {
            {"BitBtn1", "&Save", {35, 40, 106, 33}, true},
            {"BitBtn2", "&Dont Save", {155, 40, 105, 33}, false},
            {"BitBtn3", "&Return to App", {79, 80, 137, 33}, false},
        };
        for (const Button &row : buttons) {
            auto *button = form.findChild<QPushButton *>(QString::fromLatin1(row.name));
            QVERIFY2(button, row.name);
            QCOMPARE(button->text(), QString::fromLatin1(row.text));
            QCOMPARE(button->geometry(), row.place);
            QCOMPARE(button->isDefault(), row.isDefault);
            QVERIFY2(!button->icon().isNull(), row.name);
        }
        QCOMPARE(form.findChild<QPushButton *>(QStringLiteral("BitBtn1")), form.BitBtn1);
        QCOMPARE(form.findChild<QPushButton *>(QStringLiteral("BitBtn2")), form.BitBtn2);
        QCOMPARE(form.findChild<QPushButton *>(QStringLiteral("BitBtn3")), form.BitBtn3);
    }

    // The three glyphs are the program's own pictures, whatever icon theme
    // the desktop names: here one that has icons of its own for every name a
    // style or a platform theme asks for a yes, a no or a stop.
    void saveDialog_glyphsAreTheProgramsOwnUnderAnyIconTheme()
    {
        QTemporaryDir themes;
        QVERIFY(themes.isValid());
        QVERIFY(QDir(themes.path()).mkpath(QStringLiteral("other/16x16/actions")));
        QFile index(themes.path() + QStringLiteral("/other/index.theme"));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=other\nDirectories=16x16/actions\n\n"
                    "[16x16/actions]\nSize=16\nType=Fixed\n");
        index.close();
        QImage blue(16, 16, QImage::Format_ARGB32);
        blue.fill(Qt::blue);
        for (const char *name : {"dialog-ok", "dialog-ok-apply", "dialog-yes", "dialog-no", "dialog-cancel",
                                 "process-stop", "dialog-close", "window-close", "edit-delete"})
            QVERIFY(blue.save(themes.path() + QStringLiteral("/other/16x16/actions/%1.png").arg(QLatin1String(name))));
        const QStringList searchPaths = QIcon::themeSearchPaths();
        const QString themeName = QIcon::themeName();
        QIcon::setThemeSearchPaths({themes.path()});
        QIcon::setThemeName(QStringLiteral("other"));
        QVERIFY(!QIcon::fromTheme(QStringLiteral("dialog-ok")).isNull());
        program.reset();
        program = std::make_unique<Program>();

        QVERIFY(openSaveDialog());
        const struct {
            QPushButton *button;
            const char *picture;
        } glyphs[] = {
            {Save_Form->BitBtn1, "yes_glyph"},
            {Save_Form->BitBtn2, "no_glyph"},
            {Save_Form->BitBtn3, "abort_glyph"},
        };
        for (const auto &glyph : glyphs) {
            const QString file = QStringLiteral(":/%1.png").arg(QLatin1String(glyph.picture));
            const QImage picture = PlainPixels(QImage(file));
            QCOMPARE(picture.size(), QSize(16, 16));
            QCOMPARE(glyph.button->iconSize(), QSize(16, 16));
            QVERIFY2(PlainPixels(GlyphImage(glyph.button->icon())) == picture, glyph.picture);
        }
        QIcon::setThemeName(themeName);
        QIcon::setThemeSearchPaths(searchPaths);
    }

    // Each of the Save dialog's glyphs answers every request, one after the
    // other, as Qt's own icon of its two pictures, read from their files
    // (NAME.png and its twin NAME@2x.png), answers it: at every pixel ratio, in every mode,
    // asked again and again.
    void saveDialog_glyphsAnswerAsIconsOfTheirPictures()
    {
        const struct {
            const char *name;
            QPushButton *button;
        } glyphs[] = {
            {"yes_glyph", Save_Form->BitBtn1},
            {"no_glyph", Save_Form->BitBtn2},
            {"abort_glyph", Save_Form->BitBtn3},
        };
        const QSize size(16, 16);
        for (const auto &glyph : glyphs) {
            const QIcon ours = glyph.button->icon();
            QIcon qt;
            qt.addPixmap(QPixmap(QStringLiteral(":/%1.png").arg(QLatin1String(glyph.name))));
            qt.addPixmap(QPixmap(QStringLiteral(":/%1@2x.png").arg(QLatin1String(glyph.name))));
            int request = 0;
            for (qreal ratio : {1.0, 1.0, 1.25, 1.5, 2.0, 3.0, 1.0, 2.0}) {
                for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
                    const QByteArray what = QByteArray(glyph.name) + ", request " + QByteArray::number(++request)
                                            + " at " + QByteArray::number(ratio) + " in mode "
                                            + QByteArray::number(int(mode));
                    QCOMPARE(ours.actualSize(size, mode), qt.actualSize(size, mode));
                    const QPixmap expected = qt.pixmap(size, ratio, mode);
                    QVERIFY2(!expected.isNull(), what.constData());
                    QVERIFY2(SamePixmap(ours.pixmap(size, ratio, mode), expected), what.constData());
                }
                // Painted straight onto a surface of that ratio.
                QImage painted(size * ratio, QImage::Format_ARGB32_Premultiplied);
                painted.setDevicePixelRatio(ratio);
                QImage expected = painted;
                for (auto [icon, image] : {std::pair{ours, &painted}, std::pair{qt, &expected}}) {
                    image->fill(Qt::transparent);
                    QPainter painter(image);
                    icon.paint(&painter, QRect(QPoint(0, 0), size));
                }
                QVERIFY2(PlainPixels(painted) == PlainPixels(expected),
                         (QByteArray(glyph.name) + " painted at " + QByteArray::number(ratio)).constData());
            }
            QCOMPARE(ours.availableSizes(), qt.availableSizes());
        }
    }

    void notice_showsItsControlsAsBuilt()
    {
        TInfo_Form &form = *Info_Form;
        const Qt::WindowFlags flags = form.windowFlags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(!flags.testFlag(Qt::FramelessWindowHint));
        for (Qt::WindowType none : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                    Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
            QVERIFY(!flags.testFlag(none));
        QCOMPARE(form.windowTitle(), QStringLiteral("! Info !"));
        QCOMPARE(form.size(), QSize(183, 79));
        QCOMPARE(form.font().pixelSize(), 13);
        QVERIFY(form.font().bold());

        QCOMPARE(form.Label1, form.findChild<QLabel *>(QStringLiteral("Label1")));
        QCOMPARE(form.Label1->text(), QStringLiteral("please fill out ALL fields"));
        QCOMPARE(form.Label1->geometry(), QRect(13, 8, 156, 16));
        QVERIFY(form.Label1->fontMetrics().horizontalAdvance(form.Label1->text()) <= form.Label1->width());
        QCOMPARE(form.Button1, form.findChild<QPushButton *>(QStringLiteral("Button1")));
        QCOMPARE(form.Button1->text(), QStringLiteral("OK"));
        QCOMPARE(form.Button1->geometry(), QRect(47, 32, 89, 33));
        QVERIFY(form.Button1->isDefault());
    }

    void saveDialog_tabGoesSaveDontSaveReturnAndRound()
    {
        QVERIFY(openSaveDialog());
        QCOMPARE(QApplication::focusWidget(), Save_Form->BitBtn1);
        for (QWidget *next : {static_cast<QWidget *>(Save_Form->BitBtn2), static_cast<QWidget *>(Save_Form->BitBtn3),
                              static_cast<QWidget *>(Save_Form->BitBtn1)}) {
            Key(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void saveDialogAndNotice_comeUpInTheCentreOfTheScreen()
    {
        QVERIFY(typeFields(2));
        QVERIFY(openSaveDialog());
        // Half the difference between the screen and the window's outer
        // size, rounded down; 0 where the window is the larger.
        const QSize screen = Save_Form->screen()->geometry().size();
        const auto centred = [screen](QSize outer) {
            return QPoint(std::max(0, (screen.width() - outer.width()) / 2),
                          std::max(0, (screen.height() - outer.height()) / 2));
        };
        QCOMPARE(Save_Form->frameGeometry().topLeft(), centred(Save_Form->frameGeometry().size()));
        Click(Save_Form->BitBtn1);
        QVERIFY(Info_Form->isVisible());
        QCOMPARE(Info_Form->frameGeometry().topLeft(), centred(Info_Form->frameGeometry().size()));
    }

    void waysOut_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<bool>("written");

        QTest::newRow("Save clicked") << Way::SaveClick << true << Outcome::Ended << true;
        QTest::newRow("Enter on the dialog just shown") << Way::SaveEnter << true << Outcome::Ended << true;
        QTest::newRow("Alt+S") << Way::SaveAlt << true << Outcome::Ended << true;
        QTest::newRow("Save clicked, a field empty") << Way::SaveClick << false << Outcome::Notice << false;
        QTest::newRow("Alt+S, a field empty") << Way::SaveAlt << false << Outcome::Notice << false;
        QTest::newRow("Dont Save clicked") << Way::DontSaveClick << true << Outcome::Ended << false;
        QTest::newRow("Alt+D") << Way::DontSaveAlt << true << Outcome::Ended << false;
        QTest::newRow("Enter on Dont Save") << Way::DontSaveEnter << true << Outcome::Ended << false;
        QTest::newRow("Escape") << Way::Escape << true << Outcome::Ended << false;
        QTest::newRow("Escape while Return has the focus") << Way::EscapeOnReturn << true << Outcome::Ended << false;
        QTest::newRow("Return clicked") << Way::ReturnClick << true << Outcome::Form << false;
        QTest::newRow("Enter on Return") << Way::ReturnEnter << true << Outcome::Form << false;
        QTest::newRow("Alt+R") << Way::ReturnAlt << true << Outcome::Form << false;
        QTest::newRow("closed by the window system") << Way::WindowClose << true << Outcome::Form << false;
    }

    void waysOut()
    {
        QFETCH(Way, way);
        QFETCH(bool, complete);
        QFETCH(Outcome, outcome);
        QFETCH(bool, written);

        QVERIFY(typeFields(complete ? 0 : 7));
        QVERIFY(openSaveDialog());
        const int exitCode = RunEventLoop([way] { press(way); }, buttonOf(way));
        QVERIFY(!QTest::currentTestFailed());

        QCOMPARE(exitCode, outcome == Outcome::Ended ? 0 : StillRunning);
        QCOMPARE(ErrorReportCount(), 0);
        if (written) {
            QCOMPARE(program->files(), QStringList{"AB_KELTO.APP"});
            QCOMPARE(program->fileBytes("AB_KELTO.APP"), ExpectedFile);
        } else {
            QCOMPARE(program->files(), QStringList{});
        }

        switch (outcome) {
        case Outcome::Ended:
            break;
        case Outcome::Notice:
            QVERIFY(!Save_Form->isVisible());
            QVERIFY(Info_Form->isVisible());
            QVERIFY(window::BlockedBehindDialogs(mainForm()));
            break;
        case Outcome::Form:
            verifyBackInForm();
            // Everything entered is kept, and the form takes input again.
            for (int k = 1; k <= ApplicantFieldCount; ++k)
                QCOMPARE(fieldText(k), QString::fromLatin1(Shown[k - 1]));
            // Shown again, the dialog has the keyboard on "&Save" once more.
            QVERIFY(openSaveDialog());
            QCOMPARE(QApplication::focusWidget(), Save_Form->BitBtn1);
            break;
        }
    }

    void notice_keysAndCloseRequest_data()
    {
        QTest::addColumn<NoticeWay>("way");
        QTest::addColumn<bool>("backInForm");
        QTest::newRow("OK clicked") << NoticeWay::OkClick << true;
        QTest::newRow("Enter") << NoticeWay::Enter << true;
        QTest::newRow("closed by the window system") << NoticeWay::WindowClose << true;
        QTest::newRow("Escape does nothing") << NoticeWay::Escape << false;
    }

    void notice_keysAndCloseRequest()
    {
        QFETCH(NoticeWay, way);
        QFETCH(bool, backInForm);

        QVERIFY(typeFields(3));
        QVERIFY(openSaveDialog());
        Click(Save_Form->BitBtn1);
        QVERIFY(Info_Form->isVisible());
        QVERIFY(BecomesActive(Info_Form));
        QCOMPARE(QApplication::focusWidget(), Info_Form->Button1);

        switch (way) {
        case NoticeWay::OkClick:
            Click(Info_Form->Button1);
            break;
        case NoticeWay::Enter:
            Key(Qt::Key_Return);
            break;
        case NoticeWay::WindowClose:
            Info_Form->windowHandle()->close();
            break;
        case NoticeWay::Escape:
            Key(Qt::Key_Escape);
            break;
        }
        if (backInForm) {
            verifyBackInForm();
        } else {
            QVERIFY(Info_Form->isVisible());
            QVERIFY(window::BlockedBehindDialogs(mainForm()));
        }
        QCOMPARE(program->files(), QStringList{});
    }

    void anEmptyField_showsTheNotice_thenTheFilledFormSaves_data()
    {
        QTest::addColumn<int>("empty");
        for (int k = 1; k <= ApplicantFieldCount; ++k)
            QTest::addRow("entry %d empty", k) << k;
    }

    void anEmptyField_showsTheNotice_thenTheFilledFormSaves()
    {
        QFETCH(int, empty);

        QVERIFY(typeFields(empty));
        QVERIFY(openSaveDialog());
        QCOMPARE(RunEventLoop([] { Click(Save_Form->BitBtn1); }, Save_Form->BitBtn1), StillRunning);
        QVERIFY(Info_Form->isVisible());
        QVERIFY(!Save_Form->isVisible());
        QCOMPARE(program->files(), QStringList{});
        QCOMPARE(program->platform.CallsOf("CreateNew"), 0);

        QVERIFY(BecomesActive(Info_Form));
        Key(Qt::Key_Return);
        verifyBackInForm();

        test::Type(fieldOf(empty), QString::fromLatin1(Typed[empty - 1]));
        QVERIFY(openSaveDialog());
        QCOMPARE(RunEventLoop([] { Click(Save_Form->BitBtn1); }, Save_Form->BitBtn1), 0);
        QCOMPARE(program->files(), QStringList{"AB_KELTO.APP"});
        QCOMPARE(program->fileBytes("AB_KELTO.APP"), ExpectedFile);
    }

    void aFailedWrite_isReported_andARetryWritesTheWholeFile_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("reason"); // the system's own, after the file's path
        QTest::addColumn<Way>("way");

        QTest::newRow("creation refused") << "CreateNew" << EACCES << "File access denied." << "Permission denied"
                                          << Way::SaveClick;
        QTest::newRow("creation refused, Enter") << "CreateNew" << EACCES << "File access denied."
                                                 << "Permission denied" << Way::SaveEnter;
        QTest::newRow("creation refused, Alt+S") << "CreateNew" << EACCES << "File access denied."
                                                 << "Permission denied" << Way::SaveAlt;
        QTest::newRow("folder gone") << "CreateNew" << ENOENT << "Invalid filename."
                                     << "No such file or directory" << Way::SaveClick;
        QTest::newRow("too many files open") << "CreateNew" << EMFILE << "Too many open files."
                                             << "Too many open files" << Way::SaveClick;
        QTest::newRow("disk full") << "Write" << ENOSPC << "Disk full." << "No space left on device"
                                   << Way::SaveClick;
        QTest::newRow("rename fails") << "Rename" << EIO << "I/O error 5." << "Input/output error"
                                      << Way::SaveClick;
    }

    void aFailedWrite_isReported_andARetryWritesTheWholeFile()
    {
        QFETCH(QString, call);
        QFETCH(int, error);
        QFETCH(QString, message);
        QFETCH(QString, reason);
        QFETCH(Way, way);

        QVERIFY(typeFields());
        program->platform.FailEvery(call.toStdString(), error);
        QVERIFY(openSaveDialog());
        QCOMPARE(RunEventLoop([way] { press(way); }, buttonOf(way)), StillRunning);
        QVERIFY(!QTest::currentTestFailed());

        QMessageBox *box = ErrorReport();
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Kelto Application Generator"));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->text(), message);
        QCOMPARE(box->informativeText(),
                 "Could not write " + QDir(program->folder.path()).filePath("AB_KELTO.APP") + ": " + reason);
        QCOMPARE(box->standardButtons(), QMessageBox::Ok);
        verifyOwnedBySaveDialog(box);
        QVERIFY(Save_Form->isVisible());
        QVERIFY(!Info_Form->isVisible());
        QVERIFY(window::BlockedBehindDialogs(mainForm()));
        QVERIFY(!program->files().contains("AB_KELTO.APP"));

        // While the report is up, the Save dialog takes no click.
        const int creations = program->platform.CallsOf("CreateNew");
        QTest::mouseClick(Save_Form->windowHandle(), Qt::LeftButton, {},
                          Save_Form->BitBtn1->geometry().center());
        QCOMPARE(program->platform.CallsOf("CreateNew"), creations);
        QCOMPARE(ErrorReportCount(), 1);

        // Enter answers the report and leaves the keyboard on the Save
        // dialog, where Enter saves again once the cause is gone.
        QVERIFY(BecomesActive(box));
        Key(Qt::Key_Return);
        QCOMPARE(ErrorReportCount(), 0);
        QVERIFY(Save_Form->isVisible());
        QVERIFY(BecomesActive(Save_Form));
        QCOMPARE(QApplication::focusWidget(), Save_Form->BitBtn1);

        program->platform.Heal();
        QCOMPARE(RunEventLoop([] { Key(Qt::Key_Return); }, Save_Form->BitBtn1), 0);
        QCOMPARE(program->files(), QStringList{"AB_KELTO.APP"});
        QCOMPARE(program->fileBytes("AB_KELTO.APP"), ExpectedFile);
    }

    void anAbbreviationThatIsNoFileName_isReported_andCreatesNothing_data()
    {
        QTest::addColumn<QString>("abbreviation");
        QTest::addColumn<QString>("detail");
        QTest::newRow("A/") << "A/" << "The abbreviation holds \"/\", which cannot be part of a file name";
        QTest::newRow("/") << "/" << "The abbreviation holds \"/\", which cannot be part of a file name";
        QTest::newRow("A:") << "A:" << "The abbreviation holds \":\", which cannot be part of a file name";
        QTest::newRow("A\"") << "A\"" << "The abbreviation holds '\"', which cannot be part of a file name";
        QTest::newRow("A|") << "A|" << "The abbreviation holds \"|\", which cannot be part of a file name";
    }

    void anAbbreviationThatIsNoFileName_isReported_andCreatesNothing()
    {
        QFETCH(QString, abbreviation);
        QFETCH(QString, detail);

        const QByteArray abbr = abbreviation.toLatin1();
        QVERIFY(typeFields(0, abbr.constData()));
        QCOMPARE(fieldText(1), abbreviation);
        QVERIFY(openSaveDialog());
        QCOMPARE(RunEventLoop([] { Click(Save_Form->BitBtn1); }, nullptr), StillRunning);

        QMessageBox *box = ErrorReport();
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Invalid filename."));
        QCOMPARE(box->informativeText(), detail);
        verifyOwnedBySaveDialog(box);
        QCOMPARE(program->files(), QStringList{});
        QCOMPARE(program->platform.CallsOf("CreateNew"), 0);
        QVERIFY(Save_Form->isVisible());
        QVERIFY(window::BlockedBehindDialogs(mainForm()));

        // Back to the form to mend the abbreviation, then the save goes through.
        Click(box->button(QMessageBox::Ok));
        Click(Save_Form->BitBtn3);
        verifyBackInForm();
        test::Empty(fieldOf(1));
        test::Type(fieldOf(1), QStringLiteral("AB"));
        QVERIFY(openSaveDialog());
        QCOMPARE(RunEventLoop([] { Click(Save_Form->BitBtn1); }, Save_Form->BitBtn1), 0);
        QCOMPARE(program->fileBytes("AB_KELTO.APP"), ExpectedFile);
    }

    // An accented letter, typed in lower case and shown in upper case, is
    // part of the file's name, in UTF-8 on the disk; the file holds it in
    // its own character set.
    void anAbbreviationWithAnAccentedLetter_namesTheFileWithIt()
    {
        QVERIFY(typeFields(0, "\xe9"));
        QCOMPARE(fieldText(1), QStringLiteral("\u00c9"));
        QVERIFY(openSaveDialog());
        QCOMPARE(RunEventLoop([] { Click(Save_Form->BitBtn1); }, Save_Form->BitBtn1), 0);
        QCOMPARE(ErrorReportCount(), 0);
        const std::string name = program->folder.path().toStdString() + "/\xC3\x89_KELTO.APP";
        QVERIFY2(::access(name.c_str(), F_OK) == 0, name.c_str());
        QCOMPARE(program->files(), QStringList{QStringLiteral("\u00c9_KELTO.APP")});
        QByteArray expected = ExpectedFile;
        expected.replace("2 letter abv: AB\r\n", "2 letter abv: \xC9\r\n");
        QCOMPARE(program->fileBytes(QStringLiteral("\u00c9_KELTO.APP")), expected);
    }

    // A folder name too long for the box, without a space or a slash where
    // the line could break, wraps inside the name: every line of the text
    // under the message fits inside the box, and a screen reader still reads
    // the line as it is.
    void aLongUnbrokenFolderName_wrapsInsideTheErrorBox()
    {
        const QString detail = QStringLiteral("Could not write /home/") + QString(300, QLatin1Char('n'))
                               + QStringLiteral("/AB_KELTO.APP: Permission denied");
        window::ReportError(Save_Form, QStringLiteral("File access denied"), detail);
        QMessageBox *box = ErrorReport();
        QVERIFY(box);
        auto *line = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
        QVERIFY(line);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QVERIFY2(line->minimumSizeHint().width() <= line->width(),
                 qPrintable(QStringLiteral("its longest line needs %1 pixels, it has %2")
                                .arg(line->minimumSizeHint().width()).arg(line->width())));
        QVERIFY(line->geometry().right() < box->width());
        QVERIFY(line->height() >= 3 * line->fontMetrics().height());
        QCOMPARE(line->accessibleName(), detail);
        QCOMPARE(QString(line->text()).remove(QChar(0x200B)), detail);
    }
};

KELTO_WINDOW_TEST_MAIN(SaveDialogTest)
#include "save_dialog_test.moc"
