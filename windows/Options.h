#pragma once

// The Options dialog: interests, distribution site and picture request on six
// pages. Every control writes its option slot at once; OK commits them.

#include "window_kit.h"

#include "sheet.h"

#include <commctrl.h>

#include <array>

namespace kelto::win {

class TOptions_Form : public Form {
public:
    TOptions_Form(Application &application, HWND owner);
    ~TOptions_Form() override;

    HWND Notebook = nullptr;
    HWND ButtonPanel = nullptr;
    HWND OKBtn = nullptr;
    HWND TabSet = nullptr;
    // The notebook's pages, "Art" first.
    std::array<HWND, 6> Pages{};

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

    // The control that writes slot i (1 to 24).
    HWND SlotControl(int slot) const { return slotControls_[static_cast<std::size_t>(slot - 1)]; }

    // Shown, with the keyboard on OK, at every opening.
    void Open();

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) override;
    void OnDpiChanged() override;
    HWND FirstFocus() const override { return OKBtn; }

private:
    void WriteCheckBoxSlot(int slot);
    void WriteEditSlot(int slot);
    void WriteMemoSlot(int slot);
    void ShowPage(int page);

    Application &application_;
    std::array<HWND, OptionSlotCount> slotControls_{};
    HIMAGELIST glyph_ = nullptr;
};

} // namespace kelto::win
