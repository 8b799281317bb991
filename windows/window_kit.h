#pragma once

// What every Win32 window of the program is built with: its class, its
// controls placed from the layouts in pixels scaled to the window's dots per
// inch, its fonts, its first showing in the centre of the screen, and the
// keyboard as a dialog's.

#include "layouts/window.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

namespace kelto::win {

// The program's texts, which are ASCII, as wide characters; a text of the
// file's set (Windows-1252) likewise.
std::wstring Wide(std::string_view text);
// UTF-8, as the system's reasons of a failed save come, as wide characters.
std::wstring WideFromUtf8(std::string_view text);

// Pixels of the program's 96 dots per inch at the given dots per inch.
inline int Scale(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), 96); }
RECT Scaled(const layout::Rect &place, UINT dpi);

// The font at the dots per inch: the named face, or the system's message
// font where the layout names none, its cell the layout's height.
HFONT MakeFont(const layout::Font &font, UINT dpi);

// The name a control or window is known by in the program ("Edit0"), kept
// with the window; and the child of a window (at any depth) of that name.
void SetName(HWND window, const wchar_t *name);
std::wstring NameOf(HWND window);
HWND FindNamed(HWND parent, std::wstring_view name);

// A text's width and height in the font.
SIZE TextExtent(HWND window, HFONT font, const std::wstring &text);

// A window of the program: one top-level window of a class of its own,
// whose controls are placed from a layout and placed again, with new fonts,
// when the window moves to a screen of other dots per inch.
class Form {
public:
    virtual ~Form();
    Form(const Form &) = delete;
    Form &operator=(const Form &) = delete;

    HWND Handle() const { return hwnd_; }

    // A window of the class made: its own handling of messages starts once
    // it is whole (until then the system's answers them).
    template <class Window, class... Arguments>
    static std::unique_ptr<Window> Make(Arguments &&...arguments)
    {
        auto window = std::make_unique<Window>(std::forward<Arguments>(arguments)...);
        window->ready_ = true;
        return window;
    }
    UINT Dpi() const { return dpi_; }

    // Visible, active and on top, without waiting; in the centre of the
    // screen the first time.
    void Show();
    // Hidden, everything in it kept as it is.
    void Hide();
    bool Visible() const { return IsWindowVisible(hwnd_) != FALSE; }
    // Active, with the keyboard in the control that had it last (the first
    // in tab order the first time).
    void Activate();

    // Where each control goes, in its parent's client area, at 96 dots per
    // inch; placed now and again at each change of dots per inch.
    // The font, when given, is made anew at each change of dots per inch.
    HWND AddControl(HWND parent, const wchar_t *windowClass, const std::wstring &name, const std::wstring &text,
                    DWORD style, DWORD exStyle, const layout::Rect &place, int id,
                    const layout::Font *font = nullptr);

protected:
    // Registers the class (once) and makes the window, hidden, its client
    // area of the given size.
    Form(const char *className, const std::wstring &title, const char *name, layout::Border border,
         layout::Size client, HWND owner);

    // A message to the window; DefWindowProc where it answers false.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) = 0;
    // The window has been placed at new dots per inch: new fonts and pictures.
    virtual void OnDpiChanged() {}
    // The control that gets the keyboard at the first activation.
    virtual HWND FirstFocus() const { return GetNextDlgTabItem(hwnd_, nullptr, FALSE); }

public:
    // The font made for the current dots per inch, kept until the next change.
    HFONT Font(const layout::Font &font);

protected:
    // Whether Tab, Enter, Escape and the Alt shortcuts work as in a dialog.
    bool dialogKeys_ = true;
    // The button Enter presses while no button has the keyboard; 0: none.
    int defaultButton_ = 0;

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void PlaceAll();
    // Where a parent's client area starts in the window's, at 96 dots per inch.
    POINT OriginOf(HWND parent) const;
    // A place in the parent, scaled to the current dots per inch.
    RECT ScaledIn(HWND parent, const layout::Rect &place) const;
    // The window's outer size for its client area at the current dots per inch.
    SIZE OuterSize() const;
    void SizeClient();

    struct Placed {
        HWND control;
        layout::Rect place;
        const layout::Font *font;
    };
    struct MadeFont {
        const layout::Font *font;
        HFONT handle;
    };
    friend bool DialogKeys(MSG &message);

    HWND hwnd_ = nullptr;
    UINT dpi_ = 96;
    DWORD style_ = 0;
    DWORD exStyle_ = 0;
    layout::Size client_;
    bool ready_ = false;
    bool shownOnce_ = false;
    HWND lastFocus_ = nullptr;
    std::vector<Placed> placed_;
    std::vector<MadeFont> fonts_;
};

// A plain window that holds controls (a panel, a notebook, a page): what
// its controls tell their parent goes on to the top-level window.
HWND MakeContainer(Form &form, HWND parent, const std::wstring &name, const layout::Rect &place);

// The program's general error report: a message box over the window the
// error came from, titled with the program's title, a stop icon, the
// message followed by a full stop and, under it, what failed.
void ReportError(HWND owner, std::string_view message, std::string_view detail);

// Keeps the keyboard's handling of the dialogs: Tab, the Alt shortcuts,
// Enter and Escape. True when the message was handled.
bool DialogKeys(MSG &message);

// The program's instance, as WinMain or the tests got it.
HINSTANCE Instance();

// The program's icon at the system's size for large or small icons.
HICON ProgramIcon(bool smallIcon);

} // namespace kelto::win
