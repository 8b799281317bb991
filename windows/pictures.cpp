/*
 * Builds the bitmaps the windows show: a client-sized background with a resource picture stretched
 * into it, and button glyphs computed pixel by pixel. A glyph starts as transparent pixels, Draw
 * lays strokes over them, and MakeGlyph turns the result and its greyed copy into an image list
 * with one image for each button state. SetGlyph then attaches such a list to a button.
 * Backgrounds and image lists belong to the caller, who must free them.
 */
#include "pictures.h"

#include "window_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kelto::win {

HBITMAP ComposeClient(const wchar_t *resource, layout::Size client, const layout::Rect &picture, UINT dpi)
{
    HDC screen = GetDC(nullptr);
    const int width = Scale(client.width, dpi);
    const int height = Scale(client.height, dpi);
    // Made to match the screen, not the memory context: a new memory context holds a monochrome
    // bitmap, and one made to match it would have no colours.
    HBITMAP composed = CreateCompatibleBitmap(screen, width, height);
    HDC target = CreateCompatibleDC(screen);
    HGDIOBJ oldTarget = SelectObject(target, composed);
    RECT all{0, 0, width, height};
    // Fills the whole area first, so the strip around the picture has the window's colour, and so
    // has everything if the resource fails to load.
    FillRect(target, &all, GetSysColorBrush(COLOR_BTNFACE));
    // Not a section: the bitmaps are run-length encoded, which only a
    // device bitmap is made from.
    if (HBITMAP source = static_cast<HBITMAP>(LoadImageW(Instance(), resource, IMAGE_BITMAP, 0, 0, 0))) {
        BITMAP info{};
        GetObjectW(source, sizeof info, &info);
        HDC from = CreateCompatibleDC(screen);
        HGDIOBJ oldFrom = SelectObject(from, source);
        const RECT place = Scaled(picture, dpi);
        SetStretchBltMode(target, HALFTONE);
        // Setting HALFTONE requires the brush origin to be set again, or the brush can be
        // misaligned.
        SetBrushOrgEx(target, 0, 0, nullptr);
        StretchBlt(target, place.left, place.top, place.right - place.left, place.bottom - place.top, from, 0, 0,
                   info.bmWidth, info.bmHeight, SRCCOPY);
        SelectObject(from, oldFrom);
        DeleteDC(from);
        DeleteObject(source);
    }
    // The bitmap has to leave this context before it is returned, since a bitmap can be selected
    // into only one context at a time.
    SelectObject(target, oldTarget);
    DeleteDC(target);
    ReleaseDC(nullptr, screen);
    return composed;
}

namespace {

// A glyph drawn as pixels of premultiplied colour and alpha, size x size.
struct Pixels {
    int size;
    std::vector<std::uint32_t> argb;

    explicit Pixels(int s) : size(s), argb(static_cast<std::size_t>(s * s), 0) {}

    // Covers what lies within `half` of the segment from a to b (in units of
    // the glyph's side) with the colour, edges smoothed.
    void Stroke(double ax, double ay, double bx, double by, double half, COLORREF colour)
    {
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Measured from the pixel's centre, in units of the side, so one set of
                // coordinates serves every glyph size.
                const double px = (x + 0.5) / size, py = (y + 0.5) / size;
                const double dx = bx - ax, dy = by - ay;
                // The nearest point of the segment, 0 being a and 1 being b; the clamp gives the
                // stroke round ends. The two ends must differ, or this divides by zero.
                const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
                const double distance = std::hypot(px - (ax + t * dx), py - (ay + t * dy)) * size;
                // With size 16 and half 0.09 the stroke reaches 1.44 pixels from its middle line:
                // cover is full up to 0.94 pixels, one half at 1.44 and nothing from 1.94 on.
                const double cover = std::clamp(half * size - distance + 0.5, 0.0, 1.0);
                if (cover <= 0)
                    continue;
                std::uint32_t &pixel = argb[static_cast<std::size_t>(y * size + x)];
                const double before = (pixel >> 24) / 255.0;
                // The larger cover wins instead of the sum, so the joint of two strokes gets no
                // heavier edge. The pixel is rewritten in the new colour without mixing, which
                // suits glyphs drawn in a single colour.
                const double alpha = std::max(before, cover);
                auto channel = [&](int shift, int value) {
                    return static_cast<std::uint32_t>(std::lround(value * alpha)) << shift;
                };
                pixel = static_cast<std::uint32_t>(std::lround(alpha * 255)) << 24 | channel(16, GetRValue(colour))
                        | channel(8, GetGValue(colour)) | channel(0, GetBValue(colour));
            }
        }
    }

    HBITMAP Bitmap() const
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = size;
        // A negative height puts the top row first, the order in which argb holds its rows.
        info.bmiHeader.biHeight = -size;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void *bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap && bits)
            std::copy(argb.begin(), argb.end(), static_cast<std::uint32_t *>(bits));
        return bitmap;
    }

    // The same, greyed, for a button that is disabled.
    Pixels Greyed() const
    {
        Pixels grey(size);
        for (std::size_t i = 0; i < argb.size(); ++i) {
            // Halves the opacity and puts a mid grey in place of the colour. An opaque pixel, a =
            // 255, gets level 128 and is stored as alpha 127 with channels of 64, since the
            // colours are premultiplied.
            const std::uint32_t a = argb[i] >> 24;
            const std::uint32_t level = a * 128 / 255;
            grey.argb[i] = (a / 2) << 24 | (level / 2) << 16 | (level / 2) << 8 | (level / 2);
        }
        return grey;
    }
};

Pixels Draw(layout::Glyph glyph, int size)
{
    Pixels pixels(size);
    const double thick = 0.09;
    switch (glyph) {
    case layout::Glyph::Yes: // a green tick
        pixels.Stroke(0.15, 0.55, 0.40, 0.80, thick, RGB(0, 128, 0));
        pixels.Stroke(0.40, 0.80, 0.85, 0.20, thick, RGB(0, 128, 0));
        break;
    case layout::Glyph::No: // a red cross
        pixels.Stroke(0.20, 0.20, 0.80, 0.80, thick, RGB(192, 0, 0));
        pixels.Stroke(0.80, 0.20, 0.20, 0.80, thick, RGB(192, 0, 0));
        break;
    case layout::Glyph::Abort: // a red ring crossed out
        // The ring is 24 short strokes, each starting where the last one ended. With radius 0.36
        // and half width 0.07 it reaches 0.43 from the centre and stays inside the square.
        for (int i = 0; i < 24; ++i) {
            const double a = i * 6.2831853 / 24, b = (i + 1) * 6.2831853 / 24;
            pixels.Stroke(0.5 + 0.36 * std::cos(a), 0.5 + 0.36 * std::sin(a), 0.5 + 0.36 * std::cos(b),
                          0.5 + 0.36 * std::sin(b), 0.07, RGB(192, 0, 0));
        }
        pixels.Stroke(0.25, 0.25, 0.75, 0.75, 0.07, RGB(192, 0, 0));
        break;
    case layout::Glyph::Ok: // a green tick in a green frame
        pixels.Stroke(0.10, 0.10, 0.90, 0.10, 0.05, RGB(0, 128, 0));
        pixels.Stroke(0.90, 0.10, 0.90, 0.90, 0.05, RGB(0, 128, 0));
        pixels.Stroke(0.90, 0.90, 0.10, 0.90, 0.05, RGB(0, 128, 0));
        pixels.Stroke(0.10, 0.90, 0.10, 0.10, 0.05, RGB(0, 128, 0));
        pixels.Stroke(0.25, 0.52, 0.43, 0.72, thick, RGB(0, 128, 0));
        pixels.Stroke(0.43, 0.72, 0.76, 0.28, thick, RGB(0, 128, 0));
        break;
    case layout::Glyph::None:
        break;
    }
    return pixels;
}

} // namespace

HIMAGELIST MakeGlyph(layout::Glyph glyph, UINT dpi)
{
    if (glyph == layout::Glyph::None)
        return nullptr;
    // The OK glyph is 18 pixels square; the Save dialog's are 16.
    const int size = Scale(glyph == layout::Glyph::Ok ? 18 : 16, dpi);
    const Pixels normal = Draw(glyph, size);
    const Pixels greyed = normal.Greyed();
    HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32, 6, 0);
    HBITMAP usable = normal.Bitmap();
    HBITMAP disabled = greyed.Bitmap();
    // Normal, hot, pressed, disabled, default, focused by stylus.
    for (int state = 0; state < 6; ++state)
        ImageList_Add(list, state == 3 ? disabled : usable, nullptr);
    // ImageList_Add copies the pixels, so both bitmaps can go once the six images are in.
    DeleteObject(usable);
    DeleteObject(disabled);
    return list;
}

void SetGlyph(HWND button, HIMAGELIST glyph, int margin, UINT dpi)
{
    BUTTON_IMAGELIST images{};
    images.himl = glyph;
    // Any negative margin stands for the default of four layout units; a margin of 0 is taken as
    // it is.
    const int side = margin < 0 ? Scale(4, dpi) : Scale(margin, dpi);
    images.margin = {side, 0, 0, 0};
    images.uAlign = BUTTON_IMAGELIST_ALIGN_LEFT;
    SendMessageW(button, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images));
}

} // namespace kelto::win
