#pragma once

// Pictures decoded at build time (resources/picture_pixels.cpp), so that the
// program shows them without reading or decoding a file.

#include <QImage>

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

// The splash picture, from resources/splash.bmp.
extern const EmbeddedPicture SplashPicture;

} // namespace kelto
