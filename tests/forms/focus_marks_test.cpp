// The mark of the control that has the keyboard can be seen: where the mark
// is drawn, each of its pixels stands out from what the same place shows
// without the keyboard by at least 3:1 in contrast (the measure of WCAG 2.1
// for the parts of a control), along every side of the control.

#include "program_fixture.h"
#include "window_test.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

using kelto::Main_Form;
using kelto::Options_Form;
using kelto::test::BecomesActive;

namespace {

// The relative luminance of an sRGB colour.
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

// The part of the window that the control stands in, and a pixel around it.
QImage Shot(QWidget *control)
{
    QWidget *window = control->window();
    const QRect place(control->mapTo(window, QPoint(-1, -1)), control->size() + QSize(2, 2));
    return window->grab(place).toImage().convertToFormat(QImage::Format_RGB32);
}

// The share of the places along one side of the control, 0 to 1, at which
// some pixel of the band `depth` pixels deep from that side (counted from
// the control's edge inwards) stands out by 3:1 between the two pictures.
double MarkedShare(const QImage &focused, const QImage &unfocused, int side, int depth)
{
    const int w = focused.width() - 2;
    const int h = focused.height() - 2;
    const int length = side < 2 ? w : h;
    int marked = 0;
    for (int along = 0; along < length; ++along) {
        bool found = false;
        for (int in = 0; in < depth && !found; ++in) {
            QPoint p;
            switch (side) {
            case 0: p = {along, in}; break;          // top
            case 1: p = {along, h - 1 - in}; break;  // bottom
            case 2: p = {in, along}; break;          // left
            default: p = {w - 1 - in, along}; break; // right
            }
            p += QPoint(1, 1);
            found = Contrast(focused.pixel(p), unfocused.pixel(p)) >= 3.0;
        }
        marked += found;
    }
    return double(marked) / length;
}

} // namespace

class FocusMarksTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        program_ = std::make_unique<kelto::test::Program<>>();
        kelto::window::Show(Main_Form);
        QVERIFY(BecomesActive(Main_Form));
    }

    void cleanup() { program_.reset(); }

    void markStandsOut_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("page"); // of the Options dialog
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("inset"); // how far in from the control's edge the mark may lie
        for (const char *field : {"Edit0", "Edit3", "Edit9", "Memo1"})
            QTest::addRow("form, %s", field) << "form" << -1 << field << 3;
        for (const char *field : {"Edit6", "Edit8", "Edit10"})
            QTest::addRow("Options, %s", field) << "Options" << 4 << field << 3;
        QTest::newRow("Options, the Request memo") << "Options" << 5 << "Memo1" << 3;
        // The mark lies round the current tab's caption, inside the tab.
        QTest::newRow("Options, the page tab") << "Options" << 2 << "TabSet" << -1;
    }

    // Every control that takes the keyboard shows that it has it, by a mark
    // that stands out along each of its sides.
    void markStandsOut()
    {
        QFETCH(QString, window);
        QFETCH(int, page);
        QFETCH(QString, control);
        QFETCH(int, inset);
        QWidget *shown = Main_Form;
        QWidget *elsewhere = Main_Form->Edit1;
        if (window == "Options") {
            kelto::OptionsRequested();
            QVERIFY(BecomesActive(Options_Form));
            Options_Form->TabSet->setCurrentIndex(page);
            shown = Options_Form;
            elsewhere = Options_Form->OKBtn;
        }
        auto *widget = shown->findChild<QWidget *>(control);
        QVERIFY(widget);
        elsewhere->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QImage unfocused = Shot(widget);
        widget->setFocus(Qt::TabFocusReason);
        QVERIFY(widget->hasFocus());
        QApplication::processEvents();
        QImage focused = Shot(widget);
        QRect area(0, 0, widget->width(), widget->height());
        if (inset < 0) {
            // The current tab alone, the mark in its inner part.
            auto *tabs = qobject_cast<QTabBar *>(widget);
            QVERIFY(tabs);
            area = tabs->tabRect(tabs->currentIndex());
            const QRect whole = area.adjusted(-1, -1, 1, 1).translated(1, 1);
            focused = focused.copy(whole);
            unfocused = unfocused.copy(whole);
            inset = area.height() / 2;
        }
        for (int side = 0; side < 4; ++side) {
            const double share = MarkedShare(focused, unfocused, side, inset);
            if (share < 0.6)
                QFAIL(qPrintable(QStringLiteral("side %1 (top, bottom, left, right) of %2 is marked at %3 % of its"
                                                " places by 3:1")
                                     .arg(side)
                                     .arg(control)
                                     .arg(int(share * 100))));
        }
    }

private:
    std::unique_ptr<kelto::test::Program<>> program_;
};

KELTO_WINDOW_TEST_MAIN(FocusMarksTest)
#include "focus_marks_test.moc"
