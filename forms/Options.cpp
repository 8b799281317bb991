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

enum Page { Art, Music, Lit, Coding, Distro, Request };

// A check box of the usual size.
constexpr QRect Box(int left, int top)
{
    return {left, top, 97, 17};
}

// A label as wide and high as its text.
constexpr QRect At(int left, int top)
{
    return {left, top, 0, 0};
}

// Places inside each page's group box. On Distro the edits are listed in the
// order Tab visits them, which is not top to bottom: "bbs theme" (Edit8)
// comes before "years op" (Edit9). A check box's caption is its slot's
// (OptionCaption): one text, shown and written to the file.
constexpr OptionControl Controls[] = {
    {"Label1", Art, Kind::Label, "Text Based", At(48, 24), 0, nullptr, nullptr},
    {"CheckBox1", Art, Kind::CheckBox, nullptr, Box(24, 40), 1, &Form::CheckBox1Click, nullptr},
    {"CheckBox2", Art, Kind::CheckBox, nullptr, Box(24, 56), 2, &Form::CheckBox2Click, nullptr},
    {"Label2", Art, Kind::Label, "Graphic Based", At(48, 80), 0, nullptr, nullptr},
    {"CheckBox3", Art, Kind::CheckBox, nullptr, Box(24, 96), 3, &Form::CheckBox3Click, nullptr},
    {"CheckBox4", Art, Kind::CheckBox, nullptr, {24, 112, 161, 17}, 4, &Form::CheckBox4Click, nullptr},
    {"CheckBox5", Art, Kind::CheckBox, nullptr, Box(24, 128), 5, &Form::CheckBox5Click, nullptr},

    {"CheckBox6", Music, Kind::CheckBox, nullptr, Box(24, 40), 6, &Form::CheckBox6Click, nullptr},
    {"CheckBox7", Music, Kind::CheckBox, nullptr, Box(24, 56), 7, &Form::CheckBox7Click, nullptr},
    {"CheckBox8", Music, Kind::CheckBox, nullptr, Box(24, 72), 8, &Form::CheckBox8Click, nullptr},

    {"CheckBox9", Lit, Kind::CheckBox, nullptr, Box(24, 40), 9, &Form::CheckBox9Click, nullptr},
    {"CheckBox10", Lit, Kind::CheckBox, nullptr, Box(24, 56), 10, &Form::CheckBox10Click, nullptr},

    {"Label3", Coding, Kind::Label, "Type", At(40, 32), 0, nullptr, nullptr},
    {"CheckBox11", Coding, Kind::CheckBox, nullptr, Box(24, 48), 11, &Form::CheckBox11Click, nullptr},
    {"CheckBox19", Coding, Kind::CheckBox, nullptr, Box(24, 64), 12, &Form::CheckBox19Click, nullptr},
    {"CheckBox20", Coding, Kind::CheckBox, nullptr, Box(24, 80), 13, &Form::CheckBox20Click, nullptr},
    {"Label4", Coding, Kind::Label, "Source", At(48, 100), 0, nullptr, nullptr},
    {"CheckBox21", Coding, Kind::CheckBox, nullptr, Box(24, 112), 14, &Form::CheckBox21Click, nullptr},
    {"CheckBox22", Coding, Kind::CheckBox, nullptr, Box(24, 128), 15, &Form::CheckBox22Click, nullptr},
    {"Label5", Coding, Kind::Label, "Platform", At(136, 36), 0, nullptr, nullptr},
    {"CheckBox23", Coding, Kind::CheckBox, nullptr, Box(120, 48), 16, &Form::CheckBox23Click, nullptr},
    {"CheckBox24", Coding, Kind::CheckBox, nullptr, Box(120, 64), 17, &Form::CheckBox24Click, nullptr},
    {"CheckBox25", Coding, Kind::CheckBox, nullptr, Box(120, 80), 18, &Form::CheckBox25Click, nullptr},

    {"Label6", Distro, Kind::RightLabel, "bbs name: ", {34, 28, 63, 13}, 0, nullptr, nullptr},
    {"Edit6", Distro, Kind::Edit, "", {96, 29, 177, 20}, 19, &Form::Edit6Change, "bbs name"},
    {"Label7", Distro, Kind::RightLabel, "bbs number: ", {21, 52, 74, 13}, 0, nullptr, nullptr},
    {"Edit7", Distro, Kind::Edit, "", {96, 53, 177, 20}, 20, &Form::Edit7Change, "bbs number"},
    {"Label9", Distro, Kind::RightLabel, "bbs theme: ", {28, 100, 67, 13}, 0, nullptr, nullptr},
    {"Edit8", Distro, Kind::Edit, "", {96, 101, 177, 44}, 22, &Form::Edit8Change, "bbs theme"},
    {"Label8", Distro, Kind::RightLabel, "years op: ", {38, 76, 57, 13}, 0, nullptr, nullptr},
    {"Edit9", Distro, Kind::Edit, "", {96, 77, 177, 20}, 21, &Form::Edit9Change, "years op"},
    {"Label10", Distro, Kind::RightLabel, "sysop handle: ", {11, 148, 83, 13}, 0, nullptr, nullptr},
    {"Edit10", Distro, Kind::Edit, "", {96, 149, 177, 20}, 23, &Form::Edit10Change, "sysop handle"},

    {"Label11", Request, Kind::Label, "Enter info for requested pic...", At(48, 40), 0, nullptr, nullptr},
    {"Memo1", Request, Kind::Memo, "", {16, 64, 249, 89}, 24, &Form::Memo1Change, "Enter info for requested pic"},
};

// The dialog's three areas, in its client area of 382 x 217.
constexpr QRect NotebookPlace{0, 0, 297, 196};
constexpr QRect ButtonPanelPlace{297, 0, 85, 196};
constexpr QRect TabSetPlace{0, 196, 382, 21};
constexpr QRect GroupBoxPlace{8, 8, 281, 177}; // on each page
constexpr QRect OKBtnPlace{1, 12, 77, 27};     // on the button panel
constexpr int OKGlyphMargin = 2;
constexpr QSize GlyphSize{18, 18};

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
    window::SetUp(this, "Options_Form", QStringLiteral("Options"), {382, 217}, window::DialogFont());
    accessible::InstallInterfaces();
    // The pages come first, so that Tab goes from the OK button to the tabs
    // and on into the page shown.
    Notebook = new QStackedWidget(this);
    Notebook->setObjectName(QStringLiteral("Notebook"));
    Notebook->setGeometry(NotebookPlace);
    std::array<QGroupBox *, OptionPages.size()> groups{};
    for (std::size_t i = 0; i < OptionPages.size(); ++i) {
        auto *page = new QWidget;
        page->setObjectName(QString::fromLatin1(OptionPages[i]));
        groups[i] = new QGroupBox(QString::fromLatin1(OptionPages[i]), page);
        groups[i]->setGeometry(GroupBoxPlace);
        Notebook->addWidget(page);
    }
    for (const OptionControl &row : Controls) {
        QWidget *group = groups[static_cast<std::size_t>(row.page)];
        switch (row.kind) {
        case Kind::Label:
        case Kind::RightLabel:
            AddLabel(row, group);
            break;
        case Kind::CheckBox:
            AddCheckBox(row, group);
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

    OKBtn = new GlyphButton(OkGlyph(), QStringLiteral("OK"), OKGlyphMargin, ButtonPanel);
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
    box->setGeometry(row.place);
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
    slotControls_[static_cast<std::size_t>(row.slot - 1)] = edit;
    connect(edit, &QLineEdit::textChanged, this, [this, &row] { (this->*row.handler)(row.slot); });
}

void TOptions_Form::AddMemo(const OptionControl &row, QWidget *group)
{
    auto *memo = new FieldMemo(group);
    memo->setObjectName(QString::fromLatin1(row.name));
    memo->setGeometry(row.place);
    memo->setAccessibleName(QString::fromLatin1(row.accessibleName));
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
