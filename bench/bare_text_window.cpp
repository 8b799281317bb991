// The memory floor of the start-up benchmark: the bare window of
// bare_window.cpp showing one line of text in Qt's default font, so that
// Qt's fonts are loaded as in any program that shows text.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(524, 421);
    auto *line = new QLabel(QStringLiteral("Kelto Application Generator"), &window);
    line->move(10, 10);
    window.show();
    return app.exec();
}
