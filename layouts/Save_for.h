#pragma once

// The Save dialog, Save_Form: save the application and quit, quit without
// saving, or go back to the applicant form.

#include "window.h"

#include <array>

namespace kelto::layout::save_form {

inline constexpr char ClassName[] = "TSave_Form";
inline constexpr char Instance[] = "Save_Form";
inline constexpr char Title[] = "Save Application"; // never shown; what assistive technology calls it
inline constexpr Border Frame = Border::None;
inline constexpr Size ClientSize{295, 121};
inline constexpr Font DialogFont{nullptr, 13, false}; // the system font

struct Label {
    const char *name;
    const char *text;
    Rect place;
};
inline constexpr Label Label1{"Label1", "???Save Current Application???", {44, 8, 207, 16}};

struct Button {
    const char *name;
    const char *text;
    Rect place;
    Glyph glyph;
    ButtonRole role;
};

// In tab order: Enter presses the one with the keyboard, "&Save" at first;
// Escape presses "&Dont Save", which ends the program without saving.
inline constexpr auto Buttons = std::to_array<Button>({
    {"BitBtn1", "&Save", {35, 40, 106, 33}, Glyph::Yes, ButtonRole::Default},
    {"BitBtn2", "&Dont Save", {155, 40, 105, 33}, Glyph::No, ButtonRole::Cancel},
    {"BitBtn3", "&Return to App", {79, 80, 137, 33}, Glyph::Abort, ButtonRole::Plain},
});
enum ButtonIndex { SaveButton, DontSaveButton, ReturnButton };

} // namespace kelto::layout::save_form
