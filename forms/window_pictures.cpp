#include "window_pictures.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QString>

#include <cstddef>

namespace kelto::window {

namespace {

// A number as Qt writes it into a key of its pixmap cache: each byte from
// the lowest, each as two hexadecimal digits, the lower digit first.
template <typename Number>
QString CacheKeyDigits(Number number)
{
    static constexpr char digits[] = "0123456789abcdef";
    QString text;
    for (std::size_t i = 0; i < sizeof(Number); ++i) {
        const unsigned byte = (static_cast<quint64>(number) >> (8 * i)) & 0xff;
        text += QLatin1Char(digits[byte & 0xf]);
        text += QLatin1Char(digits[byte >> 4]);
    }
    return text;
}

// The key under which QPixmap::load keeps the picture at `path`: its path,
// when it was last changed, its size and the kind of pixmap (a plain one).
// Should a Qt make its keys otherwise, Fusion finds nothing under this one
// and reads the picture itself, as it would without it.
QString LoadedPixmapKey(const QString &path)
{
    const QFileInfo info(path);
    return QStringLiteral("qt_pixmap") + info.absoluteFilePath()
           + CacheKeyDigits(static_cast<quint32>(info.lastModified().toSecsSinceEpoch()))
           + CacheKeyDigits(static_cast<quint64>(info.size())) + CacheKeyDigits(quint32(0));
}

} // namespace

QImage ReadPicture(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

void KeepStylePictures()
{
    const QString groupBox = QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
    const QImage picture = ReadPicture(groupBox);
    if (!picture.isNull())
        QPixmapCache::insert(LoadedPixmapKey(groupBox), QPixmap::fromImage(picture));
}

} // namespace kelto::window
