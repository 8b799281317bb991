#pragma once

#include "sheet.h"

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

// What a control on one of the Options dialog's pages is.
enum class OptionControlKind {
    Label,      // a caption, left-aligned, as wide as its text
    RightLabel, // a caption, right-aligned in its place
    CheckBox,
    Edit,       // a single-line edit
    Memo,       // a text of several lines, wrapped at its width
};

// One control on a page of the Options dialog, with everything fixed about it.
struct OptionControl {
    const char *name;       // the object name, "CheckBox4"
    int page;               // index into OptionPages
    OptionControlKind kind;
    const char *text;       // the caption shown; empty for edits and the memo
    QRect place;            // inside the page's group box; a label's size 0 x 0 means "its text's size"
    int slot;               // the option slot it writes, 1 to 24; 0 for labels
    void (TOptions_Form::*handler)(); // the event handler it calls; null for labels
    const char *accessibleName; // edits and the memo: the label beside them; null: the caption names it
};

// The pages of the Options dialog, in order. Each page's name is also its tab
// and the caption of its group box.
inline constexpr std::array<const char *, 6> OptionPages = {"Art", "Music", "Lit", "Coding", "Distro", "Request"};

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

    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void CheckBox4Click();
    void CheckBox5Click();
    void CheckBox6Click();
    void CheckBox7Click();
    void CheckBox8Click();
    void CheckBox9Click();
    void CheckBox10Click();
    void CheckBox11Click();
    void CheckBox19Click();
    void CheckBox20Click();
    void CheckBox21Click();
    void CheckBox22Click();
    void CheckBox23Click();
    void CheckBox24Click();
    void CheckBox25Click();
    void Edit6Change();
    void Edit7Change();
    void Edit8Change();
    void Edit9Change();
    void Edit10Change();
    void Memo1Change();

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
