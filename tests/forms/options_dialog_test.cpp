// The Options dialog driven as a user drives it: clicks on tabs and boxes,
// typing into the edits and the memo, OK, Enter, Escape and the close command,
// checking the option slots and the application sheet after each.

#include "Options.h"
#include "St_form.h"
#include "flow.h"
#include "platform.h"
#include "sheet.h"
#include "user_input.h"
#include "window_modality.h"
#include "window_layer.h"
#include "window_test.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <optional>

using namespace kelto;

namespace {

// Decides how a control is worked: Choose and Undo click a box but type into the other two, and
// DefaultInput picks the text and the expected result by it.
enum class Kind { Box, Edit, Memo };

// Every control that feeds an option slot: where the user finds it and what
// it writes.
struct SlotControl {
    const char *name;
    // Zero-based, and the same number for the tab in TabSet and the page in Notebook.
    int page;
    Kind kind;
    // One-based, as the application counts its slots.
    int slot;
    // Compared character for character, so the trailing space of the edits and the line end of the
    // memo's caption belong to it.
    const char *caption;
};

// The rows must stay in slot order without gaps, because ControlOfSlot finds a row by its
// position. Control names do not follow the slots: CheckBox19 feeds slot 12, and Edit9 (slot 21)
// comes before Edit8 (slot 22).
constexpr SlotControl SlotControls[] = {
    {"CheckBox1", 0, Kind::Box, 1, "ASCII"},
    {"CheckBox2", 0, Kind::Box, 2, "ANSI"},
    {"CheckBox3", 0, Kind::Box, 3, "SVGA 256c"},
    {"CheckBox4", 0, Kind::Box, 4, "SVGA Direct/True Color"},
    {"CheckBox5", 0, Kind::Box, 5, "Animation"},
    {"CheckBox6", 1, Kind::Box, 6, "MIDI/CMF"},
    {"CheckBox7", 1, Kind::Box, 7, "MOD"},
    {"CheckBox8", 1, Kind::Box, 8, "WAV/VOC"},
    {"CheckBox9", 2, Kind::Box, 9, "Poetry"},
    {"CheckBox10", 2, Kind::Box, 10, "Short Story"},
    {"CheckBox11", 3, Kind::Box, 11, "Graphics"},
    {"CheckBox19", 3, Kind::Box, 12, "Games"},
    {"CheckBox20", 3, Kind::Box, 13, "Demos"},
    {"CheckBox21", 3, Kind::Box, 14, "Pascal"},
    {"CheckBox22", 3, Kind::Box, 15, "C/C++"},
    {"CheckBox23", 3, Kind::Box, 16, "DOS"},
    {"CheckBox24", 3, Kind::Box, 17, "Win 3.1"},
    {"CheckBox25", 3, Kind::Box, 18, "Win 95/nt"},
    {"Edit6", 4, Kind::Edit, 19, "bbs name: "},
    {"Edit7", 4, Kind::Edit, 20, "bbs number: "},
    {"Edit9", 4, Kind::Edit, 21, "years op: "},
    {"Edit8", 4, Kind::Edit, 22, "bbs theme: "},
    {"Edit10", 4, Kind::Edit, 23, "sysop handle: "},
    {"Memo1", 5, Kind::Memo, 24, "Info for pic: \r\n"},
};

// Where the keyboard goes: keys are sent there, as the window system would.
QWidget *Focus()
{
    // Null when no widget of the program has the keyboard, so the helpers compare it with the
    // field they clicked before they type.
    return QApplication::focusWidget();
}

const SlotControl &ControlOfSlot(int slot)
{
    // Slot 7 is row 6, CheckBox7. The slot must be 1 to 24; nothing checks it here.
    return SlotControls[slot - 1];
}

QString Show(const std::string &text)
{
    // Latin-1 turns each byte into one character, so no byte is lost or merged in a comparison.
    // Line ends then become visible letters, which keeps a failure message on one line.
    QString shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    return shown.replace(QLatin1String("\r\n"), QLatin1String("\\r\\n"));
}

QString Entry(std::string_view label, std::string_view value)
{
    // Entry("ASCII", " ") gives "[ASCII][ ]"; the brackets make a value of one space visible and
    // mark where a label with a trailing space ends.
    return QLatin1Char('[') + Show(std::string(label)) + QLatin1String("][") + Show(std::string(value))
         + QLatin1Char(']');
}

// The committed options as the file will list them: entries 12 onwards.
QStringList OptionEntries(const Application &application)
{
    QStringList entries;
    // With 11 applicant entries and a list length of 13 this reads entries 12 and 13. When the
    // list ends at 11 the loop does not run and the result is empty.
    for (int k = FirstOptionEntry; k <= application.ListLength(); ++k)
        entries << Entry(application.Sheet(k).Label.str(), application.Sheet(k).Value.str());
    return entries;
}

// Two pictures alike but for the rounding of half-transparent pixels.
bool SameImage(const QImage &a, const QImage &b)
{
    // The sizes must agree first, since the loops below use the bounds of one picture to read
    // both. Two empty pictures count as alike, so frame() checks for 18 x 18 before it relies on
    // this.
    if (a.size() != b.size())
        return false;
    // Both pictures go through the same format, so that the colours of half-transparent pixels are
    // rounded alike as far as possible.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            // Alpha must match exactly, while each colour may differ by 2: red 128 against 126
            // passes, 128 against 125 does not.
            if (qAlpha(p) != qAlpha(q) || std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2
                || std::abs(qBlue(p) - qBlue(q)) > 2)
                return false;
        }
    }
    return true;
}

// What the user types into each kind of control in the tests, and what the
// slot then holds as its mark and the sheet as its value.
struct Typed {
    // Empty for a box, which is clicked and not typed into.
    QString text;
    // What the slot holds as soon as the control is changed, before OK.
    std::string mark;
    // What the sheet holds after OK. It differs from the mark for a box alone: "X" becomes one
    // space.
    std::string value;
};

// Gives each control an input of its own kind together with the expected results, so that tests
// can go through the slots without special cases.
Typed DefaultInput(const SlotControl &control)
{
    switch (control.kind) {
    case Kind::Box:
        return {QString(), "X", " "};
    case Kind::Edit: {
        // The slot number makes the text unique: slot 19 gets "Board 19" and slot 20 "Board 20",
        // so text that ends up in the wrong slot or entry shows.
        const std::string text = "Board " + std::to_string(control.slot);
        return {QString::fromStdString(text), text, text};
    }
    case Kind::Memo:
        // The text is typed without a line break, yet the stored form ends in one: the memo's last
        // line is closed like the others.
        return {QStringLiteral("A dragon"), "A dragon\r\n", "A dragon\r\n"};
    }
    // Not reached for the three kinds above; it gives the function a value on every path.
    return {};
}

} // namespace

// Qt Test runs init and cleanup around each test and around each data row, so a test always starts
// with a new application and the Options dialog open. The tests act through real clicks and keys
// on the forms, then read the slots for what is chosen and the sheet for what is committed.
class TestOptionsDialog : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void frame();
    void pageControls_data();
    void pageControls();

    void controlWritesItsSlot_data();
    void controlWritesItsSlot();
    void fileFollowsSlotOrder_data();
    void fileFollowsSlotOrder();
    void choiceUndone_leavesNoEntry_data();
    void choiceUndone_leavesNoEntry();
    void shownAsStored_data();
    void shownAsStored();
    void okWithNothingChosen_endsListAfterApplicant();
    void changesAfterOk_countOnlyAtNextOk();
    void boxIsCaptionAndSpace_editTextXStaysX();

    void reopening_keepsStatesPagePlaceAndFocusesOk();
    void boxTicksAnywhereInItsPlace_data();
    void boxTicksAnywhereInItsPlace();
    void tabStripDrawnAlongTheBottom();
    void tabOrder_data();
    void tabOrder();
    void keyboardOnly_reachesEveryPage();
    void keys_enterPressesFocusedButton_escapeAndEnterInEditDoNothing();
    void closeCommand_commitsAndGivesFormBack();
    void okWhenFormCannotTakeFocus_reportedFromDialog();

private:
    // The helpers check their own steps. By default a failed check inside a helper records the
    // failure and leaves the helper alone, so the calling test still runs on.
    void OpenOptions();
    void ShowPage(int page);
    void Choose(const SlotControl &control, const QString &text = QString());
    void Undo(const SlotControl &control);
    void PressOk();
    template <class T> T *Control(const char *name) const;

    // Declared before windows_, which is built on it, so that the windows are also destroyed first
    // when the test object goes.
    std::unique_ptr<Application> application_;
    std::unique_ptr<Windows> windows_;
};

void TestOptionsDialog::init()
{
    application_ = std::make_unique<Application>();
    // A filled applicant form, so that the sheet's list runs on into the options.
    for (int k = 1; k <= ApplicantFieldCount; ++k)
        application_->SetApplicantField(k, "a");
    // The application must exist by now, as the windows are constructed on it and work on its
    // slots and sheet.
    windows_ = std::make_unique<Windows>(*application_, SystemPlatform());
    window::Show(Main_Form);
    // Showing a window does not make it active at once. Keys reach the focus widget of the active
    // window, so this waits before going on.
    QTRY_VERIFY(Main_Form->isActiveWindow());
    OpenOptions();
}

void TestOptionsDialog::cleanup()
{
    // The windows go first, because they were given a reference to the application.
    windows_.reset();
    application_.reset();
}

// The applicant form's "&Options" button, clicked.
void TestOptionsDialog::OpenOptions()
{
    // Looked up by object name; a missing button gives null, and the check below stops before the
    // click would use it.
    auto *options = Main_Form->findChild<QPushButton *>(QStringLiteral("Button1"));
    QVERIFY(options);
    QTest::mouseClick(options, Qt::LeftButton);
    // The dialog must be visible as soon as the click returns; only its activation is waited for.
    QVERIFY(Options_Form->isVisible());
    // The window system activates the dialog in its own time.
    QTRY_VERIFY(Options_Form->isActiveWindow());
}

template <class T> T *TestOptionsDialog::Control(const char *name) const
{
    // The lookup matches name and type together, so asking for "CheckBox1" as a QLineEdit finds
    // nothing.
    T *control = Options_Form->findChild<T *>(QString::fromLatin1(name));
    if (!control)
        qFatal("no control %s", name);
    return control;
}

// A click on the page's tab.
void TestOptionsDialog::ShowPage(int page)
{
    // The tab's middle is in the strip's own coordinates, as mouseClick expects. Clicking, instead
    // of setting the page directly, also tests that the strip turns the notebook, which the next
    // line checks.
    QTest::mouseClick(Options_Form->TabSet, Qt::LeftButton, {}, Options_Form->TabSet->tabRect(page).center());
    QCOMPARE(Options_Form->Notebook->currentIndex(), page);
}

// Ticks a box (a click on its square) or types the text into an edit or the memo.
void TestOptionsDialog::Choose(const SlotControl &control, const QString &text)
{
    // A control on another page is not visible and could not take the focus, so its page comes
    // first.
    ShowPage(control.page);
    switch (control.kind) {
    case Kind::Box: {
        auto *box = Control<QCheckBox>(control.name);
        // Six pixels in and halfway down lands on the square: for a box 17 high, the point (6, 8).
        // The click toggles, so choosing a ticked box again would untick it, and the text is
        // ignored.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        break;
    }
    case Kind::Edit: {
        auto *edit = Control<QLineEdit>(control.name);
        // The click gives the edit the keyboard. With an empty text that is all that happens,
        // which shownAsStored uses to get ready for its own input.
        QTest::mouseClick(edit, Qt::LeftButton);
        QCOMPARE(Focus(), static_cast<QWidget *>(edit));
        test::Type(Focus(), text);
        break;
    }
    case Kind::Memo: {
        auto *memo = Control<QPlainTextEdit>(control.name);
        // A plain text edit takes the mouse on its viewport, but the focus goes to the edit
        // itself, hence the click on one and the comparison with the other.
        QTest::mouseClick(memo->viewport(), Qt::LeftButton);
        QCOMPARE(Focus(), static_cast<QWidget *>(memo));
        test::Type(Focus(), text);
        break;
    }
    }
}

// Unticks a box, or empties an edit or the memo with the keyboard.
void TestOptionsDialog::Undo(const SlotControl &control)
{
    // Undo may be called from any page, since other controls can have been used in between.
    ShowPage(control.page);
    if (control.kind == Kind::Box) {
        auto *box = Control<QCheckBox>(control.name);
        // The same toggling click as in Choose, so the box must be ticked beforehand; otherwise
        // this would tick it.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        return;
    }
    // The cast gives both arms of the choice a common type, as an edit and a memo are unrelated
    // pointers otherwise.
    QWidget *field = control.kind == Kind::Edit ? static_cast<QWidget *>(Control<QLineEdit>(control.name))
                                                : Control<QPlainTextEdit>(control.name);
    // Null for an edit, which is then clicked directly; a memo is clicked on its viewport.
    auto *memo = qobject_cast<QPlainTextEdit *>(field);
    QTest::mouseClick(memo ? memo->viewport() : field, Qt::LeftButton);
    QCOMPARE(Focus(), field);
    // Selecting everything first means a single Backspace empties the field, whatever its length
    // and wherever the cursor stood.
    QTest::keyClick(Focus(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Focus(), Qt::Key_Backspace);
}

void TestOptionsDialog::PressOk()
{
    // The dialog has to be hidden once the click returns, so callers can read the sheet straight
    // after this.
    QTest::mouseClick(Options_Form->OKBtn, Qt::LeftButton);
    QVERIFY(!Options_Form->isVisible());
}

void TestOptionsDialog::frame()
{
    QCOMPARE(Options_Form->windowTitle(), QStringLiteral("Options"));
    QCOMPARE(Options_Form->size(), QSize(382, 217));
    const Qt::WindowFlags flags = Options_Form->windowFlags();
    // The caption bar offers a system menu and a close button, but neither minimize nor maximize.
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // "MS Sans Serif" is not on the machine; the dialog's font stands in for
    // it at its size, 11 pixels high and bold, in black.
    QCOMPARE(Options_Form->font().family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(Options_Form->font().pixelSize(), 11);
    QVERIFY(Options_Form->font().bold());
    QCOMPARE(Options_Form->palette().color(QPalette::WindowText), QColor(Qt::black));

    // The three parts fill the dialog exactly: 297 + 85 = 382 across for pages and button panel,
    // and 196 + 21 = 217 down for these and the tab strip.
    QCOMPARE(Options_Form->Notebook->geometry(), QRect(0, 0, 297, 196));
    QCOMPARE(Options_Form->ButtonPanel->geometry(), QRect(297, 0, 85, 196));
    QCOMPARE(Options_Form->ButtonPanel->frameShape(), QFrame::NoFrame);

    QPushButton *ok = Options_Form->OKBtn;
    QCOMPARE(ok->parentWidget(), Options_Form->ButtonPanel);
    QCOMPARE(ok->geometry(), QRect(1, 12, 77, 27));
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    // If OK were a default button, Enter in an edit could press it and commit too early; the keys
    // test below relies on this.
    QVERIFY(!ok->isDefault());
    QVERIFY(!ok->autoDefault());
    const QImage normal = ok->icon().pixmap(QSize(18, 18), QIcon::Normal).toImage();
    const QImage disabled = ok->icon().pixmap(QSize(18, 18), QIcon::Disabled).toImage();
    QCOMPARE(normal.size(), QSize(18, 18));
    QCOMPARE(disabled.size(), QSize(18, 18));
    // One picture holds two glyphs of 18 x 18 side by side: the normal one starts at x = 0, the
    // disabled one at x = 18.
    const QImage glyphs(QStringLiteral(":/ok_glyph.png"));
    QVERIFY(SameImage(normal, glyphs.copy(0, 0, 18, 18)));
    QVERIFY(SameImage(disabled, glyphs.copy(18, 0, 18, 18)));
    // The two states must really differ, or the two comparisons above could pass with one glyph
    // used for both.
    QVERIFY(!SameImage(normal, disabled));

    QTabBar *tabs = Options_Form->TabSet;
    QCOMPARE(tabs->geometry(), QRect(0, 196, 382, 21));
    QCOMPARE(tabs->shape(), QTabBar::RoundedSouth);
    // The strip has a lighter font than the dialog, whose bold face was checked above, at the same
    // height of 11 pixels.
    QVERIFY(!tabs->font().bold());
    QCOMPARE(tabs->font().pixelSize(), 11);
    const QStringList names{"Art", "Music", "Lit", "Coding", "Distro", "Request"};
    QCOMPARE(tabs->count(), names.size());
    // One page for each tab, in the same order, is what lets a single index serve both.
    QCOMPARE(Options_Form->Notebook->count(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(tabs->tabText(i), names[i]);
        // right() is the last pixel inside the tab, so it may be at most 381 in a strip 382 wide;
        // then no tab is cut off.
        QVERIFY2(tabs->tabRect(i).right() < tabs->width(), qPrintable(names[i]));
        const auto groups = Options_Form->Notebook->widget(i)->findChildren<QGroupBox *>();
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups[0]->title(), names[i]);
        // This leaves 8 pixels on either side of the 297-wide page: 297 - 8 - 281 = 8.
        QCOMPARE(groups[0]->geometry(), QRect(8, 8, 281, 177));
    }
    // A new dialog opens on the first tab. Later openings keep the page, as the reopening test
    // shows.
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(Options_Form->Notebook->currentIndex(), 0);
}

void TestOptionsDialog::pageControls_data()
{
    // Each page's controls as the dialog lays them out: places are inside
    // the page's group box; check boxes are 97 x 17 unless given; a label
    // with no size is as wide as its text; a right-aligned label keeps its
    // right edge and may grow to the left. Labels have no name of their
    // own and are found by their text.
    QTest::addColumn<int>("page");
    // This text selects the branch in pageControls, so a new kind needs a branch there too; an
    // unknown one would be treated as a memo.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("place");
    // The size stays 0 x 0 because only the top left corner of such a label is compared.
    auto label = [](int page, const char *text, int x, int y) {
        QTest::addRow("label \"%s\"", text) << page << QStringLiteral("label") << QString()
                                            << QString::fromLatin1(text) << QRect(x, y, 0, 0);
    };
    // The place matters for its right edge, top and least width. For "years op: ", x = 38 and
    // width 57 give a last column of 94, which must hold even if the label grows.
    auto rightLabel = [](int page, const char *text, QRect place) {
        QTest::addRow("label \"%s\"", text) << page << QStringLiteral("right label") << QString()
                                            << QString::fromLatin1(text) << place;
    };
    auto box = [](int page, const char *name, const char *text, int x, int y, int width = 97) {
        QTest::newRow(name) << page << QStringLiteral("check box") << QString::fromLatin1(name)
                            << QString::fromLatin1(text) << QRect(x, y, width, 17);
    };
    auto edit = [](int page, const char *name, QRect place) {
        QTest::newRow(name) << page << QStringLiteral("edit") << QString::fromLatin1(name) << QString() << place;
    };
    // The page numbers by name, in tab order.
    const int art = 0, music = 1, lit = 2, coding = 3, distro = 4, request = 5;

    label(art, "Text Based", 48, 24);
    box(art, "CheckBox1", "ASCII", 24, 40);
    box(art, "CheckBox2", "ANSI", 24, 56);
    label(art, "Graphic Based", 48, 80);
    box(art, "CheckBox3", "SVGA 256c", 24, 96);
    box(art, "CheckBox4", "SVGA Direct/True Color", 24, 112, 161);
    box(art, "CheckBox5", "Animation", 24, 128);

    box(music, "CheckBox6", "MIDI/CMF", 24, 40);
    box(music, "CheckBox7", "MOD", 24, 56);
    box(music, "CheckBox8", "WAV/VOC", 24, 72);

    box(lit, "CheckBox9", "Poetry", 24, 40);
    box(lit, "CheckBox10", "Short Story", 24, 56);

    label(coding, "Type", 40, 32);
    box(coding, "CheckBox11", "Graphics", 24, 48);
    box(coding, "CheckBox19", "Games", 24, 64);
    box(coding, "CheckBox20", "Demos", 24, 80);
    label(coding, "Source", 48, 100);
    box(coding, "CheckBox21", "Pascal", 24, 112);
    box(coding, "CheckBox22", "C/C++", 24, 128);
    label(coding, "Platform", 136, 36);
    box(coding, "CheckBox23", "DOS", 120, 48);
    box(coding, "CheckBox24", "Win 3.1", 120, 64);
    box(coding, "CheckBox25", "Win 95/nt", 120, 80);

    rightLabel(distro, "bbs name: ", {34, 28, 63, 13});
    edit(distro, "Edit6", {96, 29, 177, 20});
    rightLabel(distro, "bbs number: ", {21, 52, 74, 13});
    edit(distro, "Edit7", {96, 53, 177, 20});
    // Edit9 stands above Edit8, which agrees with the slots (21 and 22) but not with the numbers
    // in the names.
    rightLabel(distro, "years op: ", {38, 76, 57, 13});
    edit(distro, "Edit9", {96, 77, 177, 20});
    rightLabel(distro, "bbs theme: ", {28, 100, 67, 13});
    // This edit is 44 high where the others are 20, so the next one begins at 101 + 44 + 4 = 149,
    // keeping the gap of 4.
    edit(distro, "Edit8", {96, 101, 177, 44});
    rightLabel(distro, "sysop handle: ", {11, 148, 83, 13});
    edit(distro, "Edit10", {96, 149, 177, 20});

    label(request, "Enter info for requested pic...", 48, 40);
    QTest::newRow("Memo1") << request << QStringLiteral("memo") << QStringLiteral("Memo1") << QString()
                           << QRect(16, 64, 249, 89);
}

// Each control sits on its page's group box at its place, its text shown whole.
void TestOptionsDialog::pageControls()
{
    QFETCH(int, page);
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, place);
    const QStringList pages{"Art", "Music", "Lit", "Coding", "Distro", "Request"};
    const auto groups = Options_Form->Notebook->widget(page)->findChildren<QGroupBox *>();
    QCOMPARE(groups.size(), 1);
    QGroupBox *group = groups[0];
    QCOMPARE(group->title(), pages[page]);

    QWidget *widget = nullptr;
    if (name.isEmpty()) {
        for (QLabel *label : group->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
            if (label->text() == text) {
                QVERIFY2(!widget, "two labels of this text");
                widget = label;
            }
        }
    } else {
        widget = Options_Form->findChild<QWidget *>(name);
    }
    QVERIFY2(widget, "not found");
    // In the group box: a check box may stand in the panel of its heading.
    QVERIFY(group->isAncestorOf(widget));
    if (kind != QLatin1String("check box"))
        QCOMPARE(widget->parentWidget(), static_cast<QWidget *>(group));
    QVERIFY(!widget->isHidden());

    if (kind == QLatin1String("label")) {
        auto *label = qobject_cast<QLabel *>(widget);
        QVERIFY(label);
        QCOMPARE(label->pos(), place.topLeft());
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
    } else if (kind == QLatin1String("right label")) {
        auto *label = qobject_cast<QLabel *>(widget);
        QVERIFY(label);
        QVERIFY(label->alignment() & Qt::AlignRight);
        QCOMPARE(label->geometry().right(), place.right());
        QCOMPARE(label->y(), place.y());
        QVERIFY(label->width() >= place.width());
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
    } else if (kind == QLatin1String("check box")) {
        auto *box = qobject_cast<QCheckBox *>(widget);
        QVERIFY(box);
        QCOMPARE(box->text(), text);
        QCOMPARE(QRect(box->mapTo(group, QPoint(0, 0)), box->size()), place);
        QVERIFY2(box->sizeHint().width() <= box->width(), "the caption is cut off");
    } else if (kind == QLatin1String("edit")) {
        QVERIFY(qobject_cast<QLineEdit *>(widget));
        QCOMPARE(widget->geometry(), place);
    } else {
        QVERIFY(qobject_cast<QPlainTextEdit *>(widget));
        QCOMPARE(widget->geometry(), place);
    }
}

void TestOptionsDialog::controlWritesItsSlot_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<QByteArray>("value");
    // One row for each of the 24 controls with its default input; the rows after the loop add
    // inputs with special results.
    for (const SlotControl &control : SlotControls) {
        const Typed input = DefaultInput(control);
        QTest::addRow("%s", control.name) << control.slot << input.text << QByteArray::fromStdString(input.mark)
                                          << QByteArray::fromStdString(input.value);
    }
    // Each line gets its own CR LF in the slot, the last one included.
    QTest::newRow("Memo1 two lines") << 24 << QStringLiteral("first\nsecond") << QByteArray("first\r\nsecond\r\n")
                                     << QByteArray("first\r\nsecond\r\n");
    // A box stores a capital "X" as its mark; an x typed into an edit has to pass through as plain
    // text.
    QTest::newRow("Edit6 x") << 19 << QStringLiteral("x") << QByteArray("x") << QByteArray("x");
    // The stored bytes are Windows-1252: the accented e is E9 and the euro sign is 80, one byte
    // each.
    QTest::newRow("Edit7 accented") << 20 << QStringLiteral("Caf\u00e9 \u20ac") << QByteArray("Caf\xe9 \x80")
                                    << QByteArray("Caf\xe9 \x80");
    // Of 300 characters the first 255 are kept and 45 dropped, in the slot as well as in the
    // sheet.
    QTest::newRow("Edit10 300 characters") << 23 << QString(300, QLatin1Char('h')) << QByteArray(255, 'h')
                                           << QByteArray(255, 'h');
}

// A click or typing sets the slot at once and nothing else; OK writes it to
// the sheet after the applicant's entries.
void TestOptionsDialog::controlWritesItsSlot()
{
    QFETCH(int, slot);
    QFETCH(QString, text);
    QFETCH(QByteArray, mark);
    QFETCH(QByteArray, value);
    const SlotControl &control = ControlOfSlot(slot);

    Choose(control, text);

    QCOMPARE(Show(application_->Slot(slot).Caption.str()), Show(control.caption));
    QCOMPARE(QByteArray::fromStdString(application_->Slot(slot).Mark.str()), mark);
    // The other 23 slots must still have neither caption nor mark, which shows that the control is
    // wired to its own slot alone.
    for (int other = 1; other <= OptionSlotCount; ++other) {
        if (other != slot) {
            QVERIFY2(application_->Slot(other).Caption.empty(), qPrintable(QString::number(other)));
            QVERIFY2(application_->Slot(other).Mark.empty(), qPrintable(QString::number(other)));
        }
    }
    // The list still ends at the applicant's entries: before OK a choice lives in the slot only.
    QCOMPARE(application_->ListLength(), ApplicantFieldCount);

    PressOk();
    // Comparing the whole list also proves that OK wrote a single entry, number 12.
    QCOMPARE(OptionEntries(*application_), QStringList{Entry(control.caption, value.toStdString())});
}

void TestOptionsDialog::fileFollowsSlotOrder_data()
{
    QTest::addColumn<QList<int>>("clicked");
    QTest::addColumn<QList<int>>("listed");
    QTest::newRow("MOD, then ASCII") << QList<int>{7, 1} << QList<int>{1, 7};
    QTest::newRow("memo, board, boxes across pages")
        << QList<int>{24, 19, 18, 3, 9} << QList<int>{3, 9, 18, 19, 24};
    // The two are worked in the opposite order of their slots, and this is also the order in which
    // Tab reaches them.
    QTest::newRow("years op before bbs theme") << QList<int>{22, 21} << QList<int>{21, 22};
    QList<int> backwards;
    QList<int> all;
    // Counting down from 24, appending gives 24 to 1 and prepending gives 1 to 24.
    for (int slot = OptionSlotCount; slot >= 1; --slot) {
        backwards << slot;
        all.prepend(slot);
    }
    QTest::newRow("all 24, last first") << backwards << all;
}

// Whatever order the user picks things in, the file lists them in slot order.
void TestOptionsDialog::fileFollowsSlotOrder()
{
    QFETCH(QList<int>, clicked);
    QFETCH(QList<int>, listed);
    // Each choice turns to its own page first, so the clicks may jump between pages in any order.
    for (int slot : clicked)
        Choose(ControlOfSlot(slot), DefaultInput(ControlOfSlot(slot)).text);
    PressOk();

    QStringList expected;
    for (int slot : listed)
        expected << Entry(ControlOfSlot(slot).caption, DefaultInput(ControlOfSlot(slot)).value);
    QCOMPARE(OptionEntries(*application_), expected);
    // Only the row with every slot fills the list: 11 applicant entries and 24 options make 35,
    // and entry 36 must stay empty.
    if (listed.size() == OptionSlotCount) {
        QCOMPARE(application_->ListLength(), 35);
        QVERIFY(application_->Sheet(36).Value.empty());
    }
}

void TestOptionsDialog::choiceUndone_leavesNoEntry_data()
{
    QTest::addColumn<int>("slot");
    // The rows cover a box, two edits and the memo, because each kind is emptied in its own way.
    QTest::newRow("box ticked and unticked") << 10;
    QTest::newRow("board name typed and deleted") << 19;
    QTest::newRow("bbs theme typed and deleted") << 22;
    QTest::newRow("picture request typed and deleted") << 24;
}

// A choice taken back before OK keeps its caption in the slot but no mark,
// and leaves no entry; the options on either side close up.
void TestOptionsDialog::choiceUndone_leavesNoEntry()
{
    QFETCH(int, slot);
    const SlotControl &control = ControlOfSlot(slot);
    // Slots 1 and 23 stay chosen around the one taken back, so a gap left by it would show; for
    // slot 24 it is the end of the list that is tested.
    Choose(ControlOfSlot(1));
    Choose(control, DefaultInput(control).text);
    // Without this a choice that never reached its slot would look like one properly undone.
    QVERIFY(!application_->Slot(slot).Mark.empty());
    // Comes between the choice and its undoing, so the change is taken back after another control
    // was used.
    Choose(ControlOfSlot(23), QStringLiteral("Zed"));
    Undo(control);

    QCOMPARE(Show(application_->Slot(slot).Caption.str()), Show(control.caption));
    // The mark, not the caption, tells whether an option is chosen: an undone slot keeps its
    // caption.
    QVERIFY(application_->Slot(slot).Mark.empty());
    PressOk();
    QCOMPARE(OptionEntries(*application_),
             (QStringList{Entry("ASCII", " "), Entry("sysop handle: ", "Zed")}));
}

void TestOptionsDialog::shownAsStored_data()
{
    QTest::addColumn<int>("slot");
    // Typing and pasting are separate rows, as text can enter a field by either way and must end
    // up the same.
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("mark");
    // Of these four letters only the o with an accent is in Windows-1252, as F3; the first and the
    // last become "?".
    const QString lodz = QStringLiteral("\u0141\u00f3d\u017a");
    // The pair CR LF turns into one space, not two.
    QTest::newRow("Edit6 pasted lines") << 19 << true << QStringLiteral("Kelto\r\nHall") << QStringLiteral("Kelto Hall")
                                        << QByteArray("Kelto Hall");
    // The literal is split after \xf3 because d is also a hexadecimal digit and would be read as
    // part of the escape.
    QTest::newRow("Edit6 typed outside the set") << 19 << false << lodz << QStringLiteral("?\u00f3d?")
                                                 << QByteArray("?\xf3" "d?");
    QTest::newRow("Edit8 pasted outside the set") << 22 << true << lodz << QStringLiteral("?\u00f3d?")
                                                  << QByteArray("?\xf3" "d?");
    QTest::newRow("Edit10 300 typed") << 23 << false << QString(300, u'h') << QString(255, u'h') << QByteArray(255, 'h');
    QTest::newRow("Edit9 300 pasted") << 21 << true << QString(300, u'9') << QString(255, u'9') << QByteArray(255, '9');
    // The slot gets the closing CR LF, while the memo on the screen shows the text without it.
    QTest::newRow("Memo1 typed outside the set") << 24 << false << lodz << QStringLiteral("?\u00f3d?")
                                                 << QByteArray("?\xf3" "d?\r\n");
    QTest::newRow("Memo1 pasted outside the set") << 24 << true << lodz << QStringLiteral("?\u00f3d?")
                                                  << QByteArray("?\xf3" "d?\r\n");
}

// What an edit or the memo shows is what the slot and, after OK, the file
// get: a pasted line break is a space in an edit, a character outside the
// file's set a "?", and an edit takes no more than the 255 characters that
// the file keeps.
void TestOptionsDialog::shownAsStored()
{
    QFETCH(int, slot);
    QFETCH(bool, pasted);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    QFETCH(QByteArray, mark);
    const SlotControl &control = ControlOfSlot(slot);
    // Called without text, this only opens the page and puts the keyboard in the field.
    Choose(control);
    // Goes to the focus widget, which Choose has just checked to be the field under test.
    test::TypeOrPaste(Focus(), input, pasted);

    if (control.kind == Kind::Edit)
        QCOMPARE(Control<QLineEdit>(control.name)->text(), shown);
    else
        QCOMPARE(Control<QPlainTextEdit>(control.name)->toPlainText(), shown);
    QCOMPARE(QByteArray::fromStdString(application_->Slot(slot).Mark.str()), mark);
    PressOk();
    // The mark can stand for the sheet's value here because the rows use slots 19 to 24 only; with
    // a box the two would differ.
    QCOMPARE(OptionEntries(*application_), QStringList{Entry(control.caption, mark.toStdString())});
}

void TestOptionsDialog::okWithNothingChosen_endsListAfterApplicant()
{
    PressOk();
    QCOMPARE(application_->ListLength(), ApplicantFieldCount);

    // After a commit that wrote entries 12 onwards, taking every choice back
    // ends the list after entry 11 again.
    OpenOptions();
    Choose(ControlOfSlot(2));
    Choose(ControlOfSlot(20), QStringLiteral("555-1234"));
    PressOk();
    // Eleven applicant entries and two options, a box and an edit.
    QCOMPARE(application_->ListLength(), 13);
    OpenOptions();
    Undo(ControlOfSlot(2));
    Undo(ControlOfSlot(20));
    PressOk();
    QCOMPARE(application_->ListLength(), ApplicantFieldCount);
    // The shorter list is not enough: entry 12, which held an option after the first OK, must be
    // empty as well.
    QVERIFY(application_->Sheet(12).Value.empty());
}

void TestOptionsDialog::changesAfterOk_countOnlyAtNextOk()
{
    Choose(ControlOfSlot(1));
    PressOk();
    OpenOptions();
    // The box is still ticked from before, so one click takes it back.
    Undo(ControlOfSlot(1));
    Choose(ControlOfSlot(8));
    Choose(ControlOfSlot(21), QStringLiteral("7"));
    // The slots have changed three times by now, yet the sheet keeps the entries of the last OK.
    QCOMPARE(OptionEntries(*application_), QStringList{Entry("ASCII", " ")});
    PressOk();
    // The second OK replaces the options as a whole: ASCII is gone and the new ones start at entry
    // 12.
    QCOMPARE(OptionEntries(*application_), (QStringList{Entry("WAV/VOC", " "), Entry("years op: ", "7")}));
}

// Only a ticked box turns into one space; an edit holding "X" is the user's text.
void TestOptionsDialog::boxIsCaptionAndSpace_editTextXStaysX()
{
    Choose(ControlOfSlot(19), QStringLiteral("X"));
    Choose(ControlOfSlot(4));
    // Both slots hold the same mark, so the mark alone cannot decide what is written: slot 19 must
    // keep "X" and slot 4 must become a space.
    QCOMPARE(application_->Slot(19).Mark.str(), std::string("X"));
    QCOMPARE(application_->Slot(4).Mark.str(), std::string("X"));
    PressOk();
    QCOMPARE(OptionEntries(*application_),
             (QStringList{Entry("SVGA Direct/True Color", " "), Entry("bbs name: ", "X")}));
}

void TestOptionsDialog::reopening_keepsStatesPagePlaceAndFocusesOk()
{
    Choose(ControlOfSlot(5));
    Choose(ControlOfSlot(16));
    Choose(ControlOfSlot(22), QStringLiteral("Dragons"));
    Choose(ControlOfSlot(24), QStringLiteral("A red one"));
    const QPoint moved = Options_Form->pos() + QPoint(41, 27);
    Options_Form->move(moved);
    QTRY_COMPARE(Options_Form->pos(), moved);
    PressOk();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(Main_Form));
    QVERIFY(!window::BlockedBehindDialogs(Main_Form));

    OpenOptions();
    QCOMPARE(Options_Form->pos(), moved);
    QCOMPARE(Options_Form->TabSet->currentIndex(), 5);
    QCOMPARE(Options_Form->Notebook->currentIndex(), 5);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Options_Form->OKBtn));
    QVERIFY(Control<QCheckBox>("CheckBox5")->isChecked());
    QVERIFY(Control<QCheckBox>("CheckBox23")->isChecked());
    QVERIFY(!Control<QCheckBox>("CheckBox1")->isChecked());
    QCOMPARE(Control<QLineEdit>("Edit8")->text(), QStringLiteral("Dragons"));
    QCOMPARE(Control<QPlainTextEdit>("Memo1")->toPlainText(), QStringLiteral("A red one"));
    QCOMPARE(application_->Slot(22).Mark.str(), std::string("Dragons"));
}

void TestOptionsDialog::boxTicksAnywhereInItsPlace_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("page");
    QTest::addColumn<QPoint>("at");
    // At x = 75 the point is right of the short caption but still within the width of 97.
    QTest::newRow("ASCII, past its caption") << "CheckBox1" << 0 << QPoint(75, 8);
    // Counting from 0, (96, 16) is the last pixel of a box of 97 x 17; likewise (160, 16) below
    // for the one of 161 x 17.
    QTest::newRow("ASCII, bottom right corner") << "CheckBox1" << 0 << QPoint(96, 16);
    QTest::newRow("SVGA Direct, past its caption") << "CheckBox4" << 0 << QPoint(155, 8);
    QTest::newRow("SVGA Direct, bottom right corner") << "CheckBox4" << 0 << QPoint(160, 16);
    QTest::newRow("MOD, past its caption") << "CheckBox7" << 1 << QPoint(90, 2);
    QTest::newRow("Win 95/nt, top left corner") << "CheckBox25" << 3 << QPoint(0, 0);
}

// A check box is 97 x 17 pixels (161 x 17 for "SVGA Direct/True Color"),
// and a click anywhere in it ticks it, and a second one unticks it.
void TestOptionsDialog::boxTicksAnywhereInItsPlace()
{
    QFETCH(QString, name);
    QFETCH(int, page);
    QFETCH(QPoint, at);
    ShowPage(page);
    // The temporary byte array lives until the end of this statement, which is long enough, as the
    // name is used only inside the call.
    auto *box = Control<QCheckBox>(name.toLatin1().constData());
    QCOMPARE(box->size(), name == QLatin1String("CheckBox4") ? QSize(161, 17) : QSize(97, 17));
    QTest::mouseClick(box, Qt::LeftButton, {}, at);
    QVERIFY(box->isChecked());
    // Clicking the same point again shows that it works both ways, without a double click being
    // needed or getting in the way.
    QTest::mouseClick(box, Qt::LeftButton, {}, at);
    QVERIFY(!box->isChecked());
}

// The tabs fit the strip's 21 pixels whole, and hang from the pages above:
// the current tab is open to its page, the others closed at the top, all
// with their bottom edge drawn; nothing is drawn right of the last tab.
void TestOptionsDialog::tabStripDrawnAlongTheBottom()
{
    QTabBar *tabs = Options_Form->TabSet;
    for (int i = 0; i < tabs->count(); ++i) {
        QCOMPARE(tabs->tabRect(i).top(), 0);
        QCOMPARE(tabs->tabRect(i).height(), 21);
    }
    // A pixel of this colour counts as not drawn on, so the checks below read the strip by
    // comparing with it.
    const QColor page = tabs->palette().color(QPalette::Window);
    // The first and the last tab are tried, the two that have a neighbour on one side only.
    for (int current : {0, 5}) {
        ShowPage(current);
        const QImage strip = tabs->grab().toImage();
        QCOMPARE(strip.size(), QSize(382, 21));
        for (int i = 0; i < tabs->count(); ++i) {
            const QRect tab = tabs->tabRect(i);
            const QColor top = strip.pixelColor(tab.center().x(), 0);
            const QByteArray what = tabs->tabText(i).toLatin1() + (i == current ? " current" : " not current");
            // One comparison for both cases: the current tab must show the page colour in its top
            // row, and any other tab must not.
            QVERIFY2((top == page) == (i == current), what.constData());
            int bottom = 20;
            // Climbs from the lowest row, 20, past pixels in the page colour to the first one that
            // is drawn.
            while (bottom > 0 && strip.pixelColor(tab.center().x(), bottom) == page)
                --bottom;
            // The bottom edge has to lie in the last three rows, 18 to 20; an edge cut off or
            // drawn higher fails.
            QVERIFY2(bottom >= 18, what.constData());
        }
        // Starts one past the last tab's final column and looks at each pixel up to the strip's
        // end.
        for (int x = tabs->tabRect(tabs->count() - 1).right() + 1; x < strip.width(); ++x) {
            for (int y = 0; y < strip.height(); ++y)
                QVERIFY2(strip.pixelColor(x, y) == page, qPrintable(QStringLiteral("drawn at %1, %2").arg(x).arg(y)));
        }
    }
}

void TestOptionsDialog::tabOrder_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("Art") << 0 << QStringList{"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5"};
    QTest::newRow("Music") << 1 << QStringList{"CheckBox6", "CheckBox7", "CheckBox8"};
    QTest::newRow("Lit") << 2 << QStringList{"CheckBox9", "CheckBox10"};
    QTest::newRow("Coding") << 3
                            << QStringList{"CheckBox11", "CheckBox19", "CheckBox20", "CheckBox21",
                                           "CheckBox22", "CheckBox23", "CheckBox24", "CheckBox25"};
    // Here Tab follows the numbers in the names, not the places on the page: Edit8 comes before
    // Edit9, though Edit9 is above it.
    QTest::newRow("Distro") << 4 << QStringList{"Edit6", "Edit7", "Edit8", "Edit9", "Edit10"};
    QTest::newRow("Request") << 5 << QStringList{"Memo1"};
}

// Tab from OK goes to the tabs, then through the page shown in its order,
// then back to OK.
void TestOptionsDialog::tabOrder()
{
    QFETCH(int, page);
    QFETCH(QStringList, order);
    ShowPage(page);
    // A click on a tab leaves the keyboard on OK, so the round below has a known start on each
    // page.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Options_Form->OKBtn));
    QTest::keyClick(Focus(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Options_Form->TabSet));
    QStringList visited;
    // Exactly as many Tabs as controls are expected; the one after the loop must then land on OK,
    // which rules out a further stop on the page.
    for (qsizetype i = 0; i < order.size(); ++i) {
        QTest::keyClick(Focus(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, order);
    QTest::keyClick(Focus(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Options_Form->OKBtn));
}

// The whole dialog works without the mouse: arrows along the tabs, Space on
// a box, typing in an edit and Enter on OK.
void TestOptionsDialog::keyboardOnly_reachesEveryPage()
{
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Options_Form->OKBtn));
    QTest::keyClick(Focus(), Qt::Key_Tab); // the tabs
    // An arrow key turns the page at once, without Enter or Space.
    QTest::keyClick(Focus(), Qt::Key_Right);
    QCOMPARE(Options_Form->Notebook->currentIndex(), 1);
    QTest::keyClick(Focus(), Qt::Key_Tab); // MIDI/CMF
    QTest::keyClick(Focus(), Qt::Key_Tab); // MOD
    QTest::keyClick(Focus(), Qt::Key_Space);
    QCOMPARE(application_->Slot(7).Mark.str(), std::string("X"));

    QTest::keyClick(Focus(), Qt::Key_Tab); // WAV/VOC
    QTest::keyClick(Focus(), Qt::Key_Tab); // OK
    QTest::keyClick(Focus(), Qt::Key_Tab); // the tabs
    // Three steps right from page 1 reach page 4.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(Focus(), Qt::Key_Right);
    QCOMPARE(Options_Form->Notebook->currentIndex(), 4);
    QTest::keyClick(Focus(), Qt::Key_Tab); // bbs name
    test::Type(Focus(), QStringLiteral("Kelto Hall"));
    QCOMPARE(application_->Slot(19).Mark.str(), std::string("Kelto Hall"));

    // Going back with Shift shows that the order holds in both directions.
    QTest::keyClick(Focus(), Qt::Key_Tab, Qt::ShiftModifier); // the tabs
    QTest::keyClick(Focus(), Qt::Key_Tab, Qt::ShiftModifier); // OK
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Options_Form->OKBtn));
    // OK is not a default button, so Return works here because OK has the focus.
    QTest::keyClick(Focus(), Qt::Key_Return);
    QVERIFY(!Options_Form->isVisible());
    QCOMPARE(OptionEntries(*application_), (QStringList{Entry("MOD", " "), Entry("bbs name: ", "Kelto Hall")}));
}

void TestOptionsDialog::keys_enterPressesFocusedButton_escapeAndEnterInEditDoNothing()
{
    Choose(ControlOfSlot(20), QStringLiteral("555"));
    // The keyboard is in the edit of slot 20. None of these three keys may close the dialog or
    // write to the sheet.
    QTest::keyClick(Focus(), Qt::Key_Return);
    QTest::keyClick(Focus(), Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(Focus(), Qt::Key_Escape);
    QVERIFY(Options_Form->isVisible());
    QCOMPARE(application_->ListLength(), ApplicantFieldCount);

    Options_Form->OKBtn->setFocus();
    // Escape does nothing on the button either, so the next key is the one that closes the dialog.
    QTest::keyClick(Focus(), Qt::Key_Escape);
    QVERIFY(Options_Form->isVisible());
    QTest::keyClick(Focus(), Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(!Options_Form->isVisible());
    QCOMPARE(OptionEntries(*application_), QStringList{Entry("bbs number: ", "555")});
}

// The caption bar's close commits like OK and hands the keyboard back to the
// applicant form, which can open the dialog again.
void TestOptionsDialog::closeCommand_commitsAndGivesFormBack()
{
    Choose(ControlOfSlot(9));
    Options_Form->windowHandle()->close();
    QVERIFY(!Options_Form->isVisible());
    QCOMPARE(OptionEntries(*application_), QStringList{Entry("Poetry", " ")});
    QVERIFY(!window::BlockedBehindDialogs(Main_Form));
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(Main_Form));

    OpenOptions();
    QVERIFY(window::BlockedBehindDialogs(Main_Form));
    QVERIFY(Control<QCheckBox>("CheckBox9")->isChecked());
    Undo(ControlOfSlot(9));
    Options_Form->windowHandle()->close();
    QVERIFY(!Options_Form->isVisible());
    QCOMPARE(application_->ListLength(), ApplicantFieldCount);
}

KELTO_WINDOW_TEST_MAIN(TestOptionsDialog)
// OK ends by giving the applicant form the focus, which cannot be done when
// the form has gone (the flow never lets that happen): the error is reported
// by the dialog's own handler, over the dialog, with the system's words.
void TestOptionsDialog::okWhenFormCannotTakeFocus_reportedFromDialog()
{
    // Hiding the form beforehand makes the last step of OK fail.
    Main_Form->hide();
    // The dialog still closes in spite of the error, and the report does not block: the call
    // returns with the message box open.
    PressOk();
    QMessageBox *box = nullptr;
    // The test has no pointer to the report, so it is found among the top-level windows by its
    // object name, and only if it is showing.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("ErrorReport") && w->isVisible())
            box = qobject_cast<QMessageBox *>(w);
    }
    // Still null if no report is up, or if the window of that name is not a message box.
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("Cannot focus a disabled or invisible window."));
    QCOMPARE(box->parentWidget(), static_cast<QWidget *>(Options_Form));
    // Closed here so that it does not stay open over the windows of a later test.
    box->close();
}

#include "options_dialog_test.moc"
