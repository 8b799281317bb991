// The applicant form on its own: its controls, their look, the keyboard, and
// what each field writes into the sheet.

#include "St_form.h"
#include "field_memo.h"
#include "sheet.h"
#include "storable_edit.h"
#include "user_input.h"
#include "window_layer.h"
#include "window_test.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextLayout>

#include <QInputMethodEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

using kelto::test::Bytes;
using kelto::test::Click;
using kelto::test::Empty;
using kelto::test::Paste;
using kelto::test::Type;
using kelto::test::TypeOrPaste;

namespace {

QByteArray ValueOf(const kelto::Application &application, int entry)
{
    return Bytes(application.Sheet(entry).Value.str());
}

// The number of pixels in the rectangle of the picture that are of the
// colour, give or take what smoothing the edges of letters does to it.
int CountColour(const QImage &image, const QRect &area, QColor colour, int tolerance = 40)
{
    // The tolerance holds for red, green and blue separately: with 40, a pixel counts as white
    // when each of the three is 215 or more, and with 0 the colours must be equal. The area must
    // lie inside the picture. QRect's bottom() and right() are the last row and column within it,
    // hence the <= in both loops.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The three comparisons together give a bool, which adds 1 for a match and 0
            // otherwise.
            count += std::abs(pixel.red() - colour.red()) <= tolerance
                     && std::abs(pixel.green() - colour.green()) <= tolerance
                     && std::abs(pixel.blue() - colour.blue()) <= tolerance;
        }
    }
    return count;
}

// The highest red of any pixel in the rectangle of the picture: 255 where
// white letters stand on the blue field.
int Brightest(const QImage &image, const QRect &area)
{
    // Red alone tells the shades apart: the field (0, 0, 255) has none, white has 255, and text
    // halfway between them has about 128. A rectangle without width or height gives 0, since the
    // loops then do not run, so a test that looks for white fails on it rather than passes.
    int brightest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            brightest = std::max(brightest, image.pixelColor(x, y).red());
    return brightest;
}

// The contrast of two colours as the web's accessibility guidelines work it
// out, from 1 (alike) to 21 (black and white).
double Contrast(QColor a, QColor b)
{
    auto luminance = [](QColor c) {
        // Channel values are stored with a curve, so each must be made linear before the three are
        // weighted and added; adding them as they are would overrate the dark colours.
        auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White on the
    // blue field gives (1 + 0.05) / (0.0722 + 0.05), about 8.6.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class ApplicantFormTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The form is built on a reference to the application, so the application has to exist
        // first and outlive it.
        application_ = std::make_unique<kelto::Application>();
        form_ = std::make_unique<kelto::TMain_Form>(*application_);
        form_->show();
        form_->activateWindow();
        // A widget gets the keyboard focus only in an active window. Without this wait the tests
        // that ask for QApplication::focusWidget() would depend on how quickly the window system
        // answers.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }

    void cleanup()
    {
        // The form goes first, because it still refers to the application while it is being
        // destroyed.
        form_.reset();
        application_.reset();
    }

    void form()
    {
        QCOMPARE(form_->size(), QSize(524, 420));
        QVERIFY(form_->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(form_->windowTitle(), QStringLiteral("Kelto Application Generator"));
        // pixelSize() is -1 for a font set in points, so this also checks that the font is set in
        // pixels. A size in points would change with the resolution of the screen, and the labels
        // would no longer fit their places.
        QCOMPARE(form_->font().pixelSize(), 13);
        // The keyboard is in the first field when the form first becomes active.
        QCOMPARE(QApplication::focusWidget(), form_->Edit0);
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("text");
        // The text is left out for the fields and the picture, which start without one; controls()
        // compares it for labels and buttons and ignores it for the other kinds.
        auto row = [](const char *name, const char *kind, QRect place, const char *text = "") {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind) << place
                                << QString::fromLatin1(text);
        };
        row("Image1", "QLabel", {9, 10, 505, 401});
        row("Label1", "QLabel", {138, 32, 103, 16}, "Two Letter Abv: ");
        row("Edit0", "QLineEdit", {240, 32, 33, 24});
        row("Label6", "QLabel", {187, 56, 54, 16}, "Handle: ");
        row("Edit1", "QLineEdit", {240, 56, 225, 24});
        row("Label2", "QLabel", {195, 80, 46, 16}, "Name: ");
        row("Edit2", "QLineEdit", {240, 80, 225, 24});
        row("Label3", "QLabel", {180, 104, 61, 16}, "Address: ");
        row("Edit3", "QLineEdit", {240, 104, 225, 24});
        // Fields in one row overlap by a pixel, so that two borders look like one: Edit4 covers x
        // 240 to 368 and Edit5 starts at 368, Edit5 ends at 400 where Edit6 starts. The last field
        // of each such row ends at 464, in line with the 225 pixels wide fields above.
        row("Label4", "QLabel", {146, 128, 95, 16}, "City/State/Zip: ");
        row("Edit4", "QLineEdit", {240, 128, 129, 24});
        row("Edit5", "QLineEdit", {368, 128, 33, 24});
        row("Edit6", "QLineEdit", {400, 128, 65, 24});
        row("Label5", "QLabel", {107, 152, 134, 16}, "Phone  (Voice/Data): ");
        row("Edit7", "QLineEdit", {240, 152, 113, 24});
        row("Edit8", "QLineEdit", {352, 152, 113, 24});
        row("Label9", "QLabel", {146, 176, 95, 16}, "I-Net Address: ");
        row("Edit9", "QLineEdit", {240, 176, 225, 24});
        row("Label8", "QLabel", {131, 200, 110, 16}, "Why r u special: ");
        row("Memo1", "QPlainTextEdit", {240, 200, 225, 89});
        row("Label7", "QLabel", {172, 296, 180, 16}, "<- please fill out all fields ->");
        row("Button1", "QPushButton", {217, 328, 89, 33}, "&Options");
        row("Cancle", "QLabel", {217, 392, 89, 16}, "Close Mivrel");
    }

    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QRect, place);
        QFETCH(QString, text);
        QWidget *control = form_->findChild<QWidget *>(name);
        QVERIFY(control);
        // inherits() also accepts classes derived from the one named, so the form may use its own
        // kinds of field: Memo1 is a kelto::FieldMemo and passes as a QPlainTextEdit. On failure
        // the message is the real class.
        QVERIFY2(control->inherits(kind.toLatin1()), control->metaObject()->className());
        QCOMPARE(control->geometry(), place);
        QVERIFY(control->isVisible());
        // Equal fonts mean that no control has one of its own, so the 13 pixels checked in form()
        // hold for the whole form.
        QCOMPARE(control->font(), form_->font());
        if (auto *label = qobject_cast<QLabel *>(control))
            QCOMPARE(label->text(), text);
        else if (auto *button = qobject_cast<QPushButton *>(control))
            QCOMPARE(button->text(), text);
    }

    void labels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("alignment");
        const QColor aqua(0, 255, 255), yellow(255, 255, 0), white(255, 255, 255);
        const int right = Qt::AlignRight;
        for (const char *name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label8", "Label9"})
            QTest::newRow(name) << QString::fromLatin1(name) << aqua << right;
        QTest::newRow("Label7") << QStringLiteral("Label7") << yellow << int(Qt::AlignHCenter);
        QTest::newRow("Cancle") << QStringLiteral("Cancle") << white << int(Qt::AlignLeft);
    }

    // Each label is drawn in its colour straight over the picture, with its
    // whole text inside its place.
    void labels()
    {
        QFETCH(QString, name);
        QFETCH(QColor, colour);
        QFETCH(int, alignment);
        auto *label = form_->findChild<QLabel *>(name);
        QVERIFY(label);
        // The mask takes the vertical part out of the comparison, so the table needs to give the
        // horizontal alignment alone.
        QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), alignment);
        QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width());
        QVERIFY(QFontMetrics(label->font()).height() <= label->height());

        // The whole form is drawn, not the label by itself, so that the picture behind the letters
        // is there too. The label's place in the form then serves as the area in the image, which
        // takes one image pixel for each unit of the form.
        const QImage shot = form_->grab().toImage();
        QVERIFY2(CountColour(shot, label->geometry(), colour) > 10, "the text is not in its colour");
        const QColor face = form_->palette().color(QPalette::Window);
        // A label that filled its own background would leave pixels of the window colour here. The
        // tolerance is 0 so that similar colours in the picture or at the edges of letters are not
        // mistaken for it.
        QCOMPARE(CountColour(shot, label->geometry(), face, 0), 0);
    }

    // Blue fields with a flat one-pixel border and white text.
    void fieldsLook_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name :
             {"Edit0", "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9", "Memo1"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void fieldsLook()
    {
        QFETCH(QString, name);
        QWidget *field = form_->findChild<QWidget *>(name);
        QVERIFY(field);
        Click(field);
        // Two capitals suit every field: Edit0 and Edit5 take no more than two characters and turn
        // them into capitals, which leaves "WW" as it is.
        Type(field, QStringLiteral("WW"));
        // The picture is of the field alone. The field has the keyboard here, and in a picture of
        // the form its two outer pixels would show the focus mark that the next test looks for,
        // not the black border and the blue inside it.
        const QImage shot = field->grab().toImage();
        const QColor blue(0, 0, 255), black(0, 0, 0), white(255, 255, 255);
        const int middle = field->height() / 2;
        QCOMPARE(shot.pixelColor(0, middle), black);
        QCOMPARE(shot.pixelColor(field->width() - 1, middle), black);
        QCOMPARE(shot.pixelColor(1, middle), blue);
        // The pixel just inside the bottom right corner is blue when the border is one pixel wide
        // there as well and nothing, such as a scroll bar, covers the corner.
        QCOMPARE(shot.pixelColor(field->width() - 2, field->height() - 2), blue);
        QVERIFY2(CountColour(shot, shot.rect(), white) > 5, "no white text");
    }

    void focusMarkShowsTheFieldWithTheKeyboard_data() { fieldsLook_data(); }

    // The field that has the keyboard is marked: its edge stands out at
    // least 3:1 from the blue field and from every colour of the picture. A
    // field without the keyboard looks as it did before it ever had it.
    void focusMarkShowsTheFieldWithTheKeyboard()
    {
        QFETCH(QString, name);
        QWidget *field = form_->findChild<QWidget *>(name);
        // The other field must differ from the one under test, so Edit2 stands in when that is
        // Edit1.
        QWidget *other = field == form_->Edit1 ? form_->Edit2 : form_->Edit1;
        const QRect around = field->geometry().adjusted(-2, -2, 2, 2);
        form_->Button1->setFocus(Qt::OtherFocusReason);
        // Two pictures without the mark are needed, because the two pixels around a field can
        // reach into its neighbour. For Edit0 they cover y 30 to 57, and Edit1 starts at y 56, so
        // "before" holds part of the mark of Edit1. This one, taken with the keyboard on the
        // button, has no mark at all.
        const QImage unmarked = form_->grab().toImage().copy(around);
        Click(other);
        const QImage before = form_->grab().toImage().copy(around);
        Click(field);
        QCOMPARE(QApplication::focusWidget(), field);
        const QImage marked = form_->grab().toImage().copy(around);
        // The copied picture starts two pixels outside the field, so 2 in it is the field's first
        // column or row. For a field 24 high the middle is row 14.
        const int middle = 2 + field->height() / 2;
        const QColor mark = marked.pixelColor(2, middle);
        const QColor blue = before.pixelColor(5, middle);
        QCOMPARE(blue, QColor(0, 0, 255));
        // Each side is looked at halfway along it. Columns and rows 2 and 3 are the first two of
        // the field; on the right and at the bottom, x = width and y = height are the last but
        // one, so the mark has to be at least two pixels thick on those sides too.
        for (const QPoint at : {QPoint(2, middle), QPoint(3, middle), QPoint(2 + field->width() / 2, 2),
                                QPoint(2 + field->width() / 2, 3), QPoint(field->width(), middle),
                                QPoint(2 + field->width() / 2, field->height())})
            QCOMPARE(marked.pixelColor(at), mark);
        // Only a mark lighter than the field can pass: black against this blue gives 0.1222 /
        // 0.05, about 2.4. The mark's luminance has to be at least 3 * 0.1222 - 0.05, about 0.32.
        QVERIFY2(Contrast(mark, blue) >= 3, qPrintable(QString::number(Contrast(mark, blue))));
        const QImage picture = QImage(QStringLiteral(":/background.bmp")).convertToFormat(QImage::Format_RGB32);
        // Every pixel of the picture is tried, not just those around this field, so the mark stays
        // visible if a field is moved.
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                QVERIFY2(Contrast(mark, picture.pixelColor(x, y)) >= 3, qPrintable(QStringLiteral("at %1, %2").arg(x).arg(y)));
        }
        Click(other);
        QCOMPARE(form_->grab().toImage().copy(around), before);
        // Nor is any field marked once the keyboard has left the fields.
        Click(field);
        form_->Button1->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), form_->Button1);
        QCOMPARE(form_->grab().toImage().copy(around), unmarked);
    }

    void inputMethodShownAsStored_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("committed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("value");
        const QString lodz = QStringLiteral("\u0141\u00f3d\u017a");
        QTest::newRow("Edit1 outside the set") << "Edit1" << 2 << lodz << QStringLiteral("?\u00f3d?")
                                               << QByteArray("?\xf3" "d?");
        QTest::newRow("Edit0 capitals, two at most") << "Edit0" << 1 << QStringLiteral("abc") << QStringLiteral("AB")
                                                     << QByteArray("AB");
        QTest::newRow("Edit6 five at most") << "Edit6" << 7 << QStringLiteral("1234567") << QStringLiteral("12345")
                                            << QByteArray("12345");
        QTest::newRow("Memo1 outside the set") << "Memo1" << 10 << lodz + QStringLiteral("\U0001F600")
                                               << QStringLiteral("?\u00f3d??") << QByteArray("?\xf3" "d??\r\n");
        QTest::newRow("Memo1 controls") << "Memo1" << 10 << QStringLiteral("a\x01\tb\u0085\nc")
                                        << QStringLiteral("a \tb \nc") << QByteArray("a \tb \r\nc\r\n");
    }

    // What an input method (ibus, fcitx) commits is shown and stored as
    // typed text is.
    void inputMethodShownAsStored()
    {
        QFETCH(QString, name);
        QFETCH(int, entry);
        QFETCH(QString, committed);
        QFETCH(QString, shown);
        QFETCH(QByteArray, value);
        QWidget *field = form_->findChild<QWidget *>(name);
        Click(field);
        // An input method first shows the text being composed and then commits. The "x" is such a
        // preview; the second event replaces it, and an "x" left in the text or in the entry would
        // fail the comparisons.
        QInputMethodEvent composing(QStringLiteral("x"), {});
        QApplication::sendEvent(field, &composing);
        QInputMethodEvent event;
        event.setCommitString(committed);
        QApplication::sendEvent(field, &event);
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            QCOMPARE(edit->text(), shown);
        else
            QCOMPARE(form_->Memo1->toPlainText(), shown);
        QCOMPARE(ValueOf(*application_, entry), value);
    }

    void fields_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QByteArray>("value");
        // Makes two rows for a field: one types the given text, the other pastes the same two
        // lines into whichever field it is, to show what becomes of line breaks in a field of one
        // line.
        auto row = [](const char *name, int entry, const char *typed, const char *typedValue,
                      const char *pastedValue) {
            QTest::addRow("%s typed", name) << QString::fromLatin1(name) << entry << false
                                            << QString::fromLatin1(typed) << QByteArray(typedValue);
            QTest::addRow("%s pasted", name) << QString::fromLatin1(name) << entry << true
                                             << QStringLiteral("Two\r\nlines\r\n") << QByteArray(pastedValue);
        };
        // In a field of one line each pasted CR LF becomes one space, so "Two\r\nlines\r\n" gives
        // "Two lines ". Edit0 and Edit5 keep the first two characters as capitals, "TW".
        row("Edit0", 1, "ab", "AB", "TW");
        row("Edit1", 2, "Mivrel", "Mivrel", "Two lines ");
        row("Edit2", 3, "Ann Other", "Ann Other", "Two lines ");
        row("Edit3", 4, "1 Main St", "1 Main St", "Two lines ");
        row("Edit4", 5, "Springfield", "Springfield", "Two lines ");
        row("Edit5", 6, "il", "IL", "TW");
        // The limit of five is used up by "Two", CR and LF before the line break becomes a space,
        // so four characters are left, "Two ", and not "Two l".
        row("Edit6", 7, "62704", "62704", "Two ");
        row("Edit7", 8, "555-0100", "555-0100", "Two lines ");
        row("Edit8", 9, "555-0199", "555-0199", "Two lines ");
        // The last line gets a CR LF even when none was typed after it, but the empty line after a
        // final line break adds nothing: the pasted text is stored with two line ends, not three.
        row("Memo1", 10, "Because\nI draw", "Because\r\nI draw\r\n", "Two\r\nlines\r\n");
        row("Edit9", 11, "me@example.org", "me@example.org", "Two lines ");
    }

    // Each field writes its own entry on every change, and nothing else;
    // emptying the field empties the value and keeps the label.
    void fields()
    {
        QFETCH(QString, name);
        QFETCH(int, entry);
        QFETCH(bool, pasted);
        QFETCH(QString, input);
        QFETCH(QByteArray, value);
        QWidget *field = form_->findChild<QWidget *>(name);
        QVERIFY(field);
        Click(field);
        TypeOrPaste(field, input, pasted);

        QCOMPARE(ValueOf(*application_, entry), value);
        QCOMPARE(Bytes(application_->Sheet(entry).Label.str()), Bytes(std::string(kelto::ApplicantLabel(entry))));
        // A field wired to the wrong entry, or to two of them, would show here as a value in an
        // entry that should still be empty.
        for (int other = 1; other <= kelto::SheetEntryCount; ++other) {
            if (other != entry)
                QVERIFY2(application_->Sheet(other).Value.empty(), qPrintable(QString::number(other)));
        }
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            QCOMPARE(edit->text().toLatin1(), value);

        // An emptied memo must leave no lone CR LF behind, although a memo with text stores one
        // after its last line.
        Empty(field);
        QCOMPARE(ValueOf(*application_, entry), QByteArray());
        QCOMPARE(Bytes(application_->Sheet(entry).Label.str()), Bytes(std::string(kelto::ApplicantLabel(entry))));
    }

    void upperCaseAndLimits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Edit0 upper case") << "Edit0" << "aB" << "AB";
        QTest::newRow("Edit0 third letter refused") << "Edit0" << "abc" << "AB";
        QTest::newRow("Edit0 accented") << "Edit0" << "\u00e9a" << "\u00c9A";
        QTest::newRow("Edit5 upper case") << "Edit5" << "ny" << "NY";
        QTest::newRow("Edit5 third letter refused") << "Edit5" << "nyc" << "NY";
        QTest::newRow("Edit6 five characters") << "Edit6" << "1234567" << "12345";
        QTest::newRow("Edit6 keeps case") << "Edit6" << "ab" << "ab";
        QTest::newRow("Edit1 keeps case, no small limit") << "Edit1" << QString(60, u'x') << QString(60, u'x');
    }

    void upperCaseAndLimits()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        auto *edit = form_->findChild<QLineEdit *>(name);
        QVERIFY(edit);
        Click(edit);
        Type(edit, typed);
        QCOMPARE(edit->text(), shown);
        // The field may rewrite its text while it is typed in, as when it makes capitals, and
        // replacing the text of a QLineEdit moves the caret. It must still end up after the last
        // character.
        QCOMPARE(edit->cursorPosition(), shown.size());
    }

    void tabOrder()
    {
        // The form opens with the keyboard in Edit0, so the first Tab reaches Edit1 and the
        // eleventh comes round to Edit0. The button is not among the stops.
        const QStringList forward = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6",
                                     "Edit7", "Edit8", "Edit9", "Memo1", "Edit0"};
        QStringList visited;
        for (int i = 0; i < forward.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, forward);

        visited.clear();
        for (int i = 0; i < forward.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            visited << QApplication::focusWidget()->objectName();
        }
        // The first round ended in Edit0, so going back starts with Memo1. The list is turned
        // round without its last name, Edit0, which is then added at the end, where the second
        // round arrives.
        QStringList backward(forward.rbegin() + 1, forward.rend());
        backward << "Edit0";
        QCOMPARE(visited, backward);
    }

    // Reached by Tab, a field keeps its caret; the Internet address selects
    // its whole text instead.
    void caretOnKeyboardEntry_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("selects");
        const char *edits[] = {"Edit0", "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9"};
        // For each field the one before it in the tab order, by the same index; the order is a
        // ring, so Memo1 comes before Edit0. Index 9 is Edit9, the Internet address.
        const char *before[] = {"Memo1", "Edit0", "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8"};
        for (int i = 0; i < 10; ++i)
            QTest::newRow(edits[i]) << QString::fromLatin1(before[i]) << QString::fromLatin1(edits[i]) << (i == 9);
    }

    void caretOnKeyboardEntry()
    {
        QFETCH(QString, previous);
        QFETCH(QString, name);
        QFETCH(bool, selects);
        auto *edit = form_->findChild<QLineEdit *>(name);
        Click(edit);
        Type(edit, QStringLiteral("12"));
        // The caret now stands at 1, between the two characters, so a field that moved it to the
        // start (0) or to the end (2) on entry would be noticed. Two characters also fit the
        // shortest fields.
        QTest::keyClick(edit, Qt::Key_Left);

        QWidget *before = form_->findChild<QWidget *>(previous);
        Click(before);
        QCOMPARE(QApplication::focusWidget(), before);
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), edit);
        if (selects) {
            QCOMPARE(edit->selectedText(), edit->text());
        } else {
            QVERIFY(!edit->hasSelectedText());
            QCOMPARE(edit->cursorPosition(), 1);
        }
    }

    // The memo takes Enter as a new line and Tab as the way out.
    void memoKeys()
    {
        Click(form_->Memo1);
        Type(form_->Memo1, QStringLiteral("a\nb"));
        QTest::keyClick(form_->Memo1, Qt::Key_Tab);
        QCOMPARE(form_->Memo1->toPlainText(), QStringLiteral("a\nb"));
        QCOMPARE(QApplication::focusWidget(), form_->Edit0);
        QCOMPARE(ValueOf(*application_, 10), QByteArray("a\r\nb\r\n"));
    }

    // A text set while the form was never shown reaches the sheet with the
    // lines the memo shows once the form is up.
    void memoOfFormNeverShown()
    {
        kelto::Application application;
        // The form of the fixture has been shown by init(), so this test needs one of its own. It
        // is declared after its application and is therefore destroyed before it.
        kelto::TMain_Form hidden(application);
        hidden.Memo1->setPlainText(
            QStringLiteral("Words enough to fill more than one line of this memo, and a few more."));
        hidden.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hidden));
        const int shownLines = hidden.Memo1->document()->firstBlock().layout()->lineCount();
        QVERIFY(shownLines >= 2);
        // The text is one paragraph without a line break, so each CR LF in the entry comes from a
        // line as the memo wraps it, the last one included. The layout has its final width once
        // the window is exposed, which is why the lines are counted after the wait.
        QCOMPARE(ValueOf(application, 10).count("\r\n"), shownLines);
    }

    void shownAsStored_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("value");
        const QString lodz = QStringLiteral("\u0141\u00f3d\u017a");
        const QString shownLodz = QStringLiteral("?\u00f3d?");
        QTest::newRow("Edit1 typed outside the set") << "Edit1" << 2 << false << lodz << shownLodz << QByteArray("?\xf3" "d?");
        QTest::newRow("Edit1 pasted outside the set") << "Edit1" << 2 << true << lodz << shownLodz << QByteArray("?\xf3" "d?");
        QTest::newRow("Edit2 pasted beyond 16 bits") << "Edit2" << 3 << true << QStringLiteral("a\U0001F600b")
                                                     << QStringLiteral("a?b") << QByteArray("a?b");
        QTest::newRow("Edit9 pasted in the set") << "Edit9" << 11 << true << QStringLiteral("\u00e9\u20ac\u00fc\u2122")
                                                 << QStringLiteral("\u00e9\u20ac\u00fc\u2122") << QByteArray("\xe9\x80\xfc\x99");
        QTest::newRow("Edit5 sharp s stays") << "Edit5" << 6 << false << QStringLiteral("\u00df") << QStringLiteral("\u00df")
                                             << QByteArray("\xdf");
        QTest::newRow("Edit0 sharp s and a") << "Edit0" << 1 << false << QStringLiteral("\u00dfa")
                                             << QStringLiteral("\u00dfA") << QByteArray("\xdf" "A");
        // The capital of the micro sign is a Greek letter that the set lacks. Turning it into a
        // capital first would lose the character to a "?".
        QTest::newRow("Edit0 micro sign stays") << "Edit0" << 1 << false << QStringLiteral("\u00b5") << QStringLiteral("\u00b5")
                                                << QByteArray("\xb5");
        // Both capitals lie outside Latin-1 but are in Windows-1252, as 0x9f and 0x8a, so capitals
        // cannot be limited to what Latin-1 holds.
        QTest::newRow("Edit5 capitals in the set") << "Edit5" << 6 << true << QStringLiteral("\u00ff\u0161")
                                                   << QStringLiteral("\u0178\u0160") << QByteArray("\x9f\x8a");
        QTest::newRow("Edit5 outside the set, upper case") << "Edit5" << 6 << false << QStringLiteral("\u0142a")
                                                           << QStringLiteral("?A") << QByteArray("?A");
        QTest::newRow("Edit1 300 typed") << "Edit1" << 2 << false << QString(300, u'h') << QString(255, u'h')
                                         << QByteArray(255, 'h');
        QTest::newRow("Edit1 300 pasted") << "Edit1" << 2 << true << QString(300, u'h') << QString(255, u'h')
                                          << QByteArray(255, 'h');
        QTest::newRow("Edit7 300 pasted") << "Edit7" << 8 << true << QString(300, u'5') << QString(255, u'5')
                                          << QByteArray(255, '5');
        QTest::newRow("Memo1 typed outside the set") << "Memo1" << 10 << false << lodz << shownLodz
                                                     << QByteArray("?\xf3" "d?\r\n");
        QTest::newRow("Memo1 pasted outside the set") << "Memo1" << 10 << true << lodz + u'\n' + lodz
                                                      << shownLodz + u'\n' + shownLodz
                                                      << QByteArray("?\xf3" "d?\r\n?\xf3" "d?\r\n");
        QTest::newRow("Memo1 pasted controls") << "Memo1" << 10 << true << QStringLiteral("a\x01\tb\u0085")
                                               << QStringLiteral("a \tb ") << QByteArray("a \tb \r\n");
    }

    // What a field shows is what its entry holds: "?" for a character that
    // the file cannot hold, capitals only where the file has them, and no
    // more than the 255 characters that the file keeps. The caret stays
    // after what was typed or pasted.
    void shownAsStored()
    {
        QFETCH(QString, name);
        QFETCH(int, entry);
        QFETCH(bool, pasted);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        QFETCH(QByteArray, value);
        QWidget *field = form_->findChild<QWidget *>(name);
        QVERIFY(field);
        Click(field);
        TypeOrPaste(field, input, pasted);

        if (auto *edit = qobject_cast<QLineEdit *>(field)) {
            QCOMPARE(edit->text(), shown);
            // Replacing a character or cutting the text must not leave the caret elsewhere: for
            // 300 characters typed or pasted it stands at 255, after the last one kept.
            QCOMPARE(edit->cursorPosition(), shown.size());
        } else {
            QCOMPARE(form_->Memo1->toPlainText(), shown);
            QCOMPARE(form_->Memo1->textCursor().position(), shown.size());
        }
        QCOMPARE(ValueOf(*application_, entry), value);
    }

    // A memo of more than the file keeps: the rest is drawn dimmed, and
    // assistive technology is told it will not be saved; once the text is
    // short enough again, nothing is dimmed.
    void memoDimsWhatIsNotSaved()
    {
        kelto::FieldMemo *memo = form_->Memo1;
        Click(memo);
        // 26 lines of eight letters: the file keeps 25 and their line ends
        // (250 bytes) and five letters of the 26th.
        Paste(memo, QStringLiteral("abcdefgh\n").repeated(26) + QStringLiteral("end"));
        QCOMPARE(ValueOf(*application_, 10), QByteArray("abcdefgh\r\n").repeated(25) + "abcde");

        QCOMPARE(memo->toPlainText().mid(memo->DimmedFrom()), QStringLiteral("fgh\nend"));
        QVERIFY2(memo->accessibleDescription().contains(QLatin1String("will not be saved")),
                 qPrintable(memo->accessibleDescription()));
        // It tells where: "fgh" stands from the sixth letter of line 26.
        QVERIFY2(memo->accessibleDescription().contains(QLatin1String("line 26, character 6")),
                 qPrintable(memo->accessibleDescription()));
        // The last line, "end", is drawn in a blue halfway between the white
        // text and the blue field; the line above it keeps white letters.
        const QImage shot = memo->viewport()->grab().toImage();
        QTextCursor end(memo->document());
        end.movePosition(QTextCursor::End);
        const QRect lastLine = memo->cursorRect(end);
        QVERIFY(shot.rect().contains(lastLine));
        // Left of the caret, which is drawn in the text's colour.
        const QRect tail(0, lastLine.top(), lastLine.left() - 1, lastLine.height());
        const QRect kept = tail.translated(0, -lastLine.height());
        QCOMPARE(Brightest(shot, kept), 255);
        const int tailRed = Brightest(shot, tail);
        QVERIFY2(tailRed >= 100 && tailRed <= 150, qPrintable(QString::number(tailRed)));
        // On the line above, "abcde" is white and "fgh" dimmed.
        QTextCursor cutCursor(memo->document());
        cutCursor.setPosition(memo->DimmedFrom());
        const QRect cut = memo->cursorRect(cutCursor);
        QCOMPARE(cut.top(), kept.top());
        QCOMPARE(Brightest(shot, QRect(0, cut.top(), cut.left(), cut.height())), 255);
        const int cutRed = Brightest(shot, QRect(cut.left() + 1, cut.top(), shot.width() - cut.left() - 1, cut.height()));
        QVERIFY2(cutRed >= 100 && cutRed <= 150, qPrintable(QString::number(cutRed)));

        QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
        // Seven letters fewer: "h", 25 lines and "en" fill the 255 bytes.
        for (int i = 0; i < 7; ++i)
            QTest::keyClick(memo, Qt::Key_Delete);
        QCOMPARE(memo->toPlainText().mid(memo->DimmedFrom()), QStringLiteral("d"));
        // Line 27 is "end": its third letter.
        QVERIFY2(memo->accessibleDescription().contains(QLatin1String("line 27, character 3")),
                 qPrintable(memo->accessibleDescription()));
        // One more, and "end" is the last of what the file keeps.
        QTest::keyClick(memo, Qt::Key_Delete);
        QCOMPARE(ValueOf(*application_, 10), QByteArray("\r\n") + QByteArray("abcdefgh\r\n").repeated(25) + "end");
        QCOMPARE(memo->DimmedFrom(), -1);
        QCOMPARE(memo->accessibleDescription(), QString());
    }

    // In the dimmed text, the caret is drawn in the text's colour, and
    // selected text in the selection's colours, as in the text kept.
    void memoDrawsCaretAndSelectionUndimmed()
    {
        QStyleHints *hints = QGuiApplication::styleHints();
        const int flashTime = hints->cursorFlashTime();
        hints->setCursorFlashTime(0); // the caret stays drawn
        const auto blinking = qScopeGuard([&] { hints->setCursorFlashTime(flashTime); });
        kelto::FieldMemo *memo = form_->Memo1;
        Click(memo);
        // As above: "fgh" of line 26 and "end" below it are dimmed.
        Paste(memo, QStringLiteral("abcdefgh\n").repeated(26) + QStringLiteral("end"));
        // The caret between "e" and "nd", and those letters either side of
        // it still dimmed.
        QTextCursor at(memo->document());
        at.setPosition(26 * 9 + 1);
        memo->setTextCursor(at);
        const QRect caret = memo->cursorRect(at);
        QImage shot = memo->viewport()->grab().toImage();
        QCOMPARE(Brightest(shot, caret), 255);
        const int before = Brightest(shot, QRect(0, caret.top(), caret.left() - 1, caret.height()));
        QVERIFY2(before >= 100 && before <= 150, qPrintable(QString::number(before)));
        const int after = Brightest(shot, QRect(caret.right() + 2, caret.top(), shot.width() - caret.right() - 2, caret.height()));
        QVERIFY2(after >= 100 && after <= 150, qPrintable(QString::number(after)));

        // Lines 25 and 26 selected, the one kept whole, the other dimmed from
        // its sixth letter on: selected, they look alike.
        QTextCursor selection(memo->document());
        selection.setPosition(24 * 9);
        selection.setPosition(26 * 9, QTextCursor::KeepAnchor);
        memo->setTextCursor(selection);
        shot = memo->viewport()->grab().toImage();
        QTextCursor line25(memo->document());
        line25.setPosition(24 * 9);
        QTextCursor line26(memo->document());
        line26.setPosition(25 * 9);
        const QRect first = memo->cursorRect(line25);
        const QRect second = memo->cursorRect(line26);
        QCOMPARE(second.top() - first.top(), first.height());
        const int width = memo->fontMetrics().horizontalAdvance(QStringLiteral("abcdefgh"));
        const QImage kept = shot.copy(first.left(), first.top(), width, first.height());
        QCOMPARE(shot.copy(second.left(), second.top(), width, second.height()), kept);
        // Not as unselected text shows, nor as the dimmed text after them.
        QVERIFY(kept != memo->viewport()->grab().toImage().copy(first.left(), first.top() - first.height(), width, first.height()));
    }

    // The same text pasted over itself makes new lines in the memo where
    // the old ones stood: the tail past what the file keeps is still drawn
    // dimmed.
    void memoDimsPastedOverText()
    {
        kelto::FieldMemo *memo = form_->Memo1;
        Click(memo);
        const QString text = QStringLiteral("abcdefgh\n").repeated(26) + QStringLiteral("end");
        Paste(memo, text);
        // Drawing the memo here means that the first lines have been laid out and dimmed before
        // they are replaced.
        memo->viewport()->grab();
        memo->selectAll();
        // The cut is at the same position, 230, before and after. A memo that dimmed again only
        // when that number changed would leave the new lines white.
        Paste(memo, text);
        QCOMPARE(memo->toPlainText(), text);
        const QImage shot = memo->viewport()->grab().toImage();
        QTextCursor end(memo->document());
        end.movePosition(QTextCursor::End);
        const QRect lastLine = memo->cursorRect(end);
        const QRect tail(0, lastLine.top(), lastLine.left() - 1, lastLine.height());
        const int tailRed = Brightest(shot, tail);
        QVERIFY2(tailRed >= 100 && tailRed <= 150, qPrintable(QString::number(tailRed)));
    }

    void memoTypedShowsAsLaidOutAfresh_data()
    {
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("caret");
        const QString lines = QStringLiteral("abcdefgh\n").repeated(26);
        // At the end, in the dimmed text; at the start, which moves the cut
        // with each key.
        QTest::newRow("at the end") << false << lines + QStringLiteral("endx\nz") << 26 * 9 + 6;
        QTest::newRow("at the start") << true << QStringLiteral("x\nz") + lines + QStringLiteral("end") << 3;
    }

    // Typing and erasing in a memo longer than the file keeps, each key
    // drawn, shows the memo as the same text laid out afresh shows it; and
    // of all the paragraphs the caret passes through, at most one keeps its
    // glyphs.
    void memoTypedShowsAsLaidOutAfresh()
    {
        QFETCH(bool, atStart);
        QFETCH(QString, typed);
        QFETCH(int, caret);
        QStyleHints *hints = QGuiApplication::styleHints();
        const int flashTime = hints->cursorFlashTime();
        hints->setCursorFlashTime(0); // the caret stays drawn between the pictures
        // The flash time belongs to the whole program, and a failed QCOMPARE returns from the
        // function at once. The guard puts the old time back on that way out too.
        const auto blinking = qScopeGuard([&] { hints->setCursorFlashTime(flashTime); });
        kelto::FieldMemo *memo = form_->Memo1;
        Click(memo);
        Paste(memo, QStringLiteral("abcdefgh\n").repeated(26) + QStringLiteral("end"));
        if (atStart)
            QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
        memo->viewport()->grab();
        for (const Qt::Key key : {Qt::Key_X, Qt::Key_Y, Qt::Key_Backspace, Qt::Key_Return, Qt::Key_Z}) {
            QTest::keyClick(memo, key);
            // Drawing after each key lets anything the memo keeps from one drawing to the next go
            // stale, as it would for a user; a single picture at the end could miss that.
            memo->viewport()->grab();
        }
        QCOMPARE(memo->toPlainText(), typed);
        QCOMPARE(memo->textCursor().position(), caret);
        const QImage shown = memo->viewport()->grab().toImage();
        memo->setPlainText(typed);
        QTextCursor at(memo->document());
        at.setPosition(caret);
        // setPlainText puts the caret at the start. It is drawn in both pictures and decides how
        // far the memo is scrolled, so it must stand where typing left it before they are
        // compared.
        memo->setTextCursor(at);
        QCOMPARE(memo->viewport()->grab().toImage(), shown);

        // Both texts have 28 paragraphs, so twenty steps from either end move the caret to a new
        // one each time and do not run into the other end.
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(memo, atStart ? Qt::Key_Down : Qt::Key_Up);
            memo->viewport()->grab();
        }
        int keeping = 0;
        // cacheEnabled() tells whether a layout keeps its glyphs after drawing. The whole document
        // is walked, because a paragraph that the caret has left could still be keeping them.
        for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
            keeping += block.layout()->cacheEnabled() ? 1 : 0;
        QVERIFY2(keeping <= 1, qPrintable(QString::number(keeping)));
    }

    // Typing at the start of a memo longer than the file keeps moves the
    // dimmed text's start with each key, in a paragraph below the one typed
    // in. What reaches the screen, where Qt repaints after each key and
    // nowhere else, is what the memo shows when it is drawn afresh.
    void memoOnTheScreenFollowsTheCut()
    {
        QStyleHints *hints = QGuiApplication::styleHints();
        const int flashTime = hints->cursorFlashTime();
        hints->setCursorFlashTime(0); // the caret stays drawn
        const auto blinking = qScopeGuard([&] { hints->setCursorFlashTime(flashTime); });
        kelto::FieldMemo *memo = form_->Memo1;
        Click(memo);
        // Paragraphs of 50 narrow letters, a line each: the 255 bytes end
        // in the fifth, which the memo shows.
        Paste(memo, QString(50, u'i').append(u'\n').repeated(8));
        QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
        QApplication::processEvents();
        // The viewport less a band at its top and bottom, where the mark of
        // the keyboard's focus is drawn over it.
        const QRect inner = memo->viewport()->rect().adjusted(0, 3, 0, -3);
        const auto onTheScreen = [&] {
            QApplication::processEvents();
            const QPoint at = memo->viewport()->mapTo(form_.get(), inner.topLeft());
            return form_->screen()
                ->grabWindow(form_->winId(), at.x(), at.y(), inner.width(), inner.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        const auto drawnAfresh = [&] {
            return memo->viewport()->grab(inner).toImage().convertToFormat(QImage::Format_RGB32);
        };
        const QImage before = onTheScreen();
        QCOMPARE(before, drawnAfresh());
        for (const Qt::Key key : {Qt::Key_X, Qt::Key_Y, Qt::Key_Z, Qt::Key_Backspace}) {
            const qsizetype dimmedBefore = memo->toPlainText().size() - memo->DimmedFrom();
            QTest::keyClick(memo, key);
            const QImage shown = onTheScreen();
            // One letter more or fewer in the first paragraph, one fewer or
            // more of the fifth is kept.
            QCOMPARE(memo->toPlainText().size() - memo->DimmedFrom(), dimmedBefore + (key == Qt::Key_Backspace ? -1 : 1));
            QTextCursor cut(memo->document());
            cut.setPosition(memo->DimmedFrom());
            QCOMPARE(cut.blockNumber(), 4);
            QVERIFY(memo->viewport()->rect().contains(memo->cursorRect(cut)));
            QCOMPARE(shown, drawnAfresh());
            // And as the same text shows, laid out anew.
            const QString text = memo->toPlainText();
            const int caret = memo->textCursor().position();
            memo->setPlainText(text);
            QTextCursor at(memo->document());
            at.setPosition(caret);
            memo->setTextCursor(at);
            QCOMPARE(onTheScreen(), shown);
        }
        QVERIFY(before != onTheScreen());
    }

private:
    // Members are destroyed in reverse order, so with the application declared first the form goes
    // before it even if cleanup() has not run.
    std::unique_ptr<kelto::Application> application_;
    std::unique_ptr<kelto::TMain_Form> form_;
};

KELTO_WINDOW_TEST_MAIN(ApplicantFormTest)
#include "applicant_form_test.moc"
