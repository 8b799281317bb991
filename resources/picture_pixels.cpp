// Decodes a picture once, at build time, into the pixels the program would
// otherwise decode at every start, and writes them as C++:
//   picture_pixels PICTURE NAME OUTPUT.cpp [SHOWN_NAME WIDTH HEIGHT]
// The pixels are those Qt keeps for the picture on a true-colour screen
// (32 bits a pixel, opaque unless the picture has an alpha channel), so that
// the program draws exactly what it drew from the file. With SHOWN_NAME, the
// picture is also written stretched to WIDTH x HEIGHT with Qt's smooth
// scaling, as a label with scaled contents draws it, so that the program
// draws it as it is instead of scaling it as it starts.
// A PICTURE among Qt's own resources (":/qt-project.org/...") is read from
// the Qt the program is built with, and NAMEFile written beside it: the
// picture file's size and time of change, by which the program knows that
// the Qt it runs with has the same picture.

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QStyleFactory>

#include <cstdio>
#include <cstdlib>

namespace {

// Appends the picture's pixels and its EmbeddedPicture named NAME.
void Write(QByteArray &out, const QImage &picture, const char *name)
{
    const QByteArray pixels = QByteArray(name) + "Pixels";
    out += "\nalignas(16) static const unsigned char " + pixels + "[] = {\n";
    const auto *bits = picture.constBits();
    const qsizetype size = picture.sizeInBytes();
    for (qsizetype i = 0; i < size; ++i) {
        out += QByteArray::number(bits[i]);
        out += (i % 32 == 31 || i + 1 == size) ? ",\n" : ",";
    }
    out += "};\n";
    out += "extern const EmbeddedPicture " + QByteArray(name) + "{" + QByteArray::number(picture.width()) + ", "
           + QByteArray::number(picture.height()) + ", " + QByteArray::number(picture.bytesPerLine()) + ", "
           + (picture.hasAlphaChannel() ? "true" : "false") + ", " + pixels + "};\n";
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4 && argc != 7) {
        std::fprintf(stderr, "usage: picture_pixels PICTURE NAME OUTPUT.cpp [SHOWN_NAME WIDTH HEIGHT]\n");
        return 2;
    }
    // Qt's own pictures are in the widgets library's resources, which are
    // there once the library is loaded.
    (void)QStyleFactory::keys();
    const QString path = QString::fromLocal8Bit(argv[1]);
    QImage picture(path);
    if (picture.isNull()) {
        std::fprintf(stderr, "picture_pixels: cannot read %s\n", argv[1]);
        return 1;
    }
    const bool alpha = picture.hasAlphaChannel();
    picture.convertTo(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);

    QByteArray out;
    out += "// Made at build time by picture_pixels from " + QByteArray(argv[1]).split('/').last() + ".\n";
    out += "#include \"embedded_picture.h\"\n\nnamespace kelto {\n";
    Write(out, picture, argv[2]);
    if (path.startsWith(u':')) {
        const QFileInfo info(path);
        out += "extern const EmbeddedPictureFile " + QByteArray(argv[2]) + "File{" + QByteArray::number(info.size())
               + ", " + QByteArray::number(info.lastModified().toSecsSinceEpoch()) + "};\n";
    }
    if (argc == 7) {
        const QSize size(std::atoi(argv[5]), std::atoi(argv[6]));
        if (size.isEmpty()) {
            std::fprintf(stderr, "picture_pixels: no size %s x %s\n", argv[5], argv[6]);
            return 2;
        }
        Write(out, picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), argv[4]);
    }
    out += "\n} // namespace kelto\n";

    QFile file(QString::fromLocal8Bit(argv[3]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size() || !file.flush()) {
        std::fprintf(stderr, "picture_pixels: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
