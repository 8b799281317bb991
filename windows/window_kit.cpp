/*
 * Provides the base window of the program and the helpers around it: text conversion, scaled
 * places, fonts, names and error reports. A Form keeps its layout in unscaled units and records
 * each control that AddControl makes, so that a change of resolution can place everything anew
 * from the layout. Messages enter through Procedure, which finds the object in the window's user
 * data, and go on to Handle, where the derived form's OnMessage has the first say. The event loop
 * calls DialogKeys beforehand to let the system's dialog handling take keys such as Tab and Enter.
 */
#include "window_kit.h"

#include "layouts/flow.h"

#include <deque>
#include <exception>

namespace kelto::win {

namespace {

constexpr wchar_t NameProperty[] = L"KeltoName";
constexpr wchar_t ContainerClass[] = L"KeltoPanel";

// The names given to windows, kept for as long as the program runs.
std::deque<std::wstring> &Names()
{
    // A deque leaves its elements in place as it grows. The window properties hold bare pointers
    // into these strings, which a vector could move.
    static std::deque<std::wstring> names;
    return names;
}

struct Style {
    DWORD style;
    DWORD exStyle;
};

// WS_EX_CONTROLPARENT lets Tab go through the controls inside, and WS_CLIPCHILDREN keeps the
// window from painting over them. Only the Dialog border has WS_SYSMENU, and with it a close
// button.
Style StyleOf(layout::Border border)
{
    switch (border) {
    case layout::Border::None:
        return {WS_POPUP | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
    case layout::Border::Dialog:
        return {WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT};
    case layout::Border::DialogNoSystemMenu:
        break;
    }
    return {WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN, WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT};
}

// Controls notify their direct parent, which is the panel for those inside one. Passing these
// messages to the root window lets the form handle them like its own, and the answer must go back,
// since the colour messages return a brush.
LRESULT CALLBACK ContainerProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
        return SendMessageW(GetAncestor(hwnd, GA_ROOT), message, wParam, lParam);
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

HINSTANCE Instance()
{
    return GetModuleHandleW(nullptr);
}

HICON ProgramIcon(bool smallIcon)
{
    // Loaded once and shared by every class: without a small icon of its
    // own, each class registered would make one anew from the resource.
    const int side = GetSystemMetrics(smallIcon ? SM_CXSMICON : SM_CXICON);
    // A shared icon belongs to the system, so nobody here destroys it.
    return static_cast<HICON>(LoadImageW(Instance(), MAKEINTRESOURCEW(1), IMAGE_ICON, side, side, LR_SHARED));
}

std::wstring Wide(std::string_view text)
{
    // Converts from code page 1252 in two calls, the first measuring and the second filling. The
    // length is passed explicitly, so no closing null is counted, and empty text returns early
    // because the function treats a length of zero as an error.
    std::wstring wide;
    if (text.empty())
        return wide;
    const int size = MultiByteToWideChar(1252, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    wide.resize(static_cast<std::size_t>(size));
    MultiByteToWideChar(1252, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::wstring WideFromUtf8(std::string_view text)
{
    std::wstring wide;
    if (text.empty())
        return wide;
    // With no flags set, bytes that are not valid UTF-8 become replacement characters instead of
    // making the call fail, so a damaged message can still be shown.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    wide.resize(static_cast<std::size_t>(size));
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

RECT Scaled(const layout::Rect &place, UINT dpi)
{
    // Scales the four edges rather than the width and height, so two places that share an edge
    // still meet after rounding.
    return {Scale(place.left, dpi), Scale(place.top, dpi), Scale(place.right(), dpi), Scale(place.bottom(), dpi)};
}

// The caller owns the font. Height, width, weight and quality are set after either branch, so the
// system's message font lends its face but not its size or boldness.
HFONT MakeFont(const layout::Font &font, UINT dpi)
{
    LOGFONTW description{};
    if (!font.face) {
        // The system's own font: the one it shows its messages in.
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
            description = metrics.lfMessageFont;
        else
            lstrcpynW(description.lfFaceName, L"MS Shell Dlg 2", LF_FACESIZE);
    } else {
        const std::wstring face = Wide(font.face);
        lstrcpynW(description.lfFaceName, face.c_str(), LF_FACESIZE);
        description.lfCharSet = DEFAULT_CHARSET;
    }
    // A negative height is the height of the characters' cell less its
    // internal leading: the font's pixel height.
    description.lfHeight = -Scale(font.pixelHeight, dpi);
    description.lfWidth = 0;
    description.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    description.lfQuality = DEFAULT_QUALITY;
    return CreateFontIndirectW(&description);
}

void SetName(HWND window, const wchar_t *name)
{
    // The property holds only a pointer, so the name is first put where it stays for the life of
    // the program.
    Names().emplace_back(name);
    SetPropW(window, NameProperty, reinterpret_cast<HANDLE>(const_cast<wchar_t *>(Names().back().c_str())));
}

std::wstring NameOf(HWND window)
{
    const auto *name = reinterpret_cast<const wchar_t *>(GetPropW(window, NameProperty));
    return name ? std::wstring(name) : std::wstring();
}

HWND FindNamed(HWND parent, std::wstring_view name)
{
    struct Search {
        std::wstring_view name;
        HWND found;
    } search{name, nullptr};
    // The enumeration also goes into children of children, so a control inside a panel is found.
    // Returning FALSE stops it at the first match; without a match the result is null.
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) -> BOOL {
            auto &s = *reinterpret_cast<Search *>(data);
            if (NameOf(child) == s.name) {
                s.found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

SIZE TextExtent(HWND window, HFONT font, const std::wstring &text)
{
    SIZE size{};
    HDC dc = GetDC(window);
    // The font has to be selected first, since the extent is measured with whatever font the
    // context holds.
    HGDIOBJ old = SelectObject(dc, font);
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size;
}

Form::Form(const char *className, const std::wstring &title, const char *name, layout::Border border,
           layout::Size client, HWND owner)
    : client_(client)
{
    const std::wstring windowClass = Wide(className);
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    // The first form with this class name registers it; a later one finds it registered and reuses
    // it.
    if (!GetClassInfoExW(Instance(), windowClass.c_str(), &description)) {
        description = {};
        description.cbSize = sizeof description;
        description.lpfnWndProc = Procedure;
        description.hInstance = Instance();
        description.hIcon = ProgramIcon(false);
        description.hIconSm = ProgramIcon(true);
        description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        description.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        description.lpszClassName = windowClass.c_str();
        RegisterClassExW(&description);
    }
    const Style style = StyleOf(border);
    style_ = style.style;
    exStyle_ = style.exStyle;
    // Made at its size for the system's dots per inch, and sized again only
    // where the window came out at others: each placing of a top-level
    // window costs a trip to the window system.
    dpi_ = GetDpiForSystem();
    const SIZE outer = OuterSize();
    hwnd_ = CreateWindowExW(exStyle_, windowClass.c_str(), title.c_str(), style_, 0, 0, outer.cx, outer.cy, owner,
                            nullptr, Instance(), nullptr);
    // Set only after the window exists, so Procedure finds no object during creation and leaves
    // those messages to the system.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetName(hwnd_, Wide(name).c_str());
    // Remembers the resolution the size was computed for, to compare it with the one the window
    // really has.
    const UINT made = dpi_;
    dpi_ = GetDpiForWindow(hwnd_);
    if (dpi_ == 0)
        dpi_ = 96;
    if (dpi_ != made)
        SizeClient();
}

Form::~Form()
{
    // The derived part of the object is already gone here. Clearing the flag and the pointer
    // before DestroyWindow sends the last messages to the system's procedure and not into
    // OnMessage. The fonts are deleted after the window, because its controls use them until then.
    ready_ = false;
    if (hwnd_) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    for (const MadeFont &font : fonts_)
        DeleteObject(font.handle);
}

SIZE Form::OuterSize() const
{
    RECT outer{0, 0, Scale(client_.width, dpi_), Scale(client_.height, dpi_)};
    // Adds the caption and borders that this style has at this resolution, so the client area
    // comes out at exactly the scaled layout size; FALSE stands for no menu.
    AdjustWindowRectExForDpi(&outer, style_, FALSE, exStyle_, dpi_);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

void Form::SizeClient()
{
    const SIZE outer = OuterSize();
    SetWindowPos(hwnd_, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HFONT Form::Font(const layout::Font &font)
{
    // Fonts are found again by the address of their description, not its content, so the
    // description must stay in place as long as the form lives. Each is made once for the current
    // resolution, and a change of resolution empties the list.
    for (const MadeFont &made : fonts_)
        if (made.font == &font)
            return made.handle;
    fonts_.push_back({&font, MakeFont(font, dpi_)});
    return fonts_.back().handle;
}

POINT Form::OriginOf(HWND parent) const
{
    // Adds up the offsets of the panels from the inside out, in layout units. A panel at (5, 5)
    // inside a panel at (10, 20) gives (15, 25). The form itself is not in the list, so it ends
    // the recursion with (0, 0).
    for (const Placed &placed : placed_)
        if (placed.control == parent) {
            const POINT above = OriginOf(GetParent(parent));
            return {above.x + placed.place.left, above.y + placed.place.top};
        }
    return {0, 0};
}

RECT Form::ScaledIn(HWND parent, const layout::Rect &place) const
{
    // Scaled where it stands in the window, so that a control inside a
    // panel is where it would be without the panel, to the pixel.
    const POINT origin = OriginOf(parent);
    // For a panel at 10 and a control at 5 inside it, the left edge becomes Scale(15) - Scale(10),
    // which rounding can make a pixel different from Scale(5).
    const RECT outer = Scaled({origin.x, origin.y, 0, 0}, dpi_);
    RECT r = Scaled({origin.x + place.left, origin.y + place.top, place.width, place.height}, dpi_);
    OffsetRect(&r, -outer.left, -outer.top);
    return r;
}

HWND Form::AddControl(HWND parent, const wchar_t *windowClass, const std::wstring &name, const std::wstring &text,
                      DWORD style, DWORD exStyle, const layout::Rect &place, int id, const layout::Font *font)
{
    // The parent must be the form or a panel already added, since its offset is looked up among
    // the recorded controls.
    const RECT r = ScaledIn(parent, place);
    HWND control = CreateWindowExW(exStyle, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                   r.right - r.left, r.bottom - r.top, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
    SetName(control, name.c_str());
    if (font)
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(Font(*font)), FALSE);
    // Keeps the unscaled place and the font description, from which PlaceAll works after a change
    // of resolution.
    placed_.push_back({control, place, font});
    return control;
}

void Form::PlaceAll()
{
    for (const Placed &placed : placed_) {
        // Computed from the layout each time and not from the present pixels, so repeated changes
        // of resolution pile up no rounding errors.
        const RECT r = ScaledIn(GetParent(placed.control), placed.place);
        SetWindowPos(placed.control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (placed.font)
            SendMessageW(placed.control, WM_SETFONT, reinterpret_cast<WPARAM>(Font(*placed.font)), TRUE);
    }
}

void Form::Show()
{
    // Placed (the first time), shown, activated and put on top in one step:
    // under Wine each placing of a top-level window is a trip to the X server.
    UINT flags = SWP_NOSIZE | SWP_SHOWWINDOW;
    int left = 0, top = 0;
    // The window is centred on its first showing only; after that SWP_NOMOVE leaves it where the
    // user put it, and the zeros in left and top are ignored.
    if (!shownOnce_) {
        shownOnce_ = true;
        RECT outer{};
        GetWindowRect(hwnd_, &outer);
        left = layout::flow::CentredEdge(GetSystemMetrics(SM_CXSCREEN), outer.right - outer.left);
        top = layout::flow::CentredEdge(GetSystemMetrics(SM_CYSCREEN), outer.bottom - outer.top);
    } else {
        flags |= SWP_NOMOVE;
    }
    SetWindowPos(hwnd_, HWND_TOP, left, top, 0, 0, flags);
    SetForegroundWindow(hwnd_);
}

void Form::Hide()
{
    ShowWindow(hwnd_, SW_HIDE);
}

void Form::Activate()
{
    SetForegroundWindow(hwnd_);
    SetActiveWindow(hwnd_);
    // The remembered control counts only while it is still a child of this window. Otherwise the
    // form's first control gets the keyboard, or the window itself if there is none.
    HWND focus = lastFocus_ && IsChild(hwnd_, lastFocus_) ? lastFocus_ : FirstFocus();
    SetFocus(focus ? focus : hwnd_);
}

LRESULT CALLBACK Form::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window's own messages reach it once it is made: those of its
    // making are the system's.
    auto *form = reinterpret_cast<Form *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!form || !form->ready_)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // An error in a handler is reported, as the program's general error
    // report does, and goes no further than the window it came from.
    try {
        // No exception may leave this function, because its caller is the window system, which
        // cannot pass one on. After a report the message counts as handled, with 0 as its result.
        return form->Handle(message, wParam, lParam);
    } catch (const std::exception &error) {
        ReportError(hwnd, error.what(), {});
    } catch (...) {
        ReportError(hwnd, "Unknown error", {});
    }
    return 0;
}

LRESULT Form::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // The derived form comes first: if it returns true, its result is final and nothing below
    // runs, not even the common handling of focus and resolution.
    if (OnMessage(message, wParam, lParam, result))
        return result;
    switch (message) {
    case DM_GETDEFID: {
        // Enter presses the push button that has the keyboard, else the
        // window's default button, if it has one.
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd_, focus)) {
            const auto code = SendMessageW(focus, WM_GETDLGCODE, 0, 0);
            if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
                return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
        }
        // Zero tells the dialog handling that there is no default button.
        return defaultButton_ ? MAKELRESULT(defaultButton_, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
        defaultButton_ = static_cast<int>(wParam);
        return TRUE;
    case WM_ACTIVATE:
        // The keyboard goes back to the control that had it when the window
        // was last active.
        if (LOWORD(wParam) == WA_INACTIVE) {
            // The focus is noted while the window is losing activation, for Activate and the next
            // activation to restore.
            HWND focus = GetFocus();
            if (focus && IsChild(hwnd_, focus))
                lastFocus_ = focus;
        } else if (!HIWORD(wParam)) {
            // A nonzero high word means the window is minimized, and then the focus is left alone.
            HWND focus = lastFocus_ && IsChild(hwnd_, lastFocus_) ? lastFocus_ : FirstFocus();
            SetFocus(focus ? focus : hwnd_);
        }
        return 0;
    case WM_DPICHANGED: {
        // The new resolution is stored first, because everything after it scales by this value.
        // The old fonts are dropped before PlaceAll, which asks for them again and so gets them
        // made at the new size.
        dpi_ = HIWORD(wParam);
        for (const MadeFont &font : fonts_)
            DeleteObject(font.handle);
        fonts_.clear();
        OnDpiChanged();
        const auto *suggested = reinterpret_cast<const RECT *>(lParam);
        // Only the position is taken from the system's suggestion; SizeClient works out the size
        // from the layout.
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        SizeClient();
        PlaceAll();
        InvalidateRect(hwnd_, nullptr, TRUE);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

HWND MakeContainer(Form &form, HWND parent, const std::wstring &name, const layout::Rect &place)
{
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    if (!GetClassInfoExW(Instance(), ContainerClass, &description)) {
        description = {};
        description.cbSize = sizeof description;
        description.lpfnWndProc = ContainerProcedure;
        description.hInstance = Instance();
        description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        description.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        description.lpszClassName = ContainerClass;
        RegisterClassExW(&description);
    }
    // The panel has the id 0 because it sends no commands of its own, and WS_EX_CONTROLPARENT lets
    // Tab reach the controls inside it.
    return form.AddControl(parent, ContainerClass, name, L"", WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, place, 0);
}

void ReportError(HWND owner, std::string_view message, std::string_view detail)
{
    // The full stop is added here, so messages are to be passed without one. The detail, if there
    // is any, follows after a blank line.
    std::wstring text = WideFromUtf8(message) + L".";
    if (!detail.empty())
        text += L"\r\n\r\n" + WideFromUtf8(detail);
    const std::wstring title = Wide(layout::flow::ProgramTitle).substr(0, 63);
    MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONSTOP);
}

// True means that IsDialogMessageW has already processed the message, so the caller must not
// dispatch it. For Enter it asks the form with DM_GETDEFID, which Handle answers. A form that
// clears dialogKeys_ receives its keys as ordinary messages.
bool DialogKeys(MSG &message)
{
    HWND root = GetAncestor(message.hwnd, GA_ROOT);
    if (!root)
        return false;
    // Only the program's own windows: a message box keeps its own keys.
    if (!GetPropW(root, NameProperty))
        return false;
    // Read only after the name property has marked the window as the program's own, since the user
    // data of a foreign window could be anything and not a Form.
    auto *form = reinterpret_cast<Form *>(GetWindowLongPtrW(root, GWLP_USERDATA));
    if (!form || !form->dialogKeys_)
        return false;
    return IsDialogMessageW(root, &message) != FALSE;
}

} // namespace kelto::win
