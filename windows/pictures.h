#pragma once

// The program's pictures from its resources: the two 256-colour bitmaps
// stretched to their place, and the glyphs of its buttons.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>

#include "layouts/window.h"

namespace kelto::win {

// A bitmap of the client area's size at the dots per inch: the window-face
// colour, with the bitmap resource stretched into the picture's place.
HBITMAP ComposeClient(const wchar_t *resource, layout::Size client, const layout::Rect &picture, UINT dpi);

// The glyphs beside a button's caption, in an image list of one image for
// each of the button's states, at the dots per inch; null for none.
HIMAGELIST MakeGlyph(layout::Glyph glyph, UINT dpi);

// Shows the glyph on the button, a margin from its left edge (-1: the
// system's own), the caption beside it.
void SetGlyph(HWND button, HIMAGELIST glyph, int margin, UINT dpi);

} // namespace kelto::win
