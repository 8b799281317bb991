#include "Info_for.h"

#include "flow.h"
#include "layouts/Info_for.h"

namespace kelto::win {

namespace {

namespace layout_ = layout::info_form;
constexpr int Label1Id = 99;

} // namespace

TInfo_Form::TInfo_Form(HWND owner)
    : Form(layout_::ClassName, Wide(layout_::Caption), layout_::Instance, layout_::Frame, layout_::ClientSize, owner)
{
    Label1 = AddControl(Handle(), L"Static", Wide(layout_::Label1.name), Wide(layout_::Label1.text),
                        SS_LEFT | SS_NOPREFIX, 0, layout_::Label1.place, Label1Id, &layout_::DialogFont);
    Button1 = AddControl(Handle(), L"Button", Wide(layout_::Button1.name), Wide(layout_::Button1.text),
                         BS_DEFPUSHBUTTON | WS_TABSTOP, 0, layout_::Button1.place, IDOK, &layout_::DialogFont);
    defaultButton_ = IDOK;
}

void TInfo_Form::Open()
{
    Show();
    SetFocus(Button1);
}

void TInfo_Form::Button1Click()
{
    Raise(layout::flow::Event::NoticeAcknowledged);
}

bool TInfo_Form::OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT &)
{
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) {
            Button1Click();
            return true;
        }
        // Escape does nothing: the notice has no cancel button.
        return LOWORD(wParam) == IDCANCEL;
    case WM_CLOSE:
        // Only the window system closes it so (it offers no close): as OK.
        Button1Click();
        return true;
    default:
        return false;
    }
}

} // namespace kelto::win
