#pragma once

// The pictures the windows show at start-up, read as the PNG files they
// are. Left to find out a picture's format itself (QPixmap(path),
// QIcon(path)), Qt first loads every image-format plugin installed and asks
// each of them whether it reads the picture, before its own PNG reader
// does: 0.2 MiB of code kept in memory for pictures the program
// never shows. Every picture here is a PNG that Qt reads itself.

#include <QImage>

class QString;

namespace kelto::window {

// The PNG picture at `path` (a file or a resource), read by Qt's own PNG
// reader alone; a null image when it is none.
QImage ReadPicture(const QString &path);

// Reads the pictures that the Fusion style loads for itself while it draws
// (a group box's frame) and leaves them in Qt's pixmap cache, where Fusion
// takes them from. Called once the style is set.
void KeepStylePictures();

} // namespace kelto::window
