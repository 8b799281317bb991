#include "embedded_picture.h"

#include <QLabel>
#include <QPixmap>

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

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

void ForgetPixels(const EmbeddedPicture &picture)
{
    // The whole pages within the pixels: never written, they are dropped
    // from the program's memory and read from its file on the next use.
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0)
        return;
    const auto size = static_cast<std::uintptr_t>(page);
    const auto begin = reinterpret_cast<std::uintptr_t>(picture.pixels);
    const std::uintptr_t end = begin + static_cast<std::size_t>(picture.bytesPerLine) * picture.height;
    const std::uintptr_t first = (begin + size - 1) / size * size;
    const std::uintptr_t last = end / size * size;
    if (first < last)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_DONTNEED);
}

} // namespace kelto
