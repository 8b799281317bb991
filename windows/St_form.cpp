#include "St_form.h"

#include "field_text.h"
#include "flow.h"
#include "layouts/St_form.h"
#include "pictures.h"
#include "sheet.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace kelto::win {

namespace {

namespace layout_ = layout::main_form;

// The controls' identifiers: the labels, the edits, the memo, the button.
constexpr int LabelId = 100;
constexpr int EditId = 200;
constexpr int MemoId = 300;
constexpr int Button1Id = 301;
constexpr int CancleId = LabelId + static_cast<int>(layout_::CancleLabel);

COLORREF Colour(layout::Rgb rgb)
{
    return RGB(rgb.red, rgb.green, rgb.blue);
}

struct EditControl {
    const char *name;
    HWND TMain_Form::*control;
    void (TMain_Form::*change)(int entry);
};
constexpr std::array<EditControl, 10> EditControls{{
    {"Edit0", &TMain_Form::Edit0, &TMain_Form::Edit0Change},
    {"Edit1", &TMain_Form::Edit1, &TMain_Form::Edit1Change},
    {"Edit2", &TMain_Form::Edit2, &TMain_Form::Edit2Change},
    {"Edit3", &TMain_Form::Edit3, &TMain_Form::Edit3Change},
    {"Edit4", &TMain_Form::Edit4, &TMain_Form::Edit4Change},
    {"Edit5", &TMain_Form::Edit5, &TMain_Form::Edit5Change},
    {"Edit6", &TMain_Form::Edit6, &TMain_Form::Edit6Change},
    {"Edit7", &TMain_Form::Edit7, &TMain_Form::Edit7Change},
    {"Edit8", &TMain_Form::Edit8, &TMain_Form::Edit8Change},
    {"Edit9", &TMain_Form::Edit9, &TMain_Form::Edit9Change},
}};

struct LabelControl {
    const char *name;
    HWND TMain_Form::*control;
};
constexpr std::array<LabelControl, 11> LabelControls{{
    {"Image1", &TMain_Form::Image1}, {"Label1", &TMain_Form::Label1}, {"Label6", &TMain_Form::Label6},
    {"Label2", &TMain_Form::Label2}, {"Label3", &TMain_Form::Label3}, {"Label4", &TMain_Form::Label4},
    {"Label5", &TMain_Form::Label5}, {"Label9", &TMain_Form::Label9}, {"Label8", &TMain_Form::Label8},
    {"Label7", &TMain_Form::Label7}, {"Cancle", &TMain_Form::Cancle},
}};

// The member of each row stands in the layout's order.
constexpr bool SameOrder()
{
    for (std::size_t i = 0; i < EditControls.size(); ++i)
        if (std::string_view(EditControls[i].name) != layout_::Edits[i].name)
            return false;
    for (std::size_t i = 0; i < LabelControls.size(); ++i)
        if (std::string_view(LabelControls[i].name) != layout_::Labels[i].name)
            return false;
    return true;
}
static_assert(SameOrder());

// The edits keep the caret where it is when reached by Tab, instead of
// selecting their text, unless the layout says otherwise.
LRESULT CALLBACK KeepCaret(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
    if (message == WM_GETDLGCODE)
        result &= ~DLGC_HASSETSEL;
    return result;
}

UINT TextAlignment(layout::Align align)
{
    switch (align) {
    case layout::Align::Right:
        return DT_RIGHT;
    case layout::Align::Centre:
        return DT_CENTER;
    case layout::Align::Left:
        break;
    }
    return DT_LEFT;
}

} // namespace

TMain_Form::TMain_Form(Application &application, HWND owner)
    : Form(layout_::ClassName, Wide(layout::flow::ProgramTitle), layout_::Instance, layout_::Frame,
           layout_::ClientSize, owner)
    , application_(application)
{
    fieldBrush_ = CreateSolidBrush(Colour(layout_::FieldBackground));
    ComposePicture();

    // Each field comes right after its label: the label is above it in the
    // z-order, so that screen readers name the field by it, and the fields
    // stand in tab order, which Tab follows. The picture lies lowest.
    std::vector<bool> labelMade(layout_::Labels.size(), false);
    auto makeLabel = [&](std::string_view name) {
        for (std::size_t i = 1; i < layout_::Labels.size(); ++i) {
            const layout_::Label &row = layout_::Labels[i];
            if (labelMade[i] || row.name != name)
                continue;
            labelMade[i] = true;
            const bool clickable = i == layout_::CancleLabel;
            // Drawn by the form: the picture behind the text, on one line.
            this->*LabelControls[i].control =
                AddControl(Handle(), L"Static", Wide(row.name), Wide(row.text),
                           SS_OWNERDRAW | WS_CLIPSIBLINGS | (clickable ? SS_NOTIFY : 0), 0, row.place,
                           LabelId + static_cast<int>(i), &layout_::FormFont);
        }
    };
    struct Field {
        int tabOrder;
        int index; // into the edits; -1 the memo, -2 the button
    };
    std::vector<Field> fields;
    for (std::size_t i = 0; i < layout_::Edits.size(); ++i)
        fields.push_back({layout_::Edits[i].tabOrder, static_cast<int>(i)});
    fields.push_back({layout_::Memo1.tabOrder, -1});
    fields.push_back({layout_::Button1.tabOrder, -2});
    std::sort(fields.begin(), fields.end(), [](const Field &a, const Field &b) { return a.tabOrder < b.tabOrder; });

    for (const Field &field : fields) {
        if (field.index >= 0) {
            const layout_::Edit &row = layout_::Edits[static_cast<std::size_t>(field.index)];
            makeLabel(row.label);
            HWND edit = AddControl(Handle(), L"Edit", Wide(row.name), L"",
                                   WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | WS_CLIPSIBLINGS
                                       | (row.upperCase ? ES_UPPERCASE : 0),
                                   0, row.place, EditId + field.index, &layout_::FormFont);
            if (row.maxLength > 0)
                SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(row.maxLength), 0);
            if (!row.selectsOnEntry)
                SetWindowSubclass(edit, KeepCaret, 1, 0);
            this->*EditControls[static_cast<std::size_t>(field.index)].control = edit;
        } else if (field.index == -1) {
            makeLabel(layout_::Memo1.label);
            Memo1 = AddControl(Handle(), L"Edit", Wide(layout_::Memo1.name), L"",
                               WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_CLIPSIBLINGS,
                               0, layout_::Memo1.place, MemoId, &layout_::FormFont);
            SetWindowSubclass(Memo1, KeepCaret, 1, 0);
        } else {
            // In the tab order, but passed by Tab: no tab stop.
            Button1 = AddControl(Handle(), L"Button", Wide(layout_::Button1.name), Wide(layout_::Button1.text),
                                 BS_PUSHBUTTON | WS_CLIPSIBLINGS | (layout_::Button1.tabStop ? WS_TABSTOP : 0), 0,
                                 layout_::Button1.place, Button1Id, &layout_::FormFont);
        }
    }
    for (std::size_t i = 1; i < layout_::Labels.size(); ++i)
        makeLabel(layout_::Labels[i].name);
    Image1 = AddControl(Handle(), L"Static", Wide(layout_::Labels[0].name), L"", SS_OWNERDRAW | WS_CLIPSIBLINGS, 0,
                        layout_::Labels[0].place, LabelId);
}

TMain_Form::~TMain_Form()
{
    DeleteObject(picture_);
    DeleteObject(fieldBrush_);
}

void TMain_Form::ComposePicture()
{
    DeleteObject(picture_);
    picture_ = ComposeClient(L"BACKGROUND", layout_::ClientSize, layout_::Labels[0].place, Dpi());
}

void TMain_Form::OnDpiChanged()
{
    ComposePicture();
}

void TMain_Form::StoreEdit(HWND edit, int entry)
{
    application_.SetApplicantField(entry, StoredEditText(edit));
}

// Each field's handler, called with the entry its row gives.
void TMain_Form::Edit0Change(int entry) { StoreEdit(Edit0, entry); }
void TMain_Form::Edit1Change(int entry) { StoreEdit(Edit1, entry); }
void TMain_Form::Edit2Change(int entry) { StoreEdit(Edit2, entry); }
void TMain_Form::Edit3Change(int entry) { StoreEdit(Edit3, entry); }
void TMain_Form::Edit4Change(int entry) { StoreEdit(Edit4, entry); }
void TMain_Form::Edit5Change(int entry) { StoreEdit(Edit5, entry); }
void TMain_Form::Edit6Change(int entry) { StoreEdit(Edit6, entry); }
void TMain_Form::Edit7Change(int entry) { StoreEdit(Edit7, entry); }
void TMain_Form::Edit8Change(int entry) { StoreEdit(Edit8, entry); }
void TMain_Form::Edit9Change(int entry) { StoreEdit(Edit9, entry); }

void TMain_Form::Memo1Change()
{
    application_.SetApplicantField(layout_::Memo1.entry, StoredMemoText(Memo1));
}

void TMain_Form::Button1Click()
{
    Raise(layout::flow::Event::OptionsRequested);
}

void TMain_Form::CancleClick()
{
    Raise(layout::flow::Event::CloseRequested);
}

bool TMain_Form::CloseKey(const MSG &message)
{
    if (message.message != WM_KEYDOWN || message.wParam != static_cast<WPARAM>(layout_::CloseKeyLetter))
        return false;
    if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0 || GetKeyState(VK_SHIFT) < 0)
        return false;
    if (!IsWindowEnabled(Handle()) || !Visible() || GetAncestor(message.hwnd, GA_ROOT) != Handle())
        return false;
    if (message.lParam & (1 << 30)) // held down: once only
        return true;
    CancleClick();
    return true;
}

bool TMain_Form::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result)
{
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (id >= EditId && id < EditId + static_cast<int>(layout_::Edits.size()) && code == EN_CHANGE) {
            const auto i = static_cast<std::size_t>(id - EditId);
            (this->*EditControls[i].change)(layout_::Edits[i].entry);
            return true;
        }
        if (id == MemoId && code == EN_CHANGE) {
            Memo1Change();
            return true;
        }
        if (id == Button1Id && code == BN_CLICKED) {
            Button1Click();
            return true;
        }
        if (id == CancleId && code == STN_CLICKED) {
            CancleClick();
            return true;
        }
        // Enter and Escape in a field press nothing: the form has no
        // default and no cancel button.
        return id == IDOK || id == IDCANCEL;
    }
    case WM_CTLCOLOREDIT: {
        // Blue fields, white text.
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, Colour(layout_::FieldText));
        SetBkColor(dc, Colour(layout_::FieldBackground));
        result = reinterpret_cast<LRESULT>(fieldBrush_);
        return true;
    }
    case WM_DRAWITEM: {
        // The picture, and the labels transparent over it: the piece of the
        // picture behind each, and its text on one line in its role's colour.
        const auto *item = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
        const auto i = static_cast<std::size_t>(static_cast<int>(item->CtlID) - LabelId);
        if (i >= layout_::Labels.size())
            return false;
        POINT origin{0, 0};
        MapWindowPoints(item->hwndItem, Handle(), &origin, 1);
        const RECT r = item->rcItem;
        HDC from = CreateCompatibleDC(item->hDC);
        HGDIOBJ old = SelectObject(from, picture_);
        BitBlt(item->hDC, 0, 0, r.right - r.left, r.bottom - r.top, from, origin.x, origin.y, SRCCOPY);
        SelectObject(from, old);
        DeleteDC(from);
        if (i > 0) {
            const std::wstring text = Wide(layout_::Labels[i].text);
            RECT room = r;
            HGDIOBJ oldFont = SelectObject(item->hDC, Font(layout_::FormFont));
            SetBkMode(item->hDC, TRANSPARENT);
            SetTextColor(item->hDC, Colour(layout_::Labels[i].colour));
            DrawTextW(item->hDC, text.c_str(), static_cast<int>(text.size()), &room,
                      TextAlignment(layout_::Labels[i].align) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            SelectObject(item->hDC, oldFont);
        }
        result = TRUE;
        return true;
    }
    case WM_CLOSE:
        // The window system's close (Alt+F4, the task list) asks first, as
        // "Close Mivrel" does; while a dialog is up it does nothing.
        if (IsWindowEnabled(Handle()))
            CancleClick();
        return true;
    default:
        return false;
    }
}

} // namespace kelto::win
