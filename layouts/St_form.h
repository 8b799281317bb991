#pragma once

// The applicant form, Main_Form: eleven fields over a picture, each change of
// a field written into its sheet entry at once.

#include "window.h"

#include <array>
#include <cstddef>

namespace kelto::layout::main_form {

inline constexpr char ClassName[] = "TMain_Form";
inline constexpr char Instance[] = "Main_Form";
inline constexpr char Title[] = "Main_Form"; // never shown: there is no caption bar
inline constexpr Border Frame = Border::None;
inline constexpr Size ClientSize{524, 420};
// The system font, in its bold weight: each label's place is the width of
// its text in it.
inline constexpr Font FormFont{nullptr, 13, true};

// The blue fields: white text on blue in a flat black border of one pixel.
inline constexpr Rgb FieldBackground = FieldBlue;
inline constexpr Rgb FieldText = White;
inline constexpr Rgb FieldBorder = Black;

// "Close Mivrel" takes no keyboard; Ctrl with this letter does what a click on it does.
inline constexpr char CloseKeyLetter = 'Q';
inline constexpr char CloseKeyName[] = "Ctrl+Q";

// The background picture and the labels, each transparent over the picture,
// in the order they lie one over the other (the picture lowest).
struct Label {
    const char *name;
    const char *text;   // empty for the picture
    Rect place;
    Align align;
    Rgb colour;
    const char *description; // what assistive technology tells of it beyond its text; null: nothing
};

inline constexpr char PictureName[] = "Image1";
inline constexpr Size PictureSource{300, 225}; // the background picture itself, 256 colours

inline constexpr auto Labels = std::to_array<Label>({
    {"Image1", "", {9, 10, 505, 401}, Align::Centre, Black, "Background picture: dark blue fading to purple"},
    {"Label1", "Two Letter Abv: ", {138, 32, 103, 16}, Align::Right, Aqua, nullptr},
    {"Label6", "Handle: ", {187, 56, 54, 16}, Align::Right, Aqua, nullptr},
    {"Label2", "Name: ", {195, 80, 46, 16}, Align::Right, Aqua, nullptr},
    {"Label3", "Address: ", {180, 104, 61, 16}, Align::Right, Aqua, nullptr},
    {"Label4", "City/State/Zip: ", {146, 128, 95, 16}, Align::Right, Aqua, nullptr},
    {"Label5", "Phone  (Voice/Data): ", {107, 152, 134, 16}, Align::Right, Aqua, nullptr},
    {"Label9", "I-Net Address: ", {146, 176, 95, 16}, Align::Right, Aqua, nullptr},
    {"Label8", "Why r u special: ", {131, 200, 110, 16}, Align::Right, Aqua, nullptr},
    {"Label7", "<- please fill out all fields ->", {172, 296, 180, 16}, Align::Centre, Yellow, nullptr},
    {"Cancle", "Close Mivrel", {217, 392, 89, 16}, Align::Left, White, "Opens the Save dialog. Shortcut: Ctrl+Q"},
});

// Index of the clickable "Close Mivrel" label in Labels.
inline constexpr std::size_t CancleLabel = 10;

// The single-line fields, in tab order.
struct Edit {
    const char *name;
    Rect place;
    int tabOrder;
    int entry;              // the sheet entry each change sets, 1 to 11
    int maxLength;          // 0: no limit of its own (the sheet keeps 255)
    bool upperCase;         // turns every letter into a capital as it is typed
    bool selectsOnEntry;    // selects its whole text when reached by keyboard
    const char *accessibleName; // what assistive technology calls the field
    const char *label;      // the name of the label beside it, which names it
};

inline constexpr auto Edits = std::to_array<Edit>({
    {"Edit0", {240, 32, 33, 24}, 0, 1, 2, true, false, "Two Letter Abv", "Label1"},
    {"Edit1", {240, 56, 225, 24}, 1, 2, 0, false, false, "Handle", "Label6"},
    {"Edit2", {240, 80, 225, 24}, 2, 3, 0, false, false, "Name", "Label2"},
    {"Edit3", {240, 104, 225, 24}, 3, 4, 0, false, false, "Address", "Label3"},
    {"Edit4", {240, 128, 129, 24}, 4, 5, 0, false, false, "City", "Label4"},
    {"Edit5", {368, 128, 33, 24}, 5, 6, 2, true, false, "State", "Label4"},
    {"Edit6", {400, 128, 65, 24}, 6, 7, 5, false, false, "Zip", "Label4"},
    {"Edit7", {240, 152, 113, 24}, 7, 8, 0, false, false, "Voice Phone", "Label5"},
    {"Edit8", {352, 152, 113, 24}, 9, 9, 0, false, false, "Data Phone", "Label5"},
    {"Edit9", {240, 176, 225, 24}, 10, 11, 0, false, true, "I-Net Address", "Label9"},
});

// The memo, several lines wrapped at its width: sheet entry 10, last in tab order.
struct Memo {
    const char *name;
    Rect place;
    int tabOrder;
    int entry;
    const char *accessibleName;
    const char *label;
};
inline constexpr Memo Memo1{"Memo1", {240, 200, 225, 89}, 11, 10, "Why r u special", "Label8"};

// "&Options": in the tab order, but skipped by tabbing; a click opens the Options dialog.
struct Button {
    const char *name;
    const char *text;
    Rect place;
    int tabOrder;
    bool tabStop;
};
inline constexpr Button Button1{"Button1", "&Options", {217, 328, 89, 33}, 8, false};

} // namespace kelto::layout::main_form
