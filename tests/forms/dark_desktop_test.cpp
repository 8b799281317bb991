// The windows where the application's colours are dark before the program
// sets its style and makes its windows, as a desktop's dark settings make
// them: the dialogs keep the program's own light colours, so that their
// black texts and the insides of their boxes and edits stand out. (The same
// under a real desktop theme, GTK's dark Adwaita: the end-to-end
// dark_desktop.)

#include "program_fixture.h"
#include "user_input.h"
#include "window_layer.h"
#include "window_test.h"

#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>

#include <algorithm>
#include <cmath>
#include <memory>

using kelto::Info_Form;
using kelto::Options_Form;
using kelto::Save_Form;

namespace {

double Luminance(QRgb colour)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

double Contrast(QRgb a, QRgb b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QImage Shot(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The colour most of the picture shows.
QRgb MostSeen(const QImage &image)
{
    QHash<QRgb, int> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++seen[image.pixel(x, y)];
    return std::max_element(seen.begin(), seen.end()).key();
}

// The pixel of the picture that differs most from `from`, by contrast.
double MostContrast(const QImage &image, QRgb from)
{
    double most = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            most = std::max(most, Contrast(image.pixel(x, y), from));
    return most;
}

// Light enough for black text on it to be read at the contrast asked of
// body text, 7:1 and more.
constexpr double LightFace = 0.3;

} // namespace

class DarkDesktopTest : public QObject {
    Q_OBJECT

    QPalette startPalette;

private slots:
    void initTestCase() { startPalette = QApplication::palette(); }

    void init()
    {
        QPalette dark(QColor(0x31, 0x31, 0x31), QColor(0x31, 0x31, 0x31));
        dark.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
        dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
        dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        QApplication::setPalette(dark);
        kelto::window::UseFixedStyle();
        program_ = std::make_unique<kelto::test::Program<>>();
    }

    void cleanup()
    {
        program_.reset();
        QApplication::setPalette(startPalette);
        kelto::window::UseFixedStyle();
    }

    void dialogsKeepTheirLightFace_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("Options") << "Options_Form";
        QTest::newRow("Save dialog") << "Save_Form";
        QTest::newRow("notice") << "Info_Form";
    }

    // Each dialog's face is light, and its texts stand out from it.
    void dialogsKeepTheirLightFace()
    {
        QFETCH(QString, window);
        QWidget *shown = kelto::test::WindowNamed(window);
        QVERIFY(shown);
        shown->show();
        const QImage shot = Shot(shown);
        const QRgb face = MostSeen(shot);
        QVERIFY2(Luminance(face) > LightFace, qPrintable(QColor(face).name()));
        QVERIFY(MostContrast(shot, face) >= 7.0);
    }

    void boxesAndEditsAreLightInside_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("control");
        for (const char *box : {"CheckBox1", "CheckBox4"})
            QTest::newRow(box) << 0 << box;
        QTest::newRow("CheckBox23") << 3 << "CheckBox23";
        for (const char *edit : {"Edit6", "Edit8", "Edit10"})
            QTest::newRow(edit) << 4 << edit;
        QTest::newRow("Memo1") << 5 << "Memo1";
    }

    // An unticked box and an edit are light inside, and what is typed into
    // an edit, and the box's frame, stand out from it by 3:1 at the least.
    void boxesAndEditsAreLightInside()
    {
        QFETCH(int, page);
        QFETCH(QString, control);
        Options_Form->show();
        Options_Form->TabSet->setCurrentIndex(page);
        auto *widget = Options_Form->findChild<QWidget *>(control);
        QVERIFY(widget);
        QPoint inside;
        if (auto *box = qobject_cast<QCheckBox *>(widget)) {
            QStyleOptionButton option;
            option.initFrom(box);
            inside = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
        } else {
            // Right of where the text goes.
            inside = QPoint(widget->width() - 8, widget->height() / 2);
            widget->setFocus();
            kelto::test::Type(widget, QStringLiteral("WW"));
            widget->clearFocus();
        }
        const QImage shot = Shot(widget);
        const QRgb colour = shot.pixel(inside);
        QVERIFY2(Luminance(colour) > LightFace, qPrintable(QColor(colour).name()));
        QVERIFY(MostContrast(shot, colour) >= 3.0);
    }

private:
    std::unique_ptr<kelto::test::Program<>> program_;
};

KELTO_WINDOW_TEST_MAIN(DarkDesktopTest)
#include "dark_desktop_test.moc"
