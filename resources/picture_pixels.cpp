// Decodes a picture once, at build time, into the pixels the program would
// otherwise decode at every start, and writes them as C++:
//   picture_pixels PICTURE NAME OUTPUT.cpp
// The pixels are those Qt keeps for the picture on a true-colour screen
// (32 bits a pixel, opaque unless the picture has an alpha channel), so that
// the program draws exactly what it drew from the file.

#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: picture_pixels PICTURE NAME OUTPUT.cpp\n");
        return 2;
    }
    QImage picture(QString::fromLocal8Bit(argv[1]));
    if (picture.isNull()) {
        std::fprintf(stderr, "picture_pixels: cannot read %s\n", argv[1]);
        return 1;
    }
    const bool alpha = picture.hasAlphaChannel();
    picture.convertTo(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);

    QByteArray out;
    out += "// Made at build time by picture_pixels from " + QByteArray(argv[1]).split('/').last() + ".\n";
    out += "#include \"embedded_picture.h\"\n\nnamespace kelto {\nnamespace {\nalignas(16) const unsigned char Pixels[] = {\n";
    const auto *bits = picture.constBits();
    const qsizetype size = picture.sizeInBytes();
    for (qsizetype i = 0; i < size; ++i) {
        out += QByteArray::number(bits[i]);
        out += (i % 32 == 31 || i + 1 == size) ? ",\n" : ",";
    }
    out += "};\n} // namespace\n\n";
    out += "extern const EmbeddedPicture " + QByteArray(argv[2]) + "{" + QByteArray::number(picture.width()) + ", "
           + QByteArray::number(picture.height()) + ", " + QByteArray::number(picture.bytesPerLine()) + ", "
           + (alpha ? "true" : "false") + ", Pixels};\n\n} // namespace kelto\n";

    QFile file(QString::fromLocal8Bit(argv[3]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size() || !file.flush()) {
        std::fprintf(stderr, "picture_pixels: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
