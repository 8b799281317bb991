#pragma once

// The splash window: the program's main window, a picture to click.

#include "window_kit.h"

namespace kelto::win {

class TApp_Form : public Form {
public:
    explicit TApp_Form(HWND owner);
    ~TApp_Form() override;

    HWND Image1 = nullptr;

    void Image1Click();

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) override;
    void OnDpiChanged() override;
    HWND FirstFocus() const override { return Handle(); }

private:
    HBITMAP picture_ = nullptr;
    bool spacePressed_ = false;
    bool painted_ = false; // the picture has been drawn once
};

} // namespace kelto::win
