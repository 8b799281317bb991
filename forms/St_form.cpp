#include "St_form.h"

#include "accessible_bus.h"
#include "accessible_field.h"
#include "accessible_window.h"
#include "embedded_picture.h"
#include "field_memo.h"
#include "focus_mark.h"
#include "flow.h"
#include "sheet.h"
#include "splash.h"
#include "storable_edit.h"
#include "program_title.h"
#include "window_layer.h"

#include <QCloseEvent>
#include <QApplication>
#include <QFocusEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace kelto {

namespace {

// Blue fields with a flat one-pixel black border. The text is white: the
// window-text black would hardly show on blue. A selection is shown
// inverted. Drawn with the style's own painting and these colours (a style
// sheet would give the same pixels, at the cost of Qt's style sheet engine
// being loaded at start-up).
QPalette FieldPalette(QPalette palette)
{
    palette.setColor(QPalette::Base, QColor(0, 0, 255));
    palette.setColor(QPalette::Text, QColor(255, 255, 255));
    palette.setColor(QPalette::Highlight, QColor(255, 255, 255));
    palette.setColor(QPalette::HighlightedText, QColor(0, 0, 255));
    palette.setColor(QPalette::Window, QColor(0, 0, 255));
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
    return palette;
}

// A field that, reached by Tab, keeps its caret where it was, as a text field
// of this form does; only the Internet address selects its text then.
class FieldEdit : public QLineEdit {
public:
    FieldEdit(bool selectsOnEntry, QWidget *parent)
        : QLineEdit(parent)
        , selectsOnEntry_(selectsOnEntry)
    {
        setFrame(false);
        setPalette(FieldPalette(palette()));
        // The border and a pixel of room either side of the text.
        setTextMargins(2, 1, 2, 1);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLineEdit::paintEvent(event);
        // The flat border, one pixel of the program's units each way.
        QPainter painter(this);
        const QRect r = rect();
        const QColor black(0, 0, 0);
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), black);
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), black);
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), black);
        painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), black);
    }

    void focusInEvent(QFocusEvent *event) override
    {
        // Qt's edit selects its whole text when it is reached by keyboard.
        const bool byKeyboard = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
                                || event->reason() == Qt::ShortcutFocusReason;
        if (byKeyboard && !selectsOnEntry_) {
            QFocusEvent keepCaret(event->type(), Qt::OtherFocusReason);
            QLineEdit::focusInEvent(&keepCaret);
            return;
        }
        if (byKeyboard) {
            // The selection is told of with the focus that follows, once.
            accessible::SelectQuietly(this, [this, event] { QLineEdit::focusInEvent(event); });
            return;
        }
        QLineEdit::focusInEvent(event);
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        // The selection goes as the keyboard leaves: the focus going on
        // tells of that, not a word of the text unselected.
        accessible::SelectQuietly(this, [this, event] { QLineEdit::focusOutEvent(event); });
    }

private:
    bool selectsOnEntry_;
};

// What assistive technology is told of a field beyond its label: its own
// name where its label names more than one field (screen readers speak the
// label in place of the name, and "City/State/Zip: " would sound alike for
// three fields), and the limits that the field keeps by refusing what goes
// beyond them.
QString FieldDescription(const main_form::Edit &row)
{
    QStringList parts;
    const auto sharing = std::count_if(main_form::Edits.begin(), main_form::Edits.end(),
                                       [&row](const main_form::Edit &other) { return other.label == row.label; });
    if (sharing > 1)
        parts << QString::fromLatin1(row.accessibleName) + u'.';
    if (row.maxLength > 0)
        parts << QStringLiteral("At most %1 characters%2.")
                     .arg(row.maxLength)
                     .arg(row.upperCase ? QStringLiteral(", capital letters only") : QString());
    return parts.join(u' ');
}

} // namespace

TMain_Form::TMain_Form(Application &application, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , application_(application)
{
    // The system font in its bold weight, as the form was laid out with: each
    // label's place is the width of its text in it.
    QFont font = window::SystemFont();
    font.setBold(true);
    PresentAsWindow(staticMetaObject);
    window::SetUp(this, "Main_Form", QString::fromLatin1(ProgramTitle), main_form::ClientSize, font);
    accessible::InstallInterfaces();

    // The picture first, so that everything else lies over it.
    for (const main_form::Label &row : main_form::Labels) {
        auto *label = new QLabel(QString::fromLatin1(row.text), this);
        label->setObjectName(QString::fromLatin1(row.name));
        label->setGeometry(row.place);
        label->setAlignment(row.alignment);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(row.colour));
        label->setPalette(palette);
        if (row.description)
            label->setAccessibleDescription(QString::fromLatin1(row.description));
        this->*row.control = label;
    }
    ShowStretched(*Image1, BackgroundPicture, BackgroundPictureShown);
    Cancle->installEventFilter(this);
    // The shortcut belongs to the label, so that it is dropped with the rest
    // of the form's input while the form is disabled.
    Cancle->grabShortcut(QKeySequence(main_form::CloseKey), Qt::WindowShortcut);
    // A screen reader presses it as a button; it stays out of the Tab chain.
    accessible::GivePressAction(Cancle, [this] { CancleClick(); }, QKeySequence(main_form::CloseKey));

    std::vector<std::pair<int, QWidget *>> tabOrder;
    for (const main_form::Edit &row : main_form::Edits) {
        auto *edit = new FieldEdit(row.selectsOnEntry, this);
        edit->setObjectName(QString::fromLatin1(row.name));
        edit->setGeometry(row.place);
        if (row.maxLength > 0)
            edit->setMaxLength(row.maxLength);
        edit->setAccessibleName(QString::fromLatin1(row.accessibleName));
        edit->setAccessibleDescription(FieldDescription(row));
        accessible::TieLabel(this->*row.label, edit);
        KeepStorable(*edit, row.upperCase);
        accessible::TellWhatTypingKeeps(edit);
        connect(edit, &QLineEdit::textChanged, this,
                [this, change = row.change, entry = row.entry] { (this->*change)(entry); });
        this->*row.control = edit;
        tabOrder.emplace_back(row.tabOrder, edit);
    }

    Memo1 = new FieldMemo(this);
    Memo1->setObjectName(QString::fromLatin1(main_form::Memo1.name));
    Memo1->setGeometry(main_form::Memo1.place);
    Memo1->setAccessibleName(QString::fromLatin1(main_form::Memo1.accessibleName));
    accessible::TieLabel(this->*main_form::Memo1.label, Memo1);
    accessible::TellWhatTypingKeeps(Memo1);
    // Its border drawn as a plain frame, a pixel of blue either side of the
    // text area.
    Memo1->setPalette(FieldPalette(Memo1->palette()));
    Memo1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Memo1->setLineWidth(1);
    Memo1->SetTextMargins(QMargins(1, 0, 1, 0));
    Memo1->setAutoFillBackground(true);
    connect(Memo1, &FieldMemo::StoredTextChanged, this, &TMain_Form::Memo1Change);
    tabOrder.emplace_back(main_form::Memo1.tabOrder, Memo1);

    Button1 = new QPushButton(QString::fromLatin1(main_form::Button1.text), this);
    Button1->setObjectName(QString::fromLatin1(main_form::Button1.name));
    Button1->setGeometry(main_form::Button1.place);
    // A click still gives it the keyboard; Tab passes it by.
    Button1->setFocusPolicy(Qt::ClickFocus);
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TMain_Form::Button1Click);
    tabOrder.emplace_back(main_form::Button1.tabOrder, Button1);

    // Tab goes through the fields alone: what else the form offers, and the
    // keys for it, is told where a screen reader reads it as the form comes
    // up.
    setAccessibleDescription(QStringLiteral("%1 opens the Options dialog. %2 does what \"Close Mivrel\" does: it"
                                            " opens the Save dialog.")
                                 .arg(QKeySequence::mnemonic(Button1->text()).toString(QKeySequence::NativeText),
                                      QKeySequence(main_form::CloseKey).toString(QKeySequence::NativeText)));

    std::sort(tabOrder.begin(), tabOrder.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);

    // The field that has the keyboard is marked in the labels' aqua, which
    // stands out from the blue field and from the dark picture around it
    // alike.
    new FocusMark(this, QColor(main_form::Aqua));

    // While a dialog is up, the controls say that they take no input.
    accessible::TellWhenBlocked(this);

    // The keyboard is in the first field when the form first becomes active.
    Edit0->setFocus(Qt::OtherFocusReason);
}

QString TMain_Form::FirstEmptyField() const
{
    // The edits' rows stand in tab order; the memo comes last.
    for (const main_form::Edit &row : main_form::Edits) {
        if (application_.Sheet(row.entry).Value.empty())
            return (this->*row.control)->accessibleName();
    }
    if (application_.Sheet(main_form::Memo1.entry).Value.empty())
        return Memo1->accessibleName();
    return {};
}

void TMain_Form::StoreEdit(const QLineEdit &edit, int entry)
{
    application_.SetApplicantField(entry, EditText(edit));
}

// Each field's handler, called with the entry its row gives.
void TMain_Form::Edit0Change(int entry) { StoreEdit(*Edit0, entry); }
void TMain_Form::Edit1Change(int entry) { StoreEdit(*Edit1, entry); }
void TMain_Form::Edit2Change(int entry) { StoreEdit(*Edit2, entry); }
void TMain_Form::Edit3Change(int entry) { StoreEdit(*Edit3, entry); }
void TMain_Form::Edit4Change(int entry) { StoreEdit(*Edit4, entry); }
void TMain_Form::Edit5Change(int entry) { StoreEdit(*Edit5, entry); }
void TMain_Form::Edit6Change(int entry) { StoreEdit(*Edit6, entry); }
void TMain_Form::Edit7Change(int entry) { StoreEdit(*Edit7, entry); }
void TMain_Form::Edit8Change(int entry) { StoreEdit(*Edit8, entry); }
void TMain_Form::Edit9Change(int entry) { StoreEdit(*Edit9, entry); }

void TMain_Form::Memo1Change()
{
    application_.SetApplicantField(main_form::Memo1.entry, Memo1->StoredText());
}

void TMain_Form::Button1Click()
{
    OptionsRequested();
}

void TMain_Form::CancleClick()
{
    CloseRequested();
}

bool TMain_Form::eventFilter(QObject *watched, QEvent *event)
{
    // A click is a release over the label that was pressed: Qt sends the
    // release to the control that took the press.
    if (watched == Cancle && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && Cancle->rect().contains(mouse->position().toPoint())) {
            CancleClick();
            return true;
        }
    }
    // Its shortcut acts as a click.
    if (watched == Cancle && event->type() == QEvent::Shortcut) {
        CancleClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TMain_Form::closeEvent(QCloseEvent *event)
{
    // The window system's close (Alt+F4, Close in the task list) is one key
    // away from everything typed: it asks first, as "Close Mivrel" does.
    event->ignore();
    CloseRequested();
}

} // namespace kelto
