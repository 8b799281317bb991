#include "Options.h"

#include "field_text.h"
#include "flow.h"
#include "layouts/Options.h"
#include "pictures.h"

#include <commctrl.h>

#include <string_view>

namespace kelto::win {

namespace {

namespace layout_ = layout::options_form;
using Form_ = TOptions_Form;

constexpr int SlotId = 100; // + the slot
constexpr int OKBtnId = 200; // not IDOK: the dialog has no default button
constexpr int TabSetId = 201;
constexpr int LabelId = 300;

struct Handler {
    const char *name;
    void (Form_::*handler)(int slot);
};
constexpr std::array<Handler, 24> Handlers{{
    {"CheckBox1", &Form_::CheckBox1Click},   {"CheckBox2", &Form_::CheckBox2Click},
    {"CheckBox3", &Form_::CheckBox3Click},   {"CheckBox4", &Form_::CheckBox4Click},
    {"CheckBox5", &Form_::CheckBox5Click},   {"CheckBox6", &Form_::CheckBox6Click},
    {"CheckBox7", &Form_::CheckBox7Click},   {"CheckBox8", &Form_::CheckBox8Click},
    {"CheckBox9", &Form_::CheckBox9Click},   {"CheckBox10", &Form_::CheckBox10Click},
    {"CheckBox11", &Form_::CheckBox11Click}, {"CheckBox19", &Form_::CheckBox19Click},
    {"CheckBox20", &Form_::CheckBox20Click}, {"CheckBox21", &Form_::CheckBox21Click},
    {"CheckBox22", &Form_::CheckBox22Click}, {"CheckBox23", &Form_::CheckBox23Click},
    {"CheckBox24", &Form_::CheckBox24Click}, {"CheckBox25", &Form_::CheckBox25Click},
    {"Edit6", &Form_::Edit6Change},          {"Edit7", &Form_::Edit7Change},
    {"Edit8", &Form_::Edit8Change},          {"Edit9", &Form_::Edit9Change},
    {"Edit10", &Form_::Edit10Change},        {"Memo1", &Form_::Memo1Change},
}};

// Every control that writes a slot has its handler.
constexpr bool EveryHandler()
{
    for (const Handler &handler : Handlers)
        if (layout_::Named(handler.name).name != std::string_view(handler.name))
            return false;
    return true;
}
static_assert(EveryHandler());

constexpr auto HandlerOf(int slot)
{
    for (const Handler &handler : Handlers)
        if (layout_::Named(handler.name).slot == slot)
            return handler.handler;
    return Handlers[0].handler;
}

layout::Rect InGroupBox(layout::Rect place)
{
    place.left += layout_::GroupBox.left;
    place.top += layout_::GroupBox.top;
    return place;
}

} // namespace

TOptions_Form::TOptions_Form(Application &application, HWND owner)
    : Form(layout_::ClassName, Wide(layout_::Caption), layout_::Instance, layout_::Frame, layout_::ClientSize, owner)
    , application_(application)
{
    // The system menu keeps Move and Close alone: the dialog is not resized.
    if (HMENU menu = GetSystemMenu(Handle(), FALSE)) {
        DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
        DeleteMenu(menu, SC_MINIMIZE, MF_BYCOMMAND);
        DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
        DeleteMenu(menu, SC_RESTORE, MF_BYCOMMAND);
    }
    const layout::Font *font = &layout_::DialogFont;
    Notebook = MakeContainer(*this, Handle(), Wide(layout_::NotebookName), layout_::Notebook);
    for (std::size_t page = 0; page < layout_::Pages.size(); ++page) {
        Pages[page] = MakeContainer(*this, Notebook, Wide(layout_::Pages[page]),
                                    {0, 0, layout_::Notebook.width, layout_::Notebook.height});
        AddControl(Pages[page], L"Button", Wide(layout_::Pages[page]) + L"GroupBox", Wide(layout_::Pages[page]),
                   BS_GROUPBOX | WS_CLIPSIBLINGS, 0, layout_::GroupBox, -1, font);
    }
    int labels = 0;
    for (const layout_::Control &row : layout_::Controls) {
        HWND page = Pages[static_cast<std::size_t>(row.page)];
        layout::Rect place = InGroupBox(row.place);
        HWND control = nullptr;
        const int id = SlotId + row.slot;
        switch (row.kind) {
        case layout_::Kind::Label:
        case layout_::Kind::RightLabel: {
            const std::wstring text = Wide(row.text);
            if (place.width == 0) {
                const SIZE size = TextExtent(Handle(), Font(*font), text);
                place.width = MulDiv(size.cx, 96, static_cast<int>(Dpi())) + 1;
                place.height = MulDiv(size.cy, 96, static_cast<int>(Dpi()));
            }
            AddControl(page, L"Static", Wide(row.name), text,
                       (row.kind == layout_::Kind::RightLabel ? SS_RIGHT : SS_LEFT) | SS_NOPREFIX, 0, place,
                       LabelId + labels++, font);
            break;
        }
        case layout_::Kind::CheckBox:
            control = AddControl(page, L"Button", Wide(row.name), Wide(OptionCaption(row.slot)),
                                 BS_AUTOCHECKBOX | WS_TABSTOP, 0, place, id, font);
            break;
        case layout_::Kind::Edit:
            control = AddControl(page, L"Edit", Wide(row.name), L"", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE,
                                 place, id, font);
            break;
        case layout_::Kind::Memo:
            control = AddControl(page, L"Edit", Wide(row.name), L"",
                                 ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_TABSTOP, WS_EX_CLIENTEDGE, place,
                                 id, font);
            break;
        }
        if (control)
            slotControls_[static_cast<std::size_t>(row.slot - 1)] = control;
    }

    ButtonPanel = MakeContainer(*this, Handle(), Wide(layout_::ButtonPanelName), layout_::ButtonPanel);
    OKBtn = AddControl(ButtonPanel, L"Button", Wide(layout_::OKBtnName), Wide(layout_::OKBtnText),
                       BS_PUSHBUTTON | WS_TABSTOP, 0, layout_::OKBtn, OKBtnId, font);
    glyph_ = MakeGlyph(layout::Glyph::Ok, Dpi());
    SetGlyph(OKBtn, glyph_, layout_::OKGlyphMargin, Dpi());

    TabSet = AddControl(Handle(), WC_TABCONTROLW, Wide(layout_::TabSetName), L"",
                        TCS_BOTTOM | TCS_TABS | WS_TABSTOP | WS_CLIPSIBLINGS, 0, layout_::TabSet, TabSetId,
                        &layout_::TabFont);
    FormCreate();
}

TOptions_Form::~TOptions_Form()
{
    if (glyph_)
        ImageList_Destroy(glyph_);
}

void TOptions_Form::OnDpiChanged()
{
    HIMAGELIST old = glyph_;
    glyph_ = MakeGlyph(layout::Glyph::Ok, Dpi());
    SetGlyph(OKBtn, glyph_, layout_::OKGlyphMargin, Dpi());
    if (old)
        ImageList_Destroy(old);
}

void TOptions_Form::FormCreate()
{
    // The tab strip takes the notebook's page names as its tabs and selects
    // the first, which shows page "Art".
    for (std::size_t page = 0; page < layout_::Pages.size(); ++page) {
        std::wstring name = Wide(layout_::Pages[page]);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = name.data();
        SendMessageW(TabSet, TCM_INSERTITEMW, page, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageW(TabSet, TCM_SETCURSEL, 0, 0);
    TabSetClick();
}

void TOptions_Form::ShowPage(int page)
{
    for (std::size_t i = 0; i < Pages.size(); ++i)
        ShowWindow(Pages[i], static_cast<int>(i) == page ? SW_SHOW : SW_HIDE);
}

void TOptions_Form::TabSetClick()
{
    const auto page = static_cast<int>(SendMessageW(TabSet, TCM_GETCURSEL, 0, 0));
    if (page >= 0)
        ShowPage(page);
}

void TOptions_Form::Open()
{
    Show();
    // Every opening starts on OK, whichever control had the keyboard last.
    SetFocus(OKBtn);
}

void TOptions_Form::OKBtnClick()
{
    application_.CommitOptions();
    Raise(layout::flow::Event::OptionsConfirmed);
}

void TOptions_Form::WriteCheckBoxSlot(int slot)
{
    const bool ticked = SendMessageW(SlotControl(slot), BM_GETCHECK, 0, 0) == BST_CHECKED;
    application_.SetOptionSlot(slot, OptionCaption(slot), ticked ? CheckedMark : std::string_view());
}

void TOptions_Form::WriteEditSlot(int slot)
{
    application_.SetOptionSlot(slot, OptionCaption(slot), StoredEditText(SlotControl(slot)));
}

void TOptions_Form::WriteMemoSlot(int slot)
{
    application_.SetOptionSlot(slot, OptionCaption(slot), StoredMemoText(SlotControl(slot)));
}

// Each control's handler, called with the slot its row gives.
void TOptions_Form::CheckBox1Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox2Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox3Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox4Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox5Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox6Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox7Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox8Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox9Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox10Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox11Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox19Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox20Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox21Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox22Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox23Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox24Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::CheckBox25Click(int slot) { WriteCheckBoxSlot(slot); }
void TOptions_Form::Edit6Change(int slot) { WriteEditSlot(slot); }
void TOptions_Form::Edit7Change(int slot) { WriteEditSlot(slot); }
void TOptions_Form::Edit8Change(int slot) { WriteEditSlot(slot); }
void TOptions_Form::Edit9Change(int slot) { WriteEditSlot(slot); }
void TOptions_Form::Edit10Change(int slot) { WriteEditSlot(slot); }
void TOptions_Form::Memo1Change(int slot) { WriteMemoSlot(slot); }

bool TOptions_Form::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result)
{
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        const int slot = id - SlotId;
        if (slot >= 1 && slot <= OptionSlotCount) {
            const bool box = slot <= CheckBoxSlotCount;
            if ((box && code == BN_CLICKED) || (!box && code == EN_CHANGE))
                (this->*HandlerOf(slot))(slot);
            return true;
        }
        if (id == OKBtnId && code == BN_CLICKED) {
            OKBtnClick();
            return true;
        }
        // No default and no cancel button: Enter off a button and Escape do nothing.
        return id == IDOK || id == IDCANCEL;
    }
    case WM_NOTIFY: {
        const auto *header = reinterpret_cast<const NMHDR *>(lParam);
        if (header->hwndFrom == TabSet && header->code == TCN_SELCHANGE) {
            TabSetClick();
            result = 0;
            return true;
        }
        return false;
    }
    case WM_CLOSE:
        // The caption bar's close acts as OK: the boxes keep their ticks, so
        // a close that did not commit would show choices the file then lacks.
        OKBtnClick();
        return true;
    default:
        return false;
    }
}

} // namespace kelto::win
