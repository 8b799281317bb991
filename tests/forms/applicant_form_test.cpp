// The applicant form on its own: its controls, their look, the keyboard, and
// what each field writes into the sheet.

#include "St_form.h"
#include "field_text.h"
#include "sheet.h"
#include "user_input.h"
#include "window_layer.h"
#include "window_test.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdlib>
#include <memory>

using kelto::test::Bytes;
using kelto::test::Click;
using kelto::test::Empty;
using kelto::test::Paste;
using kelto::test::Type;

namespace {

QByteArray ValueOf(const kelto::Application &application, int entry)
{
    return Bytes(application.Sheet(entry).Value.str());
}

// The number of pixels in the rectangle of the picture that are of the
// colour, give or take what smoothing the edges of letters does to it.
int CountColour(const QImage &image, const QRect &area, QColor colour, int tolerance = 40)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += std::abs(pixel.red() - colour.red()) <= tolerance
                     && std::abs(pixel.green() - colour.green()) <= tolerance
                     && std::abs(pixel.blue() - colour.blue()) <= tolerance;
        }
    }
    return count;
}

} // namespace

class ApplicantFormTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        application_ = std::make_unique<kelto::Application>();
        form_ = std::make_unique<kelto::TMain_Form>(*application_);
        form_->show();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }

    void cleanup()
    {
        form_.reset();
        application_.reset();
    }

    void form()
    {
        QCOMPARE(form_->size(), QSize(524, 420));
        QVERIFY(form_->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(form_->windowTitle(), QStringLiteral("Kelto Application Generator"));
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
        QVERIFY2(control->inherits(kind.toLatin1()), control->metaObject()->className());
        QCOMPARE(control->geometry(), place);
        QVERIFY(control->isVisible());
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
        QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), alignment);
        QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width());
        QVERIFY(QFontMetrics(label->font()).height() <= label->height());

        const QImage shot = form_->grab().toImage();
        QVERIFY2(CountColour(shot, label->geometry(), colour) > 10, "the text is not in its colour");
        const QColor face = form_->palette().color(QPalette::Window);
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
        Type(field, QStringLiteral("WW"));
        const QImage shot = field->grab().toImage();
        const QColor blue(0, 0, 255), black(0, 0, 0), white(255, 255, 255);
        const int middle = field->height() / 2;
        QCOMPARE(shot.pixelColor(0, middle), black);
        QCOMPARE(shot.pixelColor(field->width() - 1, middle), black);
        QCOMPARE(shot.pixelColor(1, middle), blue);
        QCOMPARE(shot.pixelColor(field->width() - 2, field->height() - 2), blue);
        QVERIFY2(CountColour(shot, shot.rect(), white) > 5, "no white text");
    }

    void fields_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QByteArray>("value");
        auto row = [](const char *name, int entry, const char *typed, const char *typedValue,
                      const char *pastedValue) {
            QTest::addRow("%s typed", name) << QString::fromLatin1(name) << entry << false
                                            << QString::fromLatin1(typed) << QByteArray(typedValue);
            QTest::addRow("%s pasted", name) << QString::fromLatin1(name) << entry << true
                                             << QStringLiteral("Two\r\nlines\r\n") << QByteArray(pastedValue);
        };
        row("Edit0", 1, "ab", "AB", "TW");
        row("Edit1", 2, "Mivrel", "Mivrel", "Two lines ");
        row("Edit2", 3, "Ann Other", "Ann Other", "Two lines ");
        row("Edit3", 4, "1 Main St", "1 Main St", "Two lines ");
        row("Edit4", 5, "Springfield", "Springfield", "Two lines ");
        row("Edit5", 6, "il", "IL", "TW");
        row("Edit6", 7, "62704", "62704", "Two ");
        row("Edit7", 8, "555-0100", "555-0100", "Two lines ");
        row("Edit8", 9, "555-0199", "555-0199", "Two lines ");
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
        if (pasted)
            Paste(field, input);
        else
            Type(field, input);

        QCOMPARE(ValueOf(*application_, entry), value);
        QCOMPARE(Bytes(application_->Sheet(entry).Label.str()), Bytes(std::string(kelto::ApplicantLabel(entry))));
        for (int other = 1; other <= kelto::SheetEntryCount; ++other) {
            if (other != entry)
                QVERIFY2(application_->Sheet(other).Value.empty(), qPrintable(QString::number(other)));
        }
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            QCOMPARE(edit->text().toLatin1(), value);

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
        QCOMPARE(edit->cursorPosition(), shown.size());
    }

    void tabOrder()
    {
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

    // A text set while the form was never shown is read with the lines the
    // memo shows once the form is up.
    void memoOfFormNeverShown()
    {
        kelto::Application application;
        kelto::TMain_Form hidden(application);
        hidden.Memo1->setPlainText(
            QStringLiteral("Words enough to fill more than one line of this memo, and a few more."));
        const QByteArray unseen = ValueOf(application, 10);
        QVERIFY2(unseen.count("\r\n") >= 2, unseen.constData());
        hidden.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hidden));
        QCOMPARE(Bytes(kelto::MemoText(*hidden.Memo1)), unseen);
    }

private:
    std::unique_ptr<kelto::Application> application_;
    std::unique_ptr<kelto::TMain_Form> form_;
};

KELTO_WINDOW_TEST_MAIN(ApplicantFormTest)
#include "applicant_form_test.moc"
