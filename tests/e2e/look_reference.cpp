// Draws how a window of the program must look, from a description written
// out in the test, with plain Qt widgets in the Fusion style: what Qt's style
// draws (a button's bevel, a frame, a tab) is then drawn by the same Qt as
// the program's, in the same run, and everything else is what the
// description says the program decides (places, sizes, captions, colours,
// fonts, pictures, what the fields show).
//
//   look_reference PICTURES_FOLDER OUT_FOLDER NAME.look...
//
// prints "NAME SUM" for each picture the window NAME may show (the sum that
// x_probe gives of the same pixels), and writes each as
// OUT_FOLDER/NAME-reference-N.ppm: one picture when no text field has the
// keyboard, two when one has (its caret shown and hidden, as it blinks). On
// an X server (QT_QPA_PLATFORM=xcb) the windows are shown there and their
// pixels read back from it, as the program's are; elsewhere they are drawn
// offscreen.
//
// The description has one control a line, numbers in pixels of the window,
// texts last ("|" stands for a line break):
//   window W H FONT_PIXELS BOLD
//   fields BACKGROUND TEXT BORDER            the colours (#rrggbb) of the
//                                            field and memo lines below: a
//                                            flat border one pixel wide, a
//                                            selection in the two colours
//                                            swapped
//   picture X Y W H FILE
//   label X Y W H COLOUR ALIGN TEXT          COLOUR #rrggbb or "-" for the
//                                            style's; ALIGN left, left-top,
//                                            right, right-top or centre
//   field X Y W H FOCUS SELECT TEXT          the applicant form's blue field
//   memo X Y W H FOCUS SELECT TEXT           its memo; SELECT: the last
//                                            characters selected
//   edit X Y W H TEXT                        a plain one-line edit
//   button X Y W H FOCUS DEFAULT ICON TEXT   ICON: none, yes, no, or a file;
//                                            DEFAULT 0, 1 (a dialog's
//                                            button) or 2 (its default one)
//   glyph-button X Y W H FOCUS FILE MARGIN TEXT   the OK button: the left
//                                            18 x 18 of FILE, MARGIN pixels
//                                            inside the bevel, the caption
//                                            centred right of it
//   checkbox X Y W H TEXT
//   group X Y W H TITLE ... end               a group box, whose controls
//                                            are placed inside it
//   panel X Y W H ... end                     a plain container
//   tabs X Y W H FONT_PIXELS FOCUS TEXT|TEXT|...   the Options dialog's tab
//                                            strip along the bottom, the
//                                            first tab current
//   tab-shape EDGE CURRENT OTHER DROP INSET  how the tabs below are drawn:
//                                            each tab as wide as Qt lays it
//                                            out, edged one pixel wide in
//                                            EDGE, filled with CURRENT (the
//                                            current tab, open at the top)
//                                            or OTHER (closed at the top,
//                                            DROP pixels shorter), the focus
//                                            frame INSET pixels inside the
//                                            current tab; colours #rrggbb or
//                                            a role of the style's palette:
//                                            dark, window, button
//   mark X Y W H COLOUR                      a ring two pixels wide laid
//                                            over what is drawn there
// FOCUS is 0 (not there), 1 (the keyboard there) or 2 (brought there by a
// key, which shows the focus frame); the other flags are 0 or 1.

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QRegion>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleHints>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabBar>
#include <QTest>
#include <QTextStream>

#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

QWidget *focused = nullptr;
bool byKeyboard = false;
bool textFocus = false;

// FOCUS: 0 none, 1 the keyboard there, 2 the keyboard brought there by a
// key (the style then shows the focus frame).
void Focus(QWidget *control, int focus)
{
    if (focus == 0)
        return;
    focused = control;
    byKeyboard = focus == 2;
}

int Fail(const QString &message)
{
    std::fprintf(stderr, "look_reference: %s\n", qPrintable(message));
    return 1;
}

// The style, with the caret hidden or shown.
class CaretStyle : public QProxyStyle {
public:
    explicit CaretStyle(bool caret) : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), caret_(caret) {}
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_TextCursorWidth && !caret_)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    bool caret_;
};

QFont Font(int pixels, bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The colours of the fields, as the description's fields line gives them.
struct FieldColours {
    QColor background, text, border;
};
FieldColours fieldColours;

// A palette that paints a field in those colours: the background, the text,
// and a selection with the two swapped.
QPalette FieldPalette(QPalette palette)
{
    palette.setColor(QPalette::Base, fieldColours.background);
    palette.setColor(QPalette::Text, fieldColours.text);
    palette.setColor(QPalette::Highlight, fieldColours.text);
    palette.setColor(QPalette::HighlightedText, fieldColours.background);
    palette.setColor(QPalette::Window, fieldColours.background);
    palette.setColor(QPalette::WindowText, fieldColours.border);
    return palette;
}

class BorderedField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLineEdit::paintEvent(event);
        // The ring one pixel of the window's units wide, however many
        // pixels of the screen that is.
        QPainter painter(this);
        painter.setClipRegion(QRegion(rect()) - QRegion(rect().adjusted(1, 1, -1, -1)));
        painter.fillRect(rect(), fieldColours.border);
    }
};

struct Margins : QPlainTextEdit {
    static void Set(QPlainTextEdit &memo, const QMargins &margins)
    {
        void (QAbstractScrollArea::*set)(const QMargins &) = &Margins::setViewportMargins;
        (memo.*set)(margins);
    }
};

// A plain push button's bevel, the glyph and the caption drawn on it.
class GlyphButton : public QPushButton {
public:
    GlyphButton(const QPixmap &glyph, int margin, const QString &caption, QWidget *parent)
        : QPushButton(parent), glyph_(glyph), margin_(margin), caption_(caption)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        painter.drawControl(QStyle::CE_PushButton, option);
        const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
        const QRect inside = rect().adjusted(frame, 0, -frame, 0);
        const QRect glyphPlace(inside.left() + margin_, inside.top() + (inside.height() - 18) / 2, 18, 18);
        painter.drawPixmap(glyphPlace.topLeft(), glyph_);
        QRect captionPlace = inside;
        captionPlace.setLeft(glyphPlace.right() + 1);
        painter.drawItemText(captionPlace, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), true, caption_,
                             QPalette::ButtonText);
    }

private:
    QPixmap glyph_;
    int margin_;
    QString caption_;
};

// How a tab strip's tabs are drawn, as the description's tab-shape line
// gives it; colours by role until one is named.
struct TabShape {
    QString edge = QStringLiteral("dark"), current = QStringLiteral("window"), other = QStringLiteral("button");
    int drop = 0, inset = 0;
};
TabShape tabShape;

QColor Colour(const QString &name, const QPalette &palette)
{
    if (name == QLatin1String("dark"))
        return palette.color(QPalette::Dark);
    if (name == QLatin1String("window"))
        return palette.color(QPalette::Window);
    if (name == QLatin1String("button"))
        return palette.color(QPalette::Button);
    return QColor(name);
}

// A tab strip drawn in plain rectangles as the tab-shape line says: tabs as
// wide as Qt lays them out and as high as the strip, the caption centred,
// the focus frame (the style's) inside the current tab while the strip has
// the keyboard.
class BottomTabs : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override { return {QTabBar::tabSizeHint(index).width(), height()}; }

    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        const QColor edge = Colour(tabShape.edge, palette());
        for (int i = 0; i < count(); ++i) {
            const bool current = i == currentIndex();
            QRect tab = tabRect(i);
            if (!current)
                tab.setBottom(tab.bottom() - tabShape.drop);
            painter.fillRect(tab, Colour(current ? tabShape.current : tabShape.other, palette()));
            painter.fillRect(QRect(tab.left(), tab.top(), 1, tab.height()), edge);
            painter.fillRect(QRect(tab.right(), tab.top(), 1, tab.height()), edge);
            painter.fillRect(QRect(tab.left(), tab.bottom(), tab.width(), 1), edge);
            if (!current)
                painter.fillRect(QRect(tab.left(), tab.top(), tab.width(), 1), edge);
            painter.drawItemText(tab, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), true, tabText(i),
                                 QPalette::WindowText);
            if (current && hasFocus()) {
                QStyleOptionFocusRect focus;
                focus.initFrom(this);
                focus.rect = tab.adjusted(tabShape.inset, tabShape.inset, -tabShape.inset, -tabShape.inset);
                painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
            }
        }
    }
};

// A ring laid over what lies below it.
class Ring : public QWidget {
public:
    Ring(const QColor &colour, QWidget *parent)
        : QWidget(parent), colour_(colour)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRegion ring = QRegion(rect()) - QRegion(rect().adjusted(2, 2, -2, -2));
        for (const QRect &part : ring)
            painter.fillRect(part, colour_);
    }

private:
    QColor colour_;
};

Qt::Alignment Alignment(const QString &name)
{
    if (name == QLatin1String("right"))
        return Qt::AlignRight | Qt::AlignVCenter;
    if (name == QLatin1String("right-top"))
        return Qt::AlignRight | Qt::AlignTop;
    if (name == QLatin1String("left-top"))
        return Qt::AlignLeft | Qt::AlignTop;
    if (name == QLatin1String("centre"))
        return Qt::AlignCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QString Text(const QStringList &words, int from)
{
    return words.mid(from).join(QLatin1Char(' ')).replace(QLatin1Char('|'), QLatin1Char('\n'));
}

// Builds the window from the description; null, with a message, on a line
// it cannot read.
QWidget *Build(const QStringList &lines, const QString &pictures, int caretWidth)
{
    // What one description says holds for its own controls alone.
    fieldColours = {};
    tabShape = {};
    QWidget *window = nullptr;
    QList<QWidget *> parents;
    for (const QString &line : lines) {
        const QStringList w = line.split(QLatin1Char(' '));
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QString kind = w[0];
        if (kind == QLatin1String("end")) {
            parents.removeLast();
            continue;
        }
        auto n = [&w](int i) { return w.value(i).toInt(); };
        const QRect place(n(1), n(2), n(3), n(4));
        if (kind == QLatin1String("window")) {
            window = new QWidget;
            window->setFixedSize(n(1), n(2));
            window->setFont(Font(n(3), n(4)));
            parents << window;
            continue;
        }
        if (kind == QLatin1String("fields") && w.size() == 4) {
            fieldColours = {QColor(w[1]), QColor(w[2]), QColor(w[3])};
            continue;
        }
        if (kind == QLatin1String("tab-shape") && w.size() == 6) {
            tabShape = {w[1], w[2], w[3], n(4), n(5)};
            continue;
        }
        if (!window || w.size() < 5) {
            Fail(QStringLiteral("cannot read: ") + line);
            return nullptr;
        }
        if ((kind == QLatin1String("field") || kind == QLatin1String("memo")) && !fieldColours.background.isValid()) {
            Fail(QStringLiteral("a field before the fields line gives its colours: ") + line);
            return nullptr;
        }
        if (kind == QLatin1String("tabs") && tabShape.drop == 0) {
            Fail(QStringLiteral("tabs before the tab-shape line gives their shape: ") + line);
            return nullptr;
        }
        QWidget *parent = parents.last();
        QWidget *made = nullptr;
        if (kind == QLatin1String("picture")) {
            auto *label = new QLabel(parent);
            label->setScaledContents(true);
            label->setPixmap(QPixmap(pictures + QLatin1Char('/') + w[5]));
            made = label;
        } else if (kind == QLatin1String("label")) {
            auto *label = new QLabel(Text(w, 7), parent);
            label->setAlignment(Alignment(w[6]));
            if (w[5] != QLatin1String("-")) {
                QPalette palette = label->palette();
                palette.setColor(QPalette::WindowText, QColor(w[5]));
                label->setPalette(palette);
            }
            made = label;
        } else if (kind == QLatin1String("field")) {
            auto *field = new BorderedField(Text(w, 7), parent);
            field->setFrame(false);
            field->setPalette(FieldPalette(field->palette()));
            field->setTextMargins(2, 1, 2, 1);
            if (n(6))
                field->selectAll();
            else
                field->setCursorPosition(field->text().size());
            Focus(field, n(5));
            textFocus = textFocus || n(5);
            made = field;
        } else if (kind == QLatin1String("memo")) {
            auto *memo = new QPlainTextEdit(parent);
            memo->setPalette(FieldPalette(memo->palette()));
            memo->setFrameStyle(QFrame::Box | QFrame::Plain);
            memo->setLineWidth(1);
            Margins::Set(*memo, QMargins(1, 0, 1, 0));
            memo->setAutoFillBackground(true);
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            memo->setPlainText(Text(w, 7));
            // The caret where the selection ends, at the left of it: the
            // selection is made from the end backwards.
            QTextCursor cursor(memo->document());
            cursor.movePosition(QTextCursor::End);
            cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, n(6));
            memo->setTextCursor(cursor);
            Focus(memo, n(5));
            textFocus = textFocus || n(5);
            if (n(5))
                memo->setCursorWidth(caretWidth);
            made = memo;
        } else if (kind == QLatin1String("edit")) {
            auto *edit = new QLineEdit(Text(w, 5), parent);
            edit->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            made = edit;
        } else if (kind == QLatin1String("button")) {
            auto *button = new QPushButton(Text(w, 8), parent);
            button->setAutoDefault(n(6) >= 1);
            button->setDefault(n(6) == 2);
            if (w[7] == QLatin1String("yes"))
                button->setIcon(button->style()->standardIcon(QStyle::SP_DialogYesButton, nullptr, button));
            else if (w[7] == QLatin1String("no"))
                button->setIcon(button->style()->standardIcon(QStyle::SP_DialogNoButton, nullptr, button));
            else if (w[7] != QLatin1String("none"))
                button->setIcon(QIcon(pictures + QLatin1Char('/') + w[7]));
            Focus(button, n(5));
            made = button;
        } else if (kind == QLatin1String("glyph-button")) {
            const QPixmap both(pictures + QLatin1Char('/') + w[6]);
            auto *button = new GlyphButton(both.copy(0, 0, 18, 18), n(7), Text(w, 8), parent);
            button->setAutoDefault(false);
            Focus(button, n(5));
            made = button;
        } else if (kind == QLatin1String("checkbox")) {
            made = new QCheckBox(Text(w, 5), parent);
        } else if (kind == QLatin1String("group")) {
            made = new QGroupBox(Text(w, 5), parent);
            parents << made;
        } else if (kind == QLatin1String("panel")) {
            made = new QWidget(parent);
            parents << made;
        } else if (kind == QLatin1String("tabs")) {
            auto *tabs = new BottomTabs(parent);
            tabs->resize(place.size());
            tabs->setShape(QTabBar::RoundedSouth);
            tabs->setExpanding(false);
            tabs->setFont(Font(n(5), false));
            for (const QString &tab : Text(w, 7).split(QLatin1Char('\n')))
                tabs->addTab(tab);
            Focus(tabs, n(6));
            made = tabs;
        } else if (kind == QLatin1String("mark")) {
            made = new Ring(QColor(w.value(5)), parent);
        } else {
            Fail(QStringLiteral("unknown control: ") + line);
            return nullptr;
        }
        made->setGeometry(place);
    }
    if (!window)
        Fail(QStringLiteral("no window line"));
    return window;
}

std::uint64_t Sum(const QImage &image)
{
    std::uint64_t sum = 1469598103934665603ull; // FNV-1a, as x_probe sums
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            for (int byte : {qRed(pixel), qGreen(pixel), qBlue(pixel)}) {
                sum ^= static_cast<std::uint64_t>(byte);
                sum *= 1099511628211ull;
            }
        }
    }
    return sum;
}

// Draws the pictures of one description, NAME.look, and prints "NAME SUM"
// for each.
bool Draw(const QString &description, const QString &pictures, const QString &outFolder)
{
    QFile file(description);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Fail(QStringLiteral("cannot read ") + description);
        return false;
    }
    const QStringList lines = QTextStream(&file).readAll().split(QLatin1Char('\n'));
    const QString name = QFileInfo(description).completeBaseName();
    for (int caret = 1; caret >= 0; --caret) {
        QApplication::setStyle(new CaretStyle(caret == 1));
        focused = nullptr;
        byKeyboard = false;
        textFocus = false;
        std::unique_ptr<QWidget> window(Build(lines, pictures, caret));
        if (!window)
            return false;
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get())) {
            Fail(name + QStringLiteral(": the window did not become active"));
            return false;
        }
        if (focused) {
            focused->setFocus(byKeyboard ? Qt::TabFocusReason : Qt::OtherFocusReason);
            window->setAttribute(Qt::WA_KeyboardFocusChange, byKeyboard);
        }
        // Drawn as the program's windows are, by the event loop once the
        // window is shown and has the keyboard; on an X server the picture
        // is then read back from it, as x_probe reads the program's: the
        // same way from the widgets to the pixels summed.
        if (!QTest::qWaitForWindowExposed(window.get())) {
            Fail(name + QStringLiteral(": the window was not shown"));
            return false;
        }
        // The picture once it has stopped changing: the same twice running.
        auto picture = [&window] {
            return (QGuiApplication::platformName() == QLatin1String("xcb")
                        ? window->screen()->grabWindow(window->winId())
                        : window->grab())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        QImage image = picture();
        for (int tries = 0; tries < 50; ++tries) {
            QTest::qWait(100);
            const QImage again = picture();
            if (again == image)
                break;
            image = again;
        }
        const QString out = outFolder + QStringLiteral("/%1-reference-%2.ppm").arg(name).arg(2 - caret);
        if (!image.save(out, "PPM")) {
            Fail(QStringLiteral("cannot write ") + out);
            return false;
        }
        std::printf("%s %016llx\n", qPrintable(name), static_cast<unsigned long long>(Sum(image)));
        if (!textFocus)
            break;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 4)
        return Fail(QStringLiteral("usage: look_reference PICTURES_FOLDER OUT_FOLDER DESCRIPTION..."));
    QApplication::styleHints()->setCursorFlashTime(0); // the caret never blinks here
    for (int i = 3; i < argc; ++i) {
        if (!Draw(QString::fromLocal8Bit(argv[i]), QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])))
            return 1;
    }
    return 0;
}
