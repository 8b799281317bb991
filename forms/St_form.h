#pragma once

#include "field_memo.h"

#include <QRect>
#include <QColor>
#include <QWidget>

#include "layouts/St_form.h"

#include <array>
#include <string_view>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelto {

class Application;

// The applicant form: eleven fields over a picture; every change of a field
// goes straight into the application sheet.
class TMain_Form : public QWidget {
    Q_OBJECT
public:
    explicit TMain_Form(Application &application, QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label9 = nullptr;
    QLineEdit *Edit0 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QLineEdit *Edit5 = nullptr;
    QLineEdit *Edit6 = nullptr;
    QLineEdit *Edit7 = nullptr;
    QLineEdit *Edit8 = nullptr;
    QLineEdit *Edit9 = nullptr;
    FieldMemo *Memo1 = nullptr;
    QPushButton *Button1 = nullptr;
    QLabel *Cancle = nullptr;

    void Edit0Change(int entry);
    void Edit1Change(int entry);
    void Edit2Change(int entry);
    void Edit3Change(int entry);
    void Edit4Change(int entry);
    void Edit5Change(int entry);
    void Edit6Change(int entry);
    void Edit7Change(int entry);
    void Edit8Change(int entry);
    void Edit9Change(int entry);
    void Memo1Change();
    void Button1Click();
    void CancleClick();

    // The name of the first field, in tab order, whose sheet entry is
    // empty ("Handle"); empty when every field is filled.
    QString FirstEmptyField() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void StoreEdit(const QLineEdit &edit, int entry);

    Application &application_;
};

// The form's numbers, as layouts/St_form.h states them, in Qt's terms:
// walked by its constructor.
namespace main_form {

namespace layout_ = layout::main_form;

constexpr QRect Place(layout::Rect r) { return {r.left, r.top, r.width, r.height}; }

inline constexpr QSize ClientSize{layout_::ClientSize.width, layout_::ClientSize.height};

// "Close Mivrel" takes no focus; this key does what a click on it does.
inline constexpr QKeyCombination CloseKey = Qt::CTRL | Qt::Key(layout_::CloseKeyLetter);

inline constexpr QRgb Aqua = layout::Aqua.value();
inline constexpr QRgb Yellow = layout::Yellow.value();
inline constexpr QRgb White = layout::White.value();

// The pictures and labels, transparent over the picture, in their colours.
struct Label {
    const char *name;
    const char *text;      // empty for the picture
    QRect place;
    Qt::Alignment alignment;
    QRgb colour;
    QLabel *TMain_Form::*control;
    const char *description; // what assistive technology tells of it beyond its text; null: nothing
};

constexpr Qt::Alignment AlignmentOf(layout::Align align)
{
    switch (align) {
    case layout::Align::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case layout::Align::Centre:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case layout::Align::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// The form's member of each label, in the layout's order.
inline constexpr std::array<QLabel *TMain_Form::*, layout_::Labels.size()> LabelMembers{
    &TMain_Form::Image1, &TMain_Form::Label1, &TMain_Form::Label6, &TMain_Form::Label2,
    &TMain_Form::Label3, &TMain_Form::Label4, &TMain_Form::Label5, &TMain_Form::Label9,
    &TMain_Form::Label8, &TMain_Form::Label7, &TMain_Form::Cancle};

// The index in the layout of the label of that name; past the end for none.
constexpr std::size_t LabelIndex(std::string_view name)
{
    std::size_t i = 0;
    while (i < layout_::Labels.size() && layout_::Labels[i].name != name)
        ++i;
    return i;
}

// The member of the label of that name.
constexpr QLabel *TMain_Form::*LabelNamed(std::string_view name)
{
    return LabelIndex(name) < LabelMembers.size() ? LabelMembers[LabelIndex(name)] : nullptr;
}

constexpr std::array<Label, layout_::Labels.size()> MakeLabels()
{
    std::array<Label, layout_::Labels.size()> labels{};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const layout_::Label &row = layout_::Labels[i];
        labels[i] = {row.name, row.text, Place(row.place), AlignmentOf(row.align), row.colour.value(), LabelMembers[i],
                     row.description};
    }
    return labels;
}
inline constexpr std::array<Label, layout_::Labels.size()> Labels = MakeLabels();

// The single-line fields: each change of one sets its sheet entry.
struct Edit {
    const char *name;
    QRect place;
    int tabOrder;
    int entry;
    int maxLength;          // 0: no limit of its own
    bool upperCase;
    bool selectsOnEntry;    // selects its whole text when reached by keyboard
    QLineEdit *TMain_Form::*control;
    void (TMain_Form::*change)(int entry); // called with the row's entry
    const char *accessibleName; // the label beside it, as assistive technology names the field
    QLabel *TMain_Form::*label; // that label, tied to the field for assistive technology
};

// The form's member and handler of each field, in the layout's order.
struct EditMembers {
    QLineEdit *TMain_Form::*control;
    void (TMain_Form::*change)(int entry);
};
inline constexpr std::array<EditMembers, layout_::Edits.size()> EditMembersOf{{
    {&TMain_Form::Edit0, &TMain_Form::Edit0Change}, {&TMain_Form::Edit1, &TMain_Form::Edit1Change},
    {&TMain_Form::Edit2, &TMain_Form::Edit2Change}, {&TMain_Form::Edit3, &TMain_Form::Edit3Change},
    {&TMain_Form::Edit4, &TMain_Form::Edit4Change}, {&TMain_Form::Edit5, &TMain_Form::Edit5Change},
    {&TMain_Form::Edit6, &TMain_Form::Edit6Change}, {&TMain_Form::Edit7, &TMain_Form::Edit7Change},
    {&TMain_Form::Edit8, &TMain_Form::Edit8Change}, {&TMain_Form::Edit9, &TMain_Form::Edit9Change},
}};

constexpr std::array<Edit, layout_::Edits.size()> MakeEdits()
{
    std::array<Edit, layout_::Edits.size()> edits{};
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const layout_::Edit &row = layout_::Edits[i];
        edits[i] = {row.name,          Place(row.place),          row.tabOrder, row.entry,
                    row.maxLength,     row.upperCase,             row.selectsOnEntry,
                    EditMembersOf[i].control, EditMembersOf[i].change, row.accessibleName,
                    LabelNamed(row.label)};
    }
    return edits;
}
inline constexpr std::array<Edit, layout_::Edits.size()> Edits = MakeEdits();

// The members stand in the layout's order, and every field has its label.
constexpr bool MembersInOrder()
{
    constexpr std::string_view labels[] = {"Image1", "Label1", "Label6", "Label2", "Label3", "Label4",
                                           "Label5", "Label9", "Label8", "Label7", "Cancle"};
    for (std::size_t i = 0; i < layout_::Labels.size(); ++i)
        if (layout_::Labels[i].name != labels[i])
            return false;
    constexpr std::string_view edits[] = {"Edit0", "Edit1", "Edit2", "Edit3", "Edit4",
                                          "Edit5", "Edit6", "Edit7", "Edit8", "Edit9"};
    for (std::size_t i = 0; i < layout_::Edits.size(); ++i)
        if (layout_::Edits[i].name != edits[i] || LabelIndex(layout_::Edits[i].label) == layout_::Labels.size())
            return false;
    return LabelIndex(layout_::Memo1.label) < layout_::Labels.size();
}
static_assert(MembersInOrder());

// The memo, sheet entry 10.
struct Memo {
    const char *name;
    QRect place;
    int tabOrder;
    int entry;
    const char *accessibleName;
    QLabel *TMain_Form::*label;
};
inline constexpr Memo Memo1{layout_::Memo1.name,         Place(layout_::Memo1.place), layout_::Memo1.tabOrder,
                            layout_::Memo1.entry,        layout_::Memo1.accessibleName,
                            LabelNamed(layout_::Memo1.label)};

// "&Options": in the tab order, but skipped by tabbing.
struct Button {
    const char *name;
    const char *text;
    QRect place;
    int tabOrder;
};
inline constexpr Button Button1{layout_::Button1.name, layout_::Button1.text, Place(layout_::Button1.place),
                                layout_::Button1.tabOrder};

} // namespace main_form
} // namespace kelto
