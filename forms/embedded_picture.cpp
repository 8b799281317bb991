#include "embedded_picture.h"

#include <QLabel>
#include <QPixmap>

namespace kelto {

void ShowStretched(QLabel &label, const EmbeddedPicture &picture, const EmbeddedPicture &stretched)
{
    const QImage ready = stretched.Image();
    if (label.devicePixelRatioF() == 1.0 && label.size() == ready.size()) {
        // Stretching the picture at its first paint cost more than the rest
        // of the window's drawing.
        label.setScaledContents(false);
        label.setPixmap(QPixmap::fromImage(ready));
        return;
    }
    label.setScaledContents(true);
    label.setPixmap(QPixmap::fromImage(picture.Image()));
}

} // namespace kelto
