#pragma once

// The splash window, App_Form: the program's main window, a picture to click.

#include "window.h"

namespace kelto::layout::app_form {

inline constexpr char ClassName[] = "TApp_Form";
inline constexpr char Instance[] = "App_Form";
inline constexpr char Title[] = "App_Form"; // never shown: there is no caption bar
inline constexpr Border Frame = Border::None;
inline constexpr Size ClientSize{524, 421};

// The picture, the splash picture stretched to it; only a click on it counts.
inline constexpr char PictureName[] = "Image1";
inline constexpr Rect Picture{9, 10, 505, 401};
inline constexpr Size PictureSource{300, 225}; // the splash picture itself, 256 colours

// What assistive technology is told of the picture.
inline constexpr char PictureAccessibleName[] = "Splash picture";
inline constexpr char PictureDescription[] = "KELTO Application Generator, click to begin. Return or Space begins as well.";

} // namespace kelto::layout::app_form
