#pragma once

// The fill-in notice, Info_Form: shown instead of saving while a field is empty.

#include "window.h"

namespace kelto::layout::info_form {

inline constexpr char ClassName[] = "TInfo_Form";
inline constexpr char Instance[] = "Info_Form";
inline constexpr char Caption[] = "! Info !";
inline constexpr Border Frame = Border::DialogNoSystemMenu;
inline constexpr Size ClientSize{183, 79};
inline constexpr Font DialogFont{nullptr, 13, false}; // the system font

struct Control {
    const char *name;
    const char *text;
    Rect place;
};
inline constexpr Control Label1{"Label1", "please fill out ALL fields", {13, 8, 156, 16}};
// The window's default button: Enter presses it. Escape does nothing.
inline constexpr Control Button1{"Button1", "OK", {47, 32, 89, 33}};

} // namespace kelto::layout::info_form
