#pragma once

// The Save dialog: save the application and quit, quit without saving, or go
// back to the applicant form. It has no border and no caption bar.

#include "window_kit.h"

#include "application_file.h"

#include <commctrl.h>

#include <array>

namespace kelto::win {

class TSave_Form : public Form {
public:
    TSave_Form(Application &application, Platform &platform, HWND owner);
    ~TSave_Form() override;

    HWND Label1 = nullptr;
    HWND BitBtn1 = nullptr; // "&Save", the default button
    HWND BitBtn2 = nullptr; // "&Dont Save", the cancel button
    HWND BitBtn3 = nullptr; // "&Return to App"

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

    // Shown, with the keyboard on "&Save", at every opening.
    void Open();

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) override;
    void OnDpiChanged() override;
    HWND FirstFocus() const override { return BitBtn1; }

private:
    void MakeGlyphs();

    Application &application_;
    // Opened when the dialog is made, at start-up: every save goes there.
    ProgramFolder folder_;
    std::array<HIMAGELIST, 3> glyphs_{};
};

} // namespace kelto::win
