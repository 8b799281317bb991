#pragma once

// The Options dialog, Options_Form: interests, distribution site and picture
// request on six pages reached through a tab strip. Every control writes its
// option slot at once; OK commits them into the sheet.

#include "window.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace kelto::layout::options_form {

inline constexpr char ClassName[] = "TOptions_Form";
inline constexpr char Instance[] = "Options_Form";
inline constexpr char Caption[] = "Options";
inline constexpr Border Frame = Border::Dialog; // movable by its caption bar; no minimise or maximise box
inline constexpr Size ClientSize{382, 217};
inline constexpr Font DialogFont{MsSansSerif, 11, true}; // black; the controls take it unless stated
inline constexpr Font TabFont{MsSansSerif, 11, false};

// The three areas that fill the client area.
inline constexpr char NotebookName[] = "Notebook";
inline constexpr Rect Notebook{0, 0, 297, 196};
inline constexpr char ButtonPanelName[] = "ButtonPanel";
inline constexpr Rect ButtonPanel{297, 0, 85, 196}; // a panel without bevel
inline constexpr char TabSetName[] = "TabSet";
inline constexpr Rect TabSet{0, 196, 382, 21};     // the tabs along the bottom edge

// On each page, the group box whose caption is the page's name.
inline constexpr Rect GroupBox{8, 8, 281, 177};

// OK, on the button panel: a glyph button that has the keyboard when the
// dialog opens. The dialog has no default and no cancel button.
inline constexpr char OKBtnName[] = "OKBtn";
inline constexpr char OKBtnText[] = "OK";
inline constexpr Rect OKBtn{1, 12, 77, 27};
inline constexpr int OKGlyphMargin = 2;
inline constexpr Size GlyphSize{18, 18}; // each of the glyph's two images, usable and not

// The pages in order; each name is also its tab and its group box's caption.
inline constexpr std::array<const char *, 6> Pages = {"Art", "Music", "Lit", "Coding", "Distro", "Request"};
enum Page { Art, Music, Lit, Coding, Distro, Request };

enum class Kind {
    Label,      // a caption, left-aligned, as large as its text
    RightLabel, // a caption, right-aligned in its place
    CheckBox,
    Edit,       // a single-line edit
    Memo,       // several lines, wrapped at its width; Enter starts a new line
};

// One control of a page, placed inside the page's group box.
struct Control {
    const char *name;
    int page;
    Kind kind;
    const char *text;   // a label's caption; null for the others (a check box shows its slot's caption)
    Rect place;         // a left-aligned label's size 0 x 0 is its text's size
    int slot;           // the option slot it writes, 1 to 24; 0 for labels
    const char *accessibleName; // edits and the memo: the label beside them
};

namespace detail {
constexpr Rect Box(int left, int top) { return {left, top, 97, 17}; } // a check box of the usual size
constexpr Rect At(int left, int top) { return {left, top, 0, 0}; }    // a label as large as its text
} // namespace detail

// Page after page, each page's controls in the order Tab visits them. On
// Distro that is not top to bottom: "bbs theme" (Edit8) comes before "years
// op" (Edit9); the edits' numbers do not follow their slots either.
inline constexpr auto Controls = std::to_array<Control>({
    {"Label1", Art, Kind::Label, "Text Based", detail::At(48, 24), 0, nullptr},
    {"CheckBox1", Art, Kind::CheckBox, nullptr, detail::Box(24, 40), 1, nullptr},
    {"CheckBox2", Art, Kind::CheckBox, nullptr, detail::Box(24, 56), 2, nullptr},
    {"Label2", Art, Kind::Label, "Graphic Based", detail::At(48, 80), 0, nullptr},
    {"CheckBox3", Art, Kind::CheckBox, nullptr, detail::Box(24, 96), 3, nullptr},
    {"CheckBox4", Art, Kind::CheckBox, nullptr, {24, 112, 161, 17}, 4, nullptr},
    {"CheckBox5", Art, Kind::CheckBox, nullptr, detail::Box(24, 128), 5, nullptr},

    {"CheckBox6", Music, Kind::CheckBox, nullptr, detail::Box(24, 40), 6, nullptr},
    {"CheckBox7", Music, Kind::CheckBox, nullptr, detail::Box(24, 56), 7, nullptr},
    {"CheckBox8", Music, Kind::CheckBox, nullptr, detail::Box(24, 72), 8, nullptr},

    {"CheckBox9", Lit, Kind::CheckBox, nullptr, detail::Box(24, 40), 9, nullptr},
    {"CheckBox10", Lit, Kind::CheckBox, nullptr, detail::Box(24, 56), 10, nullptr},

    {"Label3", Coding, Kind::Label, "Type", detail::At(40, 32), 0, nullptr},
    {"CheckBox11", Coding, Kind::CheckBox, nullptr, detail::Box(24, 48), 11, nullptr},
    {"CheckBox19", Coding, Kind::CheckBox, nullptr, detail::Box(24, 64), 12, nullptr},
    {"CheckBox20", Coding, Kind::CheckBox, nullptr, detail::Box(24, 80), 13, nullptr},
    {"Label4", Coding, Kind::Label, "Source", detail::At(48, 100), 0, nullptr},
    {"CheckBox21", Coding, Kind::CheckBox, nullptr, detail::Box(24, 112), 14, nullptr},
    {"CheckBox22", Coding, Kind::CheckBox, nullptr, detail::Box(24, 128), 15, nullptr},
    {"Label5", Coding, Kind::Label, "Platform", detail::At(136, 36), 0, nullptr},
    {"CheckBox23", Coding, Kind::CheckBox, nullptr, detail::Box(120, 48), 16, nullptr},
    {"CheckBox24", Coding, Kind::CheckBox, nullptr, detail::Box(120, 64), 17, nullptr},
    {"CheckBox25", Coding, Kind::CheckBox, nullptr, detail::Box(120, 80), 18, nullptr},

    {"Label6", Distro, Kind::RightLabel, "bbs name: ", {34, 28, 63, 13}, 0, nullptr},
    {"Edit6", Distro, Kind::Edit, nullptr, {96, 29, 177, 20}, 19, "bbs name"},
    {"Label7", Distro, Kind::RightLabel, "bbs number: ", {21, 52, 74, 13}, 0, nullptr},
    {"Edit7", Distro, Kind::Edit, nullptr, {96, 53, 177, 20}, 20, "bbs number"},
    {"Label9", Distro, Kind::RightLabel, "bbs theme: ", {28, 100, 67, 13}, 0, nullptr},
    {"Edit8", Distro, Kind::Edit, nullptr, {96, 101, 177, 44}, 22, "bbs theme"},
    {"Label8", Distro, Kind::RightLabel, "years op: ", {38, 76, 57, 13}, 0, nullptr},
    {"Edit9", Distro, Kind::Edit, nullptr, {96, 77, 177, 20}, 21, "years op"},
    {"Label10", Distro, Kind::RightLabel, "sysop handle: ", {11, 148, 83, 13}, 0, nullptr},
    {"Edit10", Distro, Kind::Edit, nullptr, {96, 149, 177, 20}, 23, "sysop handle"},

    {"Label11", Request, Kind::Label, "Enter info for requested pic...", detail::At(48, 40), 0, nullptr},
    {"Memo1", Request, Kind::Memo, nullptr, {16, 64, 249, 89}, 24, "Enter info for requested pic"},
});

// The control that writes slot i (1 to 24).
constexpr const Control &SlotControl(int slot)
{
    for (const Control &control : Controls)
        if (control.slot == slot)
            return control;
    return Controls[0];
}

// The control of that name; the first row when there is none.
constexpr const Control &Named(std::string_view name)
{
    for (const Control &control : Controls)
        if (control.name == name)
            return control;
    return Controls[0];
}

} // namespace kelto::layout::options_form
