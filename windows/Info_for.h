#pragma once

// The fill-in notice, shown instead of saving while a field is empty. It has
// a caption bar but no system menu and no caption-bar buttons.

#include "window_kit.h"

namespace kelto::win {

class TInfo_Form : public Form {
public:
    explicit TInfo_Form(HWND owner);

    HWND Label1 = nullptr;
    HWND Button1 = nullptr; // "OK", the default button

    void Button1Click();

    // Shown, with the keyboard on OK.
    void Open();

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) override;
    HWND FirstFocus() const override { return Button1; }
};

} // namespace kelto::win
