#pragma once

#include "sheet.h"
#include "layouts/Options.h"

#include <QDialog>
#include <QRect>

#include <array>
#include <span>

class QFrame;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace kelto {

class TOptions_Form;

// What a control on one of the Options dialog's pages is (layouts/Options.h).
using OptionControlKind = layout::options_form::Kind;

// One control on a page of the Options dialog, with everything fixed about it.
struct OptionControl {
    const char *name;       // the object name, "CheckBox4"
    int page;               // index into OptionPages
    OptionControlKind kind;
    const char *text;       // a label's caption; empty for edits and the memo, null for check boxes (their slot's)
    QRect place;            // inside the page's group box; a label's size 0 x 0 means "its text's size"
    int slot;               // the option slot it writes, 1 to 24; 0 for labels
    void (TOptions_Form::*handler)(int slot); // the event handler it calls with its slot; null for labels
    const char *accessibleName; // edits and the memo: the label beside them; null: the caption names it
};

// The pages of the Options dialog, in order. Each page's name is also its tab
// and the caption of its group box.
inline constexpr std::array<const char *, 6> OptionPages = layout::options_form::Pages;

// The controls of all pages, page after page, each page's controls in the
// order the Tab key visits them.
std::span<const OptionControl> OptionControls();

// The Options dialog: interests, distribution site and picture request on six
// pages. Every control writes its option slot at once; OK commits them.
class TOptions_Form : public QDialog {
    Q_OBJECT
public:
    explicit TOptions_Form(Application &application, QWidget *parent = nullptr);

    QStackedWidget *Notebook;
    QFrame *ButtonPanel;
    QPushButton *OKBtn;
    QTabBar *TabSet;

    void FormCreate();
    void TabSetClick();
    void OKBtnClick();

    void CheckBox1Click(int slot);
    void CheckBox2Click(int slot);
    void CheckBox3Click(int slot);
    void CheckBox4Click(int slot);
    void CheckBox5Click(int slot);
    void CheckBox6Click(int slot);
    void CheckBox7Click(int slot);
    void CheckBox8Click(int slot);
    void CheckBox9Click(int slot);
    void CheckBox10Click(int slot);
    void CheckBox11Click(int slot);
    void CheckBox19Click(int slot);
    void CheckBox20Click(int slot);
    void CheckBox21Click(int slot);
    void CheckBox22Click(int slot);
    void CheckBox23Click(int slot);
    void CheckBox24Click(int slot);
    void CheckBox25Click(int slot);
    void Edit6Change(int slot);
    void Edit7Change(int slot);
    void Edit8Change(int slot);
    void Edit9Change(int slot);
    void Edit10Change(int slot);
    void Memo1Change(int slot);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void AddLabel(const OptionControl &row, QWidget *group);
    void AddCheckBox(const OptionControl &row, QWidget *group);
    void AddEdit(const OptionControl &row, QWidget *group);
    void AddMemo(const OptionControl &row, QWidget *group);

    void WriteCheckBoxSlot(int slot);
    void WriteEditSlot(int slot);
    void WriteMemoSlot(int slot);

    Application &application_;
    // The control of each option slot, slot 1 first.
    std::array<QWidget *, OptionSlotCount> slotControls_{};
};

} // namespace kelto
