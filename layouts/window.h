#pragma once

// What every window's description is made of: places, sizes, fonts, colours
// and frames stated in the program's own pixels, for any window toolkit to
// build its windows from. Standard C++ alone.

#include <cstdint>

namespace kelto::layout {

// A control's place in its parent's client area, in pixels at 96 dots per inch.
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr int right() const { return left + width; }   // one past the last column
    constexpr int bottom() const { return top + height; }  // one past the last row
    friend constexpr bool operator==(const Rect &, const Rect &) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const Size &, const Size &) = default;
};

// A colour as red, green and blue, 0 to 255 each.
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    // As 0xRRGGBB.
    constexpr std::uint32_t value() const { return std::uint32_t(red) << 16 | std::uint32_t(green) << 8 | blue; }
    friend constexpr bool operator==(const Rgb &, const Rgb &) = default;
};

// The colours by their role in the windows.
inline constexpr Rgb Aqua{0, 255, 255};      // the applicant form's field labels
inline constexpr Rgb Yellow{255, 255, 0};    // its "fill out all fields" line
inline constexpr Rgb White{255, 255, 255};   // its close label; the text in its fields
inline constexpr Rgb Black{0, 0, 0};         // dialog text; the fields' flat border
inline constexpr Rgb FieldBlue{0, 0, 255};   // the applicant form's fields

// A font: a named face, or the system's own font where face is null, at a
// height in pixels (the height of its cell, at 96 dots per inch).
struct Font {
    const char *face = nullptr;
    int pixelHeight = 13;
    bool bold = false;
};

inline constexpr char MsSansSerif[] = "MS Sans Serif";

// The frame around a window's client area.
enum class Border {
    None,              // no border, no caption bar, no system menu; cannot be moved
    Dialog,            // a dialog frame with a caption bar and a system menu
    DialogNoSystemMenu // a dialog frame with a caption bar and no caption-bar buttons
};

// How a label's text stands in its place.
enum class Align { Left, Right, Centre };

// What a button does for its window as a whole.
enum class ButtonRole {
    Plain,
    Default, // pressed by Enter while no other button has the keyboard
    Cancel   // pressed by Escape
};

// The standard glyphs beside a button's caption.
enum class Glyph { None, Yes, No, Abort, Ok };

} // namespace kelto::layout
