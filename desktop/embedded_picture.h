#pragma once

// Pictures decoded at build time (resources/picture_pixels.cpp), so that the
// program shows them without reading or decoding a file.

#include <QImage>

class QLabel;

namespace kelto {

struct EmbeddedPicture {
    int width;
    int height;
    int bytesPerLine;
    bool alpha;
    const unsigned char *pixels;

    // The picture, over the pixels built into the program (no copy).
    QImage Image() const
    {
        return QImage(pixels, width, height, bytesPerLine,
                      alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    }
};

// A picture file's size in bytes and its time of change (seconds since
// 1970), as they were when its pixels were built into the program.
struct EmbeddedPictureFile {
    qint64 size;
    qint64 modified;
};

// The splash picture, from resources/splash.bmp, and the same stretched
// smoothly to the 505 x 401 pixels of its place.
extern const EmbeddedPicture SplashPicture;
extern const EmbeddedPicture SplashPictureShown;
// The applicant form's background picture, from resources/background.bmp,
// and the same stretched to its place.
extern const EmbeddedPicture BackgroundPicture;
extern const EmbeddedPicture BackgroundPictureShown;
// The program's icon (resources/icon.png) and the Options dialog's OK glyph,
// its two images side by side (resources/ok_glyph.png).
extern const EmbeddedPicture IconPicture;
extern const EmbeddedPicture OkGlyphPicture;
// The Save dialog's glyphs, 16 x 16 (resources/yes_glyph.png, no_glyph.png,
// abort_glyph.png), each with its twin of 32 x 32 for screens with more
// pixels to the unit (NAME@2x.png).
extern const EmbeddedPicture YesGlyphPicture;
extern const EmbeddedPicture YesGlyphPictureTwice;
extern const EmbeddedPicture NoGlyphPicture;
extern const EmbeddedPicture NoGlyphPictureTwice;
extern const EmbeddedPicture AbortGlyphPicture;
extern const EmbeddedPicture AbortGlyphPictureTwice;
// The picture the Fusion style draws a group box's frame from, from the Qt
// the program was built with, and that picture file of Qt's as it was then.
extern const EmbeddedPicture GroupBoxPicture;
extern const EmbeddedPictureFile GroupBoxPictureFile;

// Shows the picture stretched smoothly over the whole label. Where a unit is
// one pixel of the screen and the label has the stretched picture's size,
// the picture stretched at build time is drawn as it is; elsewhere (a scaled
// screen) Qt stretches the picture over the label's pixels as it draws.
void ShowStretched(QLabel &label, const EmbeddedPicture &picture, const EmbeddedPicture &stretched);

// Gives the memory the picture's pixels take back to the system while they
// are not needed (once they are drawn in the window's own): they are part of
// the program's file and are read from it again should they be drawn anew.
void ForgetPixels(const EmbeddedPicture &picture);

} // namespace kelto
