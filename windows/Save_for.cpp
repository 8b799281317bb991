#include "Save_for.h"

#include "flow.h"
#include "layouts/Save_for.h"
#include "pictures.h"

namespace kelto::win {

namespace {

namespace layout_ = layout::save_form;

// Enter presses the default button, Escape the cancel button.
int IdOf(layout::ButtonRole role, int index)
{
    switch (role) {
    case layout::ButtonRole::Default:
        return IDOK;
    case layout::ButtonRole::Cancel:
        return IDCANCEL;
    case layout::ButtonRole::Plain:
        break;
    }
    return 100 + index;
}

constexpr int Label1Id = 99;

} // namespace

TSave_Form::TSave_Form(Application &application, Platform &platform, HWND owner)
    : Form(layout_::ClassName, Wide(layout_::Title), layout_::Instance, layout_::Frame, layout_::ClientSize, owner)
    , application_(application)
    , folder_(platform)
{
    Label1 = AddControl(Handle(), L"Static", Wide(layout_::Label1.name), Wide(layout_::Label1.text),
                        SS_LEFT | SS_NOPREFIX, 0, layout_::Label1.place, Label1Id, &layout_::DialogFont);
    std::array<HWND *, 3> buttons{&BitBtn1, &BitBtn2, &BitBtn3};
    for (std::size_t i = 0; i < layout_::Buttons.size(); ++i) {
        const layout_::Button &row = layout_::Buttons[i];
        *buttons[i] = AddControl(Handle(), L"Button", Wide(row.name), Wide(row.text),
                                 WS_TABSTOP | (row.role == layout::ButtonRole::Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                                 0, row.place, IdOf(row.role, static_cast<int>(i)), &layout_::DialogFont);
    }
    defaultButton_ = IDOK;
    MakeGlyphs();
    // The folder is opened now, so that a save later names its file there;
    // a folder that cannot be opened now is tried again at the save, and
    // its error reported then.
    try {
        folder_.Open();
    } catch (const IoError &) {
    }
}

TSave_Form::~TSave_Form()
{
    for (HIMAGELIST glyph : glyphs_)
        if (glyph)
            ImageList_Destroy(glyph);
}

void TSave_Form::MakeGlyphs()
{
    const std::array<HWND, 3> buttons{BitBtn1, BitBtn2, BitBtn3};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        HIMAGELIST old = glyphs_[i];
        glyphs_[i] = MakeGlyph(layout_::Buttons[i].glyph, Dpi());
        SetGlyph(buttons[i], glyphs_[i], -1, Dpi());
        if (old)
            ImageList_Destroy(old);
    }
}

void TSave_Form::OnDpiChanged()
{
    MakeGlyphs();
}

void TSave_Form::Open()
{
    Show();
    SetFocus(BitBtn1);
}

void TSave_Form::BitBtn1Click()
{
    // A failure to write is reported with what failed in the system's words;
    // the dialog stays up so that the user can try again or choose another way.
    try {
        switch (SaveApplication(application_, folder_)) {
        case SaveResult::Incomplete:
            Raise(layout::flow::Event::ApplicationIncomplete);
            return;
        case SaveResult::Saved:
            Raise(layout::flow::Event::ApplicationSaved);
            return;
        }
    } catch (const IoError &error) {
        ReportError(Handle(), error.message(), error.detail());
    }
}

void TSave_Form::BitBtn2Click()
{
    Raise(layout::flow::Event::LeaveWithoutSaving);
}

void TSave_Form::BitBtn3Click()
{
    Raise(layout::flow::Event::ReturnToForm);
}

bool TSave_Form::OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT &)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED)
            return false;
        switch (LOWORD(wParam)) {
        case IDOK:
            BitBtn1Click();
            return true;
        case IDCANCEL: // Escape, as "&Dont Save"
            BitBtn2Click();
            return true;
        default:
            if (reinterpret_cast<HWND>(GetDlgItem(Handle(), LOWORD(wParam))) == BitBtn3) {
                BitBtn3Click();
                return true;
            }
            return false;
        }
    case WM_CLOSE:
        // The window system's close leaves without saving, as Escape does.
        BitBtn2Click();
        return true;
    default:
        return false;
    }
}

} // namespace kelto::win
