#pragma once

#include "field_memo.h"

#include <QRect>
#include <QColor>
#include <QWidget>

#include <array>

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

// The form's fixed numbers, walked by its constructor.
namespace main_form {

inline constexpr QSize ClientSize{524, 420};

// "Close Mivrel" takes no focus; this key does what a click on it does.
inline constexpr QKeyCombination CloseKey = Qt::CTRL | Qt::Key_Q;

inline constexpr QRgb Aqua = 0x00ffff;
inline constexpr QRgb Yellow = 0xffff00;
inline constexpr QRgb White = 0xffffff;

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

inline constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;
inline constexpr Qt::Alignment Centre = Qt::AlignHCenter | Qt::AlignVCenter;

inline constexpr std::array<Label, 11> Labels{{
    {"Image1", "", {9, 10, 505, 401}, Centre, 0, &TMain_Form::Image1,
     "Background picture: dark blue fading to purple"},
    {"Label1", "Two Letter Abv: ", {138, 32, 103, 16}, Right, Aqua, &TMain_Form::Label1, nullptr},
    {"Label6", "Handle: ", {187, 56, 54, 16}, Right, Aqua, &TMain_Form::Label6, nullptr},
    {"Label2", "Name: ", {195, 80, 46, 16}, Right, Aqua, &TMain_Form::Label2, nullptr},
    {"Label3", "Address: ", {180, 104, 61, 16}, Right, Aqua, &TMain_Form::Label3, nullptr},
    {"Label4", "City/State/Zip: ", {146, 128, 95, 16}, Right, Aqua, &TMain_Form::Label4, nullptr},
    {"Label5", "Phone  (Voice/Data): ", {107, 152, 134, 16}, Right, Aqua, &TMain_Form::Label5, nullptr},
    {"Label9", "I-Net Address: ", {146, 176, 95, 16}, Right, Aqua, &TMain_Form::Label9, nullptr},
    {"Label8", "Why r u special: ", {131, 200, 110, 16}, Right, Aqua, &TMain_Form::Label8, nullptr},
    {"Label7", "<- please fill out all fields ->", {172, 296, 180, 16}, Centre, Yellow, &TMain_Form::Label7, nullptr},
    {"Cancle", "Close Mivrel", {217, 392, 89, 16}, Qt::AlignLeft | Qt::AlignVCenter, White, &TMain_Form::Cancle,
     "Opens the Save dialog. Shortcut: Ctrl+Q"},
}};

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

inline constexpr std::array<Edit, 10> Edits{{
    {"Edit0", {240, 32, 33, 24}, 0, 1, 2, true, false, &TMain_Form::Edit0, &TMain_Form::Edit0Change, "Two Letter Abv", &TMain_Form::Label1},
    {"Edit1", {240, 56, 225, 24}, 1, 2, 0, false, false, &TMain_Form::Edit1, &TMain_Form::Edit1Change, "Handle", &TMain_Form::Label6},
    {"Edit2", {240, 80, 225, 24}, 2, 3, 0, false, false, &TMain_Form::Edit2, &TMain_Form::Edit2Change, "Name", &TMain_Form::Label2},
    {"Edit3", {240, 104, 225, 24}, 3, 4, 0, false, false, &TMain_Form::Edit3, &TMain_Form::Edit3Change, "Address", &TMain_Form::Label3},
    {"Edit4", {240, 128, 129, 24}, 4, 5, 0, false, false, &TMain_Form::Edit4, &TMain_Form::Edit4Change, "City", &TMain_Form::Label4},
    {"Edit5", {368, 128, 33, 24}, 5, 6, 2, true, false, &TMain_Form::Edit5, &TMain_Form::Edit5Change, "State", &TMain_Form::Label4},
    {"Edit6", {400, 128, 65, 24}, 6, 7, 5, false, false, &TMain_Form::Edit6, &TMain_Form::Edit6Change, "Zip", &TMain_Form::Label4},
    {"Edit7", {240, 152, 113, 24}, 7, 8, 0, false, false, &TMain_Form::Edit7, &TMain_Form::Edit7Change, "Voice Phone", &TMain_Form::Label5},
    {"Edit8", {352, 152, 113, 24}, 9, 9, 0, false, false, &TMain_Form::Edit8, &TMain_Form::Edit8Change, "Data Phone", &TMain_Form::Label5},
    {"Edit9", {240, 176, 225, 24}, 10, 11, 0, false, true, &TMain_Form::Edit9, &TMain_Form::Edit9Change, "I-Net Address", &TMain_Form::Label9},
}};

// The memo, sheet entry 10.
struct Memo {
    const char *name;
    QRect place;
    int tabOrder;
    int entry;
    const char *accessibleName;
    QLabel *TMain_Form::*label;
};
inline constexpr Memo Memo1{"Memo1", {240, 200, 225, 89}, 11, 10, "Why r u special", &TMain_Form::Label8};

// "&Options": in the tab order, but skipped by tabbing.
struct Button {
    const char *name;
    const char *text;
    QRect place;
    int tabOrder;
};
inline constexpr Button Button1{"Button1", "&Options", {217, 328, 89, 33}, 8};

} // namespace main_form
} // namespace kelto
