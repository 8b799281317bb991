#pragma once

// The Save dialog's glyphs: the style's yes and no, and our abort picture.
// Made as Qt makes them (QStyle::standardIcon, QIcon(path)), Qt first loads
// every image-format plugin installed to ask each whether it reads the
// pictures, before its own PNG reader does: 0.2 MiB of code and a
// millisecond of the dialog's first showing for pictures that are PNG. On
// Qt 6.4 these are made of the same pictures, read by Qt's own PNG reader
// alone, and answer every request as Qt's icons do, one after the other
// (Qt's icon of the style's pictures answers a request differently once it
// has read a picture: it then goes by the picture's own size, a little
// smaller than the one it was declared for). Where that answering has not
// been compared (later Qts), they are Qt's own icons.

#include <QIcon>
#include <QStyle>

class QString;
class QWidget;

namespace kelto::window {

// The style's glyph `glyph` (QStyle::SP_DialogYesButton or
// QStyle::SP_DialogNoButton) as `widget`'s style makes it; any other glyph
// is the style's own icon.
QIcon StandardGlyph(QStyle::StandardPixmap glyph, const QWidget *widget);

// The icon of the PNG picture at `path`, as QIcon(path) makes it: on a screen
// with more than one pixel to the unit, with its twin NAME@2x.png (up to
// NAME@9x.png, the nearest above the screen's ratio first) where it has one.
QIcon PictureGlyph(const QString &path);

// Ahead of the Save dialog's first showing, what making its glyphs would
// do there for the first time: where they are Qt's own icons (later Qts),
// loading the image-format plugins, which Qt asks about every picture file
// an icon is made of; nothing where they are read by Qt's PNG reader alone.
void PrepareGlyphs();

} // namespace kelto::window
