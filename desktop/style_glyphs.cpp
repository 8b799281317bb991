#include "style_glyphs.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cmath>
#include <utility>
#include <vector>

namespace kelto::window {

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)

namespace {

qint64 Area(const QSize &size)
{
    return qint64(size.width()) * size.height();
}

QImage ReadPng(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    QImage picture = reader.read();
    // Chosen by its pixels; the icon asked for it sets their ratio.
    picture.setDevicePixelRatio(1.0);
    return picture;
}

// One picture of an icon: the size it is chosen by (the size declared for
// it until it is read, its own after), and the icon of it alone, which
// shrinks it to fit, greys it out or marks it as Qt's icons do.
struct IconPicture {
    QSize size;
    QString path;
    QIcon alone;
};

// An icon of pictures, each for a size, read when first shown, that chooses
// among them as Qt's icon of picture files does: for a request of so many
// pixels, the picture with the smallest size at least as large, or the
// largest where none is; each compared with the best of those before it,
// a later one winning a tie.
class IconPictures : public QIconEngine {
public:
    explicit IconPictures(std::vector<IconPicture> pictures)
        : pictures_(std::move(pictures))
    {
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        IconPicture *picture = Choose(size);
        if (!picture)
            return {};
        if (picture->alone.isNull()) {
            const QImage read = ReadPng(picture->path);
            if (read.isNull())
                return {};
            picture->size = read.size();
            picture->alone = QIcon(QPixmap::fromImage(read));
        }
        return picture->alone.pixmap(size, 1.0, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const IconPicture *picture = Choose(size);
        if (!picture)
            return {};
        QSize actual = picture->size;
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPaintDevice *device = painter->device();
        const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off) {
            for (const IconPicture &picture : pictures_)
                sizes.append(picture.size);
        }
        return sizes;
    }

    bool isNull() override { return pictures_.empty(); }

    QIconEngine *clone() const override { return new IconPictures(*this); }

private:
    IconPicture *Choose(const QSize &size)
    {
        const qint64 asked = Area(size);
        IconPicture *best = nullptr;
        for (IconPicture &picture : pictures_) {
            if (!best) {
                best = &picture;
                continue;
            }
            const qint64 a = Area(picture.size);
            const qint64 b = Area(best->size);
            const qint64 chosen = qMin(a, b) >= asked ? qMin(a, b) : qMax(a, b);
            if (chosen == a)
                best = &picture;
        }
        return best;
    }

    std::vector<IconPicture> pictures_;
};

// The path of `path`'s twin for `ratio` pixels to the unit (NAME@2x.png).
QString TwinPath(const QString &path, int ratio)
{
    qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0 || dot < path.lastIndexOf(u'/'))
        dot = path.size();
    QString twin = path;
    twin.insert(dot, QStringLiteral("@%1x").arg(ratio));
    return twin;
}

} // namespace

QIcon StandardGlyph(QStyle::StandardPixmap glyph, const QWidget *widget)
{
    // The style's icon is made of these pictures of Qt's, each declared for
    // the square size in its name.
    const char *name = glyph == QStyle::SP_DialogYesButton  ? "yes"
                       : glyph == QStyle::SP_DialogNoButton ? "no"
                                                            : nullptr;
    std::vector<IconPicture> pictures;
    for (int side : {16, 32, 128}) {
        if (!name)
            break;
        const QString path = QStringLiteral(":/qt-project.org/styles/commonstyle/images/standardbutton-%1-%2.png")
                                 .arg(QLatin1StringView(name))
                                 .arg(side);
        if (!QFile::exists(path)) {
            pictures.clear();
            break;
        }
        pictures.push_back({QSize(side, side), path, QIcon()});
    }
    if (pictures.empty())
        return widget->style()->standardIcon(glyph, nullptr, widget);
    return QIcon(new IconPictures(std::move(pictures)));
}

QIcon PictureGlyph(const QString &path)
{
    const QImage picture = ReadPng(path);
    if (picture.isNull())
        return {};
    std::vector<IconPicture> pictures{{picture.size(), path, QIcon(QPixmap::fromImage(picture))}};
    const qreal screenRatio = qApp->devicePixelRatio();
    for (int ratio = qMin(int(std::ceil(screenRatio)), 9); screenRatio > 1.0 && ratio > 1; --ratio) {
        const QString twinPath = TwinPath(path, ratio);
        if (!QFile::exists(twinPath))
            continue;
        const QImage twin = ReadPng(twinPath);
        if (!twin.isNull())
            pictures.push_back({twin.size(), twinPath, QIcon(QPixmap::fromImage(twin))});
        break;
    }
    if (pictures.size() == 1)
        return pictures.front().alone;
    return QIcon(new IconPictures(std::move(pictures)));
}

void PrepareGlyphs() {}

#else

QIcon StandardGlyph(QStyle::StandardPixmap glyph, const QWidget *widget)
{
    return widget->style()->standardIcon(glyph, nullptr, widget);
}

QIcon PictureGlyph(const QString &path)
{
    return QIcon(path);
}

void PrepareGlyphs()
{
    (void)QImageReader::supportedImageFormats();
}

#endif

} // namespace kelto::window
