#include "splash.h"

#include "flow.h"
#include "pictures.h"
#include "layouts/splash.h"

namespace kelto::win {

namespace {

namespace layout_ = layout::app_form;
constexpr int Image1Id = 100;

} // namespace

TApp_Form::TApp_Form(HWND owner)
    : Form(layout_::ClassName, Wide(layout::flow::ProgramTitle), layout_::Instance, layout_::Frame,
           layout_::ClientSize, owner)
{
    // The splash has no controls to go through: its keys are its own.
    dialogKeys_ = false;
    picture_ = ComposeClient(L"SPLASH", layout_::ClientSize, layout_::Picture, Dpi());
    // Only the picture tells of a click; the strip of window around it does not.
    Image1 = AddControl(Handle(), L"Static", Wide(layout_::PictureName), Wide(layout_::PictureAccessibleName),
                        SS_OWNERDRAW | SS_NOTIFY, 0, layout_::Picture, Image1Id);
}

TApp_Form::~TApp_Form()
{
    DeleteObject(picture_);
}

void TApp_Form::OnDpiChanged()
{
    DeleteObject(picture_);
    picture_ = ComposeClient(L"SPLASH", layout_::ClientSize, layout_::Picture, Dpi());
}

void TApp_Form::Image1Click()
{
    Raise(layout::flow::Event::SplashClicked);
}

bool TApp_Form::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result)
{
    switch (message) {
    case WM_DRAWITEM: {
        const auto *item = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
        if (item->hwndItem != Image1)
            return false;
        HDC from = CreateCompatibleDC(item->hDC);
        HGDIOBJ old = SelectObject(from, picture_);
        const RECT place = Scaled(layout_::Picture, Dpi());
        BitBlt(item->hDC, 0, 0, place.right - place.left, place.bottom - place.top, from, place.left, place.top,
               SRCCOPY);
        SelectObject(from, old);
        DeleteDC(from);
        // Once the picture is on the screen, the other windows are made.
        if (!painted_) {
            painted_ = true;
            PostMessageW(Handle(), WM_APP, 0, 0);
        }
        result = TRUE;
        return true;
    }
    case WM_APP:
        Windows::FinishStartUp();
        return true;
    case WM_COMMAND:
        if (LOWORD(wParam) == Image1Id && HIWORD(wParam) == STN_CLICKED) {
            Image1Click();
            return true;
        }
        return false;
    // Return at once and Space once let go begin, as a click on the picture does.
    case WM_KEYDOWN:
        if (wParam == VK_RETURN && !(lParam & (1 << 30))) {
            Image1Click();
            return true;
        }
        if (wParam == VK_SPACE)
            spacePressed_ = true;
        return wParam == VK_SPACE || wParam == VK_RETURN;
    case WM_KEYUP:
        if (wParam == VK_SPACE && spacePressed_) {
            spacePressed_ = false;
            Image1Click();
            return true;
        }
        return false;
    case WM_KILLFOCUS:
        spacePressed_ = false;
        return false;
    case WM_CLOSE:
        // The window system asked the program to close: it ends without saving.
        Raise(layout::flow::Event::LeaveWithoutSaving);
        return true;
    default:
        return false;
    }
}

} // namespace kelto::win
