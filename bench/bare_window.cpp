// The floor of the start-up benchmark: a Qt 6 Widgets program with one
// frameless 524 x 421 window and nothing else.

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(524, 421);
    window.show();
    return app.exec();
}
