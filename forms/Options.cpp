#include "Options.h"

#include "accessible_field.h"
#include "accessible_window.h"
#include "embedded_picture.h"
#include "field_memo.h"
#include "focus_mark.h"
#include "flow.h"
#include "sheet.h"
#include "storable_edit.h"
#include "exception_net.h"
#include "window_layer.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QAccessible>
#include <QFocusEvent>
#include <QMetaObject>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabBar>

#include <algorithm>
#include <cassert>
#include <string>
#include <string_view>
#include <utility>

namespace kelto {

namespace {

using Kind = OptionControlKind;
using Form = TOptions_Form;

namespace layout_ = layout::options_form;

constexpr QRect Place(layout::Rect r) { return {r.left, r.top, r.width, r.height}; }

// The handler of each control that writes a slot, by the control's name.
struct Handler {
    const char *name;
    void (Form::*handler)(int slot);
};
constexpr Handler Handlers[] = {
    {"CheckBox1", &Form::CheckBox1Click},   {"CheckBox2", &Form::CheckBox2Click},
    {"CheckBox3", &Form::CheckBox3Click},   {"CheckBox4", &Form::CheckBox4Click},
    {"CheckBox5", &Form::CheckBox5Click},   {"CheckBox6", &Form::CheckBox6Click},
    {"CheckBox7", &Form::CheckBox7Click},   {"CheckBox8", &Form::CheckBox8Click},
    {"CheckBox9", &Form::CheckBox9Click},   {"CheckBox10", &Form::CheckBox10Click},
    {"CheckBox11", &Form::CheckBox11Click}, {"CheckBox19", &Form::CheckBox19Click},
    {"CheckBox20", &Form::CheckBox20Click}, {"CheckBox21", &Form::CheckBox21Click},
    {"CheckBox22", &Form::CheckBox22Click}, {"CheckBox23", &Form::CheckBox23Click},
    {"CheckBox24", &Form::CheckBox24Click}, {"CheckBox25", &Form::CheckBox25Click},
    {"Edit6", &Form::Edit6Change},          {"Edit7", &Form::Edit7Change},
    {"Edit8", &Form::Edit8Change},          {"Edit9", &Form::Edit9Change},
    {"Edit10", &Form::Edit10Change},        {"Memo1", &Form::Memo1Change},
};

constexpr void (Form::*HandlerNamed(std::string_view name))(int)
{
    for (const Handler &handler : Handlers)
        if (handler.name == name)
            return handler.handler;
    return nullptr;
}

// The layout's controls, page after page, each page's in the order Tab
// visits them, with their handlers. A check box's caption is its slot's
// (OptionCaption): one text, shown and written to the file.
constexpr std::array<OptionControl, layout_::Controls.size()> MakeControls()
{
    std::array<OptionControl, layout_::Controls.size()> controls{};
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const layout_::Control &row = layout_::Controls[i];
        const bool field = row.kind == Kind::Edit || row.kind == Kind::Memo;
        controls[i] = {row.name,         row.page,         row.kind,
                       field ? "" : row.text, Place(row.place), row.slot,
                       HandlerNamed(row.name), row.accessibleName};
    }
    return controls;
}
constexpr std::array<OptionControl, layout_::Controls.size()> Controls = MakeControls();

// Every control that writes a slot has its handler. Checked as the dialog
// is made: the sanitized build's compiler cannot compare pointers to member
// functions while compiling.
constexpr bool EveryHandler()
{
    for (const OptionControl &control : Controls)
        if ((control.slot != 0) != (control.handler != nullptr))
            return false;
    return true;
}

// The dialog's three areas, in its client area.
constexpr QRect NotebookPlace = Place(layout_::Notebook);
constexpr QRect ButtonPanelPlace = Place(layout_::ButtonPanel);
constexpr QRect TabSetPlace = Place(layout_::TabSet);
constexpr QRect GroupBoxPlace = Place(layout_::GroupBox); // on each page
constexpr QRect OKBtnPlace = Place(layout_::OKBtn);       // on the button panel
constexpr int OKGlyphMargin = layout_::OKGlyphMargin;
constexpr QSize GlyphSize{layout_::GlyphSize.width, layout_::GlyphSize.height};

// The OK picture: two images side by side, for the button usable and not.
QIcon OkGlyph()
{
    const QPixmap both = QPixmap::fromImage(OkGlyphPicture.Image());
    QIcon glyph;
    glyph.addPixmap(both.copy(QRect({0, 0}, GlyphSize)), QIcon::Normal);
    glyph.addPixmap(both.copy(QRect({GlyphSize.width(), 0}, GlyphSize)), QIcon::Disabled);
    return glyph;
}

// The colour that marks the control with the keyboard: the selection's blue
// made dark enough to stand out from the dialog's face, from the fields'
// white and from their grey borders.
QColor FocusColour(const QPalette &palette)
{
    return palette.color(QPalette::Highlight).darker(200);
}

// A push button with its picture a fixed margin from the left edge and its
// caption centred in the room right of the picture. Enter presses it while
// it has the focus, as the Space bar does; it is nobody's default button.
class GlyphButton : public QPushButton {
public:
    GlyphButton(const QIcon &glyph, const QString &caption, int margin, QWidget *parent)
        : QPushButton(glyph, caption, parent)
        , margin_(margin)
    {
        setIconSize(GlyphSize);
        setAutoDefault(false);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        option.text.clear();
        option.icon = QIcon();
        painter.drawControl(QStyle::CE_PushButton, option);

        QRect inside = rect().adjusted(frameWidth(option), 0, -frameWidth(option), 0);
        if (option.state & (QStyle::State_Sunken | QStyle::State_On))
            inside.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                             style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
        const QRect glyphPlace(inside.left() + margin_, inside.top() + (inside.height() - iconSize().height()) / 2,
                               iconSize().width(), iconSize().height());
        icon().paint(&painter, glyphPlace, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        QRect captionPlace = inside;
        captionPlace.setLeft(glyphPlace.right() + 1);
        painter.drawItemText(captionPlace, Qt::AlignCenter | Qt::TextShowMnemonic, option.palette, isEnabled(),
                             caption, QPalette::ButtonText);
    }

    // Enter presses the button only while it has the focus. Qt's autoDefault
    // would do that too, but it also makes the button the dialog's default
    // from its first focus on, so that Enter in an edit or on a check box
    // would press OK as well: this dialog has no default button.
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }

private:
    int frameWidth(const QStyleOptionButton &option) const
    {
        return style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    }

    int margin_;
};

// A check box that a click anywhere in its place ticks, not only on its box
// and caption.
class OptionCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

// The tab strip along the dialog's bottom edge, drawn here rather than by
// the style, whose bottom tabs differ from style to style and release to
// release: the tabs hang from the page above, each as high as the strip;
// the current one is open to its page and a little longer, the others are
// closed at the top. Reached by Tab, the strip tells assistive technology
// that its current tab has the focus, as it does when the arrow keys move
// to another tab.
class OptionTabs : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override
    {
        return {QTabBar::tabSizeHint(index).width(), TabSetPlace.height()};
    }

    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        const QColor edge = palette().color(QPalette::Dark);
        for (int i = 0; i < count(); ++i) {
            const bool current = i == currentIndex();
            QRect tab = tabRect(i);
            if (!current)
                tab.setBottom(tab.bottom() - ClosedTabShorter);
            painter.fillRect(tab, current ? palette().color(QPalette::Window) : palette().color(QPalette::Button));
            painter.fillRect(QRect(tab.left(), tab.top(), 1, tab.height()), edge);
            painter.fillRect(QRect(tab.right(), tab.top(), 1, tab.height()), edge);
            painter.fillRect(QRect(tab.left(), tab.bottom(), tab.width(), 1), edge);
            if (!current)
                painter.fillRect(QRect(tab.left(), tab.top(), tab.width(), 1), edge);
            painter.drawItemText(tab, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isTabEnabled(i),
                                 tabText(i), QPalette::WindowText);
            // The style's own focus frame is too faint to be seen on the tab.
            if (current && hasFocus()) {
                painter.setPen(FocusColour(palette()));
                painter.drawRect(tab.adjusted(FocusInset, FocusInset, -FocusInset - 1, -FocusInset - 1));
            }
        }
    }

    void focusInEvent(QFocusEvent *event) override
    {
        QTabBar::focusInEvent(event);
        // After Qt has told that the strip has the focus, which it does once
        // the strip has taken it.
        QMetaObject::invokeMethod(this, [this] {
            if (QAccessible::isActive() && hasFocus() && currentIndex() >= 0) {
                QAccessibleEvent focus(this, QAccessible::Focus);
                focus.setChild(currentIndex());
                QAccessible::updateAccessibility(&focus);
            }
        }, Qt::QueuedConnection);
    }

private:
    static constexpr int ClosedTabShorter = 2;
    static constexpr int FocusInset = 3;
};

// The labels beside the Distro page's edits and the memo, tied to them for
// assistive technology.
constexpr std::pair<const char *, const char *> FieldLabels[] = {
    {"Edit6", "Label6"}, {"Edit7", "Label7"}, {"Edit8", "Label9"},
    {"Edit9", "Label8"}, {"Edit10", "Label10"}, {"Memo1", "Label11"},
};

// The check boxes that follow a label on its page are headed by it ("Text
// Based": "ASCII" and "ANSI"): they stand in a panel of their own, named by
// the label, that covers just them, so that a screen reader says the
// heading as the keyboard enters them. The panel is drawn as nothing.
// `rows` begins with the label; null where no check box follows it.
QWidget *HeadedBoxes(std::span<const OptionControl> rows, QWidget *group)
{
    QRect covered;
    for (const OptionControl &row : rows.subspan(1)) {
        if (row.kind != Kind::CheckBox || row.page != rows.front().page)
            break;
        covered |= row.place;
    }
    if (covered.isNull())
        return nullptr;
    auto *panel = new QWidget(group);
    PresentAsPanel(panel);
    panel->setObjectName(QString::fromLatin1(rows.front().name) + QStringLiteral("Boxes"));
    panel->setAccessibleName(QString::fromLatin1(rows.front().text));
    panel->setGeometry(covered);
    return panel;
}

} // namespace

std::span<const OptionControl> OptionControls()
{
    return Controls;
}

TOptions_Form::TOptions_Form(Application &application, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , application_(application)
{
    Q_ASSERT(EveryHandler());
    window::SetUp(this, layout_::Instance, QString::fromLatin1(layout_::Caption),
                  {layout_::ClientSize.width, layout_::ClientSize.height}, window::DialogFont());
    accessible::InstallInterfaces();
    // The pages come first, so that Tab goes from the OK button to the tabs
    // and on into the page shown.
    Notebook = new QStackedWidget(this);
    Notebook->setObjectName(QStringLiteral("Notebook"));
    Notebook->setGeometry(NotebookPlace);
    // A plain panel to a screen reader, which would otherwise name the pile
    // of pages ("layered pane") each time the keyboard enters a page.
    PresentAsPanel(Notebook);
    std::array<QGroupBox *, OptionPages.size()> groups{};
    for (std::size_t i = 0; i < OptionPages.size(); ++i) {
        auto *page = new QWidget;
        page->setObjectName(QString::fromLatin1(OptionPages[i]));
        groups[i] = new QGroupBox(QString::fromLatin1(OptionPages[i]), page);
        groups[i]->setGeometry(GroupBoxPlace);
        Notebook->addWidget(page);
    }
    const std::span<const OptionControl> controls = Controls;
    QWidget *heading = nullptr; // the boxes under the last heading
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const OptionControl &row = controls[i];
        QWidget *group = groups[static_cast<std::size_t>(row.page)];
        switch (row.kind) {
        case Kind::Label:
        case Kind::RightLabel:
            AddLabel(row, group);
            heading = HeadedBoxes(controls.subspan(i), group);
            break;
        case Kind::CheckBox:
            AddCheckBox(row, heading && heading->parentWidget() == group ? heading : group);
            break;
        case Kind::Edit:
            AddEdit(row, group);
            break;
        case Kind::Memo:
            AddMemo(row, group);
            break;
        }
    }
    for (const auto &[field, label] : FieldLabels)
        accessible::TieLabel(Notebook->findChild<QLabel *>(QString::fromLatin1(label)),
                             Notebook->findChild<QWidget *>(QString::fromLatin1(field)));

    ButtonPanel = new QFrame(this);
    PresentAsPanel(ButtonPanel);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    ButtonPanel->setFrameShape(QFrame::NoFrame);
    ButtonPanel->setGeometry(ButtonPanelPlace);

    OKBtn = new GlyphButton(OkGlyph(), QString::fromLatin1(layout_::OKBtnText), OKGlyphMargin, ButtonPanel);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(OKBtnPlace);
    // OK gives the applicant form the focus, which fails on a form that is
    // hidden or still disabled: reported from here, like any handler's error.
    connect(OKBtn, &QPushButton::clicked, this, [this] { window::RunHandler(this, [this] { OKBtnClick(); }); });

    TabSet = new OptionTabs(this);
    TabSet->setObjectName(QStringLiteral("TabSet"));
    TabSet->setShape(QTabBar::RoundedSouth);
    TabSet->setExpanding(false);
    QFont tabFont = window::DialogFont();
    tabFont.setBold(false);
    TabSet->setFont(tabFont);
    TabSet->setGeometry(TabSetPlace);

    // The edit or the memo that has the keyboard is marked as the applicant
    // form's fields are, in the dialog's own colour: the style's mark of an
    // edit hardly differs from its border, and it draws none on a memo.
    new FocusMark(this, FocusColour(palette()));

    FormCreate();
    connect(TabSet, &QTabBar::currentChanged, this, &TOptions_Form::TabSetClick);
}

void TOptions_Form::AddLabel(const OptionControl &row, QWidget *group)
{
    auto *label = new QLabel(QString::fromLatin1(row.text), group);
    label->setObjectName(QString::fromLatin1(row.name));
    if (row.kind == Kind::RightLabel) {
        // The text ends where the edit begins; a font wider than the one the
        // places were measured in makes the label grow to the left, never clip.
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        const int width = std::max(row.place.width(), label->sizeHint().width());
        label->setGeometry(row.place.right() + 1 - width, row.place.top(), width, row.place.height());
    } else {
        label->setGeometry(QRect(row.place.topLeft(), label->sizeHint()));
    }
}

void TOptions_Form::AddCheckBox(const OptionControl &row, QWidget *group)
{
    const std::string_view caption = OptionCaption(row.slot);
    auto *box = new OptionCheckBox(QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size())), group);
    box->setObjectName(QString::fromLatin1(row.name));
    // Its place is in the group box, where its heading's panel may hold it.
    box->setGeometry(qobject_cast<QGroupBox *>(group) ? row.place : row.place.translated(-group->pos()));
    slotControls_[static_cast<std::size_t>(row.slot - 1)] = box;
    connect(box, &QCheckBox::toggled, this, [this, &row] { (this->*row.handler)(row.slot); });
}

void TOptions_Form::AddEdit(const OptionControl &row, QWidget *group)
{
    auto *edit = new QLineEdit(group);
    edit->setObjectName(QString::fromLatin1(row.name));
    edit->setGeometry(row.place);
    // The text stands at the top of a taller edit, as in the edits of the
    // system's dialogs, not in its middle.
    edit->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    edit->setAccessibleName(QString::fromLatin1(row.accessibleName));
    KeepStorable(*edit);
    accessible::TellWhatTypingKeeps(edit);
    slotControls_[static_cast<std::size_t>(row.slot - 1)] = edit;
    connect(edit, &QLineEdit::textChanged, this, [this, &row] { (this->*row.handler)(row.slot); });
}

void TOptions_Form::AddMemo(const OptionControl &row, QWidget *group)
{
    auto *memo = new FieldMemo(group);
    memo->setObjectName(QString::fromLatin1(row.name));
    memo->setGeometry(row.place);
    memo->setAccessibleName(QString::fromLatin1(row.accessibleName));
    accessible::TellWhatTypingKeeps(memo);
    slotControls_[static_cast<std::size_t>(row.slot - 1)] = memo;
    connect(memo, &FieldMemo::StoredTextChanged, this, [this, &row] { (this->*row.handler)(row.slot); });
}

void TOptions_Form::FormCreate()
{
    for (int i = 0; i < Notebook->count(); ++i)
        TabSet->addTab(Notebook->widget(i)->objectName());
    TabSet->setCurrentIndex(0);
    Notebook->setCurrentIndex(TabSet->currentIndex());
}

void TOptions_Form::TabSetClick()
{
    Notebook->setCurrentIndex(TabSet->currentIndex());
}

void TOptions_Form::OKBtnClick()
{
    application_.CommitOptions();
    OptionsConfirmed();
}

void TOptions_Form::WriteCheckBoxSlot(int slot)
{
    auto *box = qobject_cast<QCheckBox *>(slotControls_[static_cast<std::size_t>(slot - 1)]);
    assert(box);
    application_.SetOptionSlot(slot, OptionCaption(slot), box->isChecked() ? CheckedMark : std::string_view());
}

void TOptions_Form::WriteEditSlot(int slot)
{
    auto *edit = qobject_cast<QLineEdit *>(slotControls_[static_cast<std::size_t>(slot - 1)]);
    assert(edit);
    application_.SetOptionSlot(slot, OptionCaption(slot), EditText(*edit));
}

void TOptions_Form::WriteMemoSlot(int slot)
{
    auto *memo = qobject_cast<FieldMemo *>(slotControls_[static_cast<std::size_t>(slot - 1)]);
    assert(memo);
    application_.SetOptionSlot(slot, OptionCaption(slot), memo->StoredText());
}

// Each control's handler, called with the slot its row gives.
void TOptions_Form::CheckBox1Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox2Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox3Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox4Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox5Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox6Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox7Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox8Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox9Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox10Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox11Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox19Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox20Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox21Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox22Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox23Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox24Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox25Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::Edit6Change(int slot) { WriteEditSlot(slot); }
void TOptions_Form::Edit7Change(int slot) { WriteEditSlot(slot); }
void TOptions_Form::Edit9Change(int slot) { WriteEditSlot(slot); }
void TOptions_Form::Edit8Change(int slot) { WriteEditSlot(slot); }
void TOptions_Form::Edit10Change(int slot) { WriteEditSlot(slot); }
void TOptions_Form::Memo1Change(int slot) { WriteMemoSlot(slot); }

void TOptions_Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Every opening starts on OK, whichever control had the keyboard last,
    // and shows it from the start, not only once Tab has been pressed: the
    // user sees that Enter presses OK.
    OKBtn->setFocus(Qt::OtherFocusReason);
    setAttribute(Qt::WA_KeyboardFocusChange);
}

void TOptions_Form::closeEvent(QCloseEvent *event)
{
    // The caption bar's close acts as OK: the boxes keep their ticks, so a
    // close that did not commit would show choices the file then lacks.
    event->ignore();
    window::RunHandler(this, [this] { OKBtnClick(); });
}

void TOptions_Form::reject()
{
    // The dialog has no cancel button: Escape does nothing.
}

} // namespace kelto
