#pragma once

// The applicant form: eleven fields over a picture; every change of a field
// goes straight into the application sheet.

#include "window_kit.h"

#include <array>

namespace kelto {
class Application;
}

namespace kelto::win {

class TMain_Form : public Form {
public:
    TMain_Form(Application &application, HWND owner);
    ~TMain_Form() override;

    HWND Image1 = nullptr;
    HWND Label1 = nullptr, Label2 = nullptr, Label3 = nullptr, Label4 = nullptr, Label5 = nullptr;
    HWND Label6 = nullptr, Label7 = nullptr, Label8 = nullptr, Label9 = nullptr;
    HWND Edit0 = nullptr, Edit1 = nullptr, Edit2 = nullptr, Edit3 = nullptr, Edit4 = nullptr;
    HWND Edit5 = nullptr, Edit6 = nullptr, Edit7 = nullptr, Edit8 = nullptr, Edit9 = nullptr;
    HWND Memo1 = nullptr;
    HWND Button1 = nullptr;
    HWND Cancle = nullptr;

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

    // Ctrl+Q, as a click on "Close Mivrel", while the form takes input.
    bool CloseKey(const MSG &message);

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) override;
    void OnDpiChanged() override;
    HWND FirstFocus() const override { return Edit0; }

private:
    void StoreEdit(HWND edit, int entry);
    void ComposePicture();

    Application &application_;
    HBITMAP picture_ = nullptr;
    HBRUSH fieldBrush_ = nullptr;
};

} // namespace kelto::win
