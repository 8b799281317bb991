// The windows on a screen scaled twice (the test runs with QT_SCALE_FACTOR=2):
// each window twice its size in the screen's pixels, every control at twice
// its place, its text still whole, and the pictures smoothly scaled to the
// screen's pixels.

#include "embedded_picture.h"
#include "program_fixture.h"
#include "window_test.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QWidget>

#include <cstdlib>
#include <memory>

using kelto::Info_Form;
using kelto::Main_Form;
using kelto::test::WindowNamed;

namespace {

constexpr int Scale = 2;

// The window as the screen shows it, in the screen's pixels.
QImage Shot(QWidget *window)
{
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The control's place in its window, in the screen's pixels.
QRect DevicePlace(const QWidget *control)
{
    const QRect logical(control->mapTo(control->window(), QPoint(0, 0)), control->size());
    const qreal ratio = control->window()->devicePixelRatioF();
    return {qRound(logical.x() * ratio), qRound(logical.y() * ratio), qRound(logical.width() * ratio),
            qRound(logical.height() * ratio)};
}

// The mean difference of the two images of one size, per colour channel.
double MeanDifference(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

// The same pixels, colours weighted by their opacity.
bool SamePixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            if (x.pixel(column, row) != y.pixel(column, row))
                return false;
        }
    }
    return true;
}

} // namespace

class ScalingTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        program_ = std::make_unique<kelto::test::Program<>>();
        QVERIFY(program_->folder.isValid());
        for (QWidget *w : kelto::test::ProgramWindows())
            w->show();
        QVERIFY(QTest::qWaitForWindowExposed(Info_Form));
    }

    void cleanup() { program_.reset(); }

    void windowSizes_data();
    void windowSizes();
    void controlPlaces_data();
    void controlPlaces();
    void fieldsDrawnAtTheirPlaces();
    void textsWhole_data();
    void textsWhole();
    void picturesSmooth_data();
    void picturesSmooth();
    void glyphsFromTheirTwins();

private:
    std::unique_ptr<kelto::test::Program<>> program_;
};

void ScalingTest::windowSizes_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QSize>("size");
    QTest::newRow("splash") << "App_Form" << QSize(524, 421);
    QTest::newRow("applicant form") << "Main_Form" << QSize(524, 420);
    QTest::newRow("Options dialog") << "Options_Form" << QSize(382, 217);
    QTest::newRow("Save dialog") << "Save_Form" << QSize(295, 121);
    QTest::newRow("notice") << "Info_Form" << QSize(183, 79);
}

// Each window keeps its size in the program's own units and covers twice as
// many of the screen's pixels each way.
void ScalingTest::windowSizes()
{
    QFETCH(QString, window);
    QFETCH(QSize, size);
    QWidget *w = WindowNamed(window);
    QCOMPARE(w->devicePixelRatioF(), qreal(Scale));
    QCOMPARE(w->size(), size);
    QCOMPARE(w->grab().size(), size * Scale);
}

void ScalingTest::controlPlaces_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("place"); // in the window, at a scale of 1
    auto row = [](const char *window, const char *control, QRect place) {
        QTest::addRow("%s %s", window, control) << QString::fromLatin1(window) << QString::fromLatin1(control)
                                                << place;
    };
    row("App_Form", "Image1", {9, 10, 505, 401});

    row("Main_Form", "Image1", {9, 10, 505, 401});
    row("Main_Form", "Label1", {138, 32, 103, 16});
    row("Main_Form", "Edit0", {240, 32, 33, 24});
    row("Main_Form", "Label6", {187, 56, 54, 16});
    row("Main_Form", "Edit1", {240, 56, 225, 24});
    row("Main_Form", "Label2", {195, 80, 46, 16});
    row("Main_Form", "Edit2", {240, 80, 225, 24});
    row("Main_Form", "Label3", {180, 104, 61, 16});
    row("Main_Form", "Edit3", {240, 104, 225, 24});
    row("Main_Form", "Label4", {146, 128, 95, 16});
    row("Main_Form", "Edit4", {240, 128, 129, 24});
    row("Main_Form", "Edit5", {368, 128, 33, 24});
    row("Main_Form", "Edit6", {400, 128, 65, 24});
    row("Main_Form", "Label5", {107, 152, 134, 16});
    row("Main_Form", "Edit7", {240, 152, 113, 24});
    row("Main_Form", "Edit8", {352, 152, 113, 24});
    row("Main_Form", "Label9", {146, 176, 95, 16});
    row("Main_Form", "Edit9", {240, 176, 225, 24});
    row("Main_Form", "Label8", {131, 200, 110, 16});
    row("Main_Form", "Memo1", {240, 200, 225, 89});
    row("Main_Form", "Label7", {172, 296, 180, 16});
    row("Main_Form", "Button1", {217, 328, 89, 33});
    row("Main_Form", "Cancle", {217, 392, 89, 16});

    row("Options_Form", "Notebook", {0, 0, 297, 196});
    row("Options_Form", "OKBtn", {297 + 1, 12, 77, 27});
    row("Options_Form", "TabSet", {0, 196, 382, 21});
    // The check boxes of the first page, inside its group box at 8, 8.
    row("Options_Form", "CheckBox1", {8 + 24, 8 + 40, 97, 17});
    row("Options_Form", "CheckBox2", {8 + 24, 8 + 56, 97, 17});
    row("Options_Form", "CheckBox3", {8 + 24, 8 + 96, 97, 17});
    row("Options_Form", "CheckBox4", {8 + 24, 8 + 112, 161, 17});
    row("Options_Form", "CheckBox5", {8 + 24, 8 + 128, 97, 17});

    row("Save_Form", "Label1", {44, 8, 207, 16});
    row("Save_Form", "BitBtn1", {35, 40, 106, 33});
    row("Save_Form", "BitBtn2", {155, 40, 105, 33});
    row("Save_Form", "BitBtn3", {79, 80, 137, 33});

    row("Info_Form", "Label1", {13, 8, 156, 16});
    row("Info_Form", "Button1", {47, 32, 89, 33});
}

// Every control stands at twice its place, twice its size.
void ScalingTest::controlPlaces()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QRect, place);
    auto *w = WindowNamed(window)->findChild<QWidget *>(control);
    QVERIFY(w);
    QCOMPARE(DevicePlace(w), QRect(place.topLeft() * Scale, place.size() * Scale));
}

// The blue fields are drawn where they stand: the inside of each at twice
// its place is blue, their flat border twice as thick, and the picture
// around them is not.
void ScalingTest::fieldsDrawnAtTheirPlaces()
{
    const QImage shot = Shot(Main_Form);
    const QRgb blue = qRgb(0, 0, 255);
    // Edit0 to Edit9, then the memo, at a scale of 1.
    const std::vector<QRect> places{
        {240, 32, 33, 24},  {240, 56, 225, 24},  {240, 80, 225, 24},  {240, 104, 225, 24},
        {240, 128, 129, 24}, {368, 128, 33, 24}, {400, 128, 65, 24},  {240, 152, 113, 24},
        {352, 152, 113, 24}, {240, 176, 225, 24}, {240, 200, 225, 89},
    };
    long long blueInside = 0;
    for (const QRect &place : places) {
        const QRect device(place.topLeft() * Scale, place.size() * Scale);
        const QRect inside = device.adjusted(Scale, Scale, -Scale, -Scale); // within the border
        QCOMPARE(shot.pixel(inside.topLeft()), blue);
        QCOMPARE(shot.pixel(inside.bottomRight()), blue);
        QVERIFY(shot.pixel(device.topLeft()) != blue);            // the border
        QVERIFY(shot.pixel(device.topLeft() + QPoint(1, 1)) != blue); // two pixels thick
        blueInside += static_cast<long long>(inside.width()) * inside.height();
    }
    // Nothing else on the form is blue: all the blue there is lies in the
    // fields (the caret and the empty fields' text take none of it).
    long long blueAll = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            blueAll += shot.pixel(x, y) == blue;
    QVERIFY2(blueAll <= blueInside && blueAll > blueInside * 99 / 100,
             qPrintable(QStringLiteral("%1 blue pixels, %2 inside the fields").arg(blueAll).arg(blueInside)));
}

void ScalingTest::textsWhole_data()
{
    QTest::addColumn<QString>("window");
    for (const char *window : {"Main_Form", "Options_Form", "Save_Form", "Info_Form"})
        QTest::newRow(window) << QString::fromLatin1(window);
}

// No text is cut: each label's text fits inside it, each check box's box and
// caption inside the check box, each button's glyph and caption inside the
// button, and each tab's caption inside its tab and the strip.
void ScalingTest::textsWhole()
{
    QFETCH(QString, window);
    QWidget *w = WindowNamed(window);
    // The dialogs belong to the applicant form: each window's own controls only.
    const auto own = [w](const QWidget *control) { return control->window() == w; };
    for (QLabel *label : w->findChildren<QLabel *>()) {
        if (!own(label) || label->text().isEmpty())
            continue;
        const QSize text = label->fontMetrics().size(Qt::TextSingleLine, label->text());
        QVERIFY2(text.width() <= label->contentsRect().width() && text.height() <= label->contentsRect().height(),
                 qPrintable(label->objectName() + ": " + label->text()));
    }
    for (QCheckBox *box : w->findChildren<QCheckBox *>()) {
        if (!own(box))
            continue;
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect caption = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        const QSize text = box->fontMetrics().size(Qt::TextSingleLine, box->text());
        QVERIFY2(box->rect().contains(caption) && text.width() <= caption.width() && text.height() <= caption.height(),
                 qPrintable(box->text()));
    }
    for (QPushButton *button : w->findChildren<QPushButton *>()) {
        if (!own(button))
            continue;
        QString caption = button->text();
        caption.remove(QLatin1Char('&'));
        const int glyph = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        const int frame = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        QVERIFY2(button->fontMetrics().horizontalAdvance(caption) + glyph + frame <= button->width(),
                 qPrintable(caption));
        QVERIFY2(button->fontMetrics().height() <= button->height(), qPrintable(caption));
    }
    for (QTabBar *tabs : w->findChildren<QTabBar *>()) {
        if (!own(tabs))
            continue;
        for (int i = 0; i < tabs->count(); ++i) {
            // The caption stands in the middle of its tab, inside the strip
            // (the tab's frame may run on below the strip's edge).
            const QSize text = tabs->fontMetrics().size(Qt::TextSingleLine, tabs->tabText(i));
            const QRect caption = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, text, tabs->tabRect(i));
            QVERIFY2(tabs->tabRect(i).contains(caption) && tabs->rect().contains(caption),
                     qPrintable(tabs->tabText(i)));
        }
    }
}

void ScalingTest::picturesSmooth_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QImage>("picture");
    // The splash picture is built into the program already decoded.
    QTest::newRow("splash") << "App_Form" << kelto::SplashPicture.Image();
    QTest::newRow("applicant form") << "Main_Form" << kelto::BackgroundPicture.Image();
}

// A picture is stretched over all the screen's pixels of its place, and
// smoothly: it shows what a smooth scaling of the picture to that size
// gives, far closer than the blocks a nearest-pixel scaling makes.
void ScalingTest::picturesSmooth()
{
    QFETCH(QString, window);
    QFETCH(QImage, picture);
    auto *label = WindowNamed(window)->findChild<QLabel *>(QStringLiteral("Image1"));
    QVERIFY(label);
    // The picture with nothing over it: the fields of the form are left out.
    QImage shown(label->size() * Scale, QImage::Format_RGB32);
    shown.setDevicePixelRatio(Scale);
    {
        QPainter painter(&shown);
        label->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    }
    shown.setDevicePixelRatio(1);

    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(source.size(), QSize(300, 225));
    const QImage smooth = source.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage blocky = source.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const double toSmooth = MeanDifference(shown, smooth);
    const double toBlocky = MeanDifference(shown, blocky);
    QVERIFY2(toSmooth < 1.0 && toSmooth * 3 < toBlocky,
             qPrintable(QStringLiteral("differs from smooth by %1, from blocky by %2").arg(toSmooth).arg(toBlocky)));
}

// With two pixels to the unit, each of the Save dialog's glyphs of 16 units
// shows its twin's 32 x 32 pixels.
void ScalingTest::glyphsFromTheirTwins()
{
    QCOMPARE(qApp->devicePixelRatio(), qreal(Scale));
    QWidget *save = WindowNamed(QStringLiteral("Save_Form"));
    const struct {
        const char *button;
        const char *twin;
    } glyphs[] = {
        {"BitBtn1", ":/yes_glyph@2x.png"},
        {"BitBtn2", ":/no_glyph@2x.png"},
        {"BitBtn3", ":/abort_glyph@2x.png"},
    };
    for (const auto &glyph : glyphs) {
        const QImage twin(QString::fromLatin1(glyph.twin));
        QCOMPARE(twin.size(), QSize(32, 32));
        auto *button = save->findChild<QPushButton *>(QString::fromLatin1(glyph.button));
        QVERIFY2(button, glyph.button);
        const QPixmap shown = button->icon().pixmap(QSize(16, 16));
        QCOMPARE(shown.devicePixelRatio(), qreal(Scale));
        QVERIFY2(SamePixels(shown.toImage(), twin), glyph.twin);
    }
}

KELTO_WINDOW_TEST_MAIN(ScalingTest)
#include "scaling_test.moc"
