#include "splash.h"

#include "flow.h"
#include "window_layer.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace kelto {

TApp_Form::TApp_Form(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("App_Form"));
    // Lets tools that drive the program from outside tell its windows apart.
    setWindowRole(objectName());
    // The window's own title is never shown; the window system lists the
    // program under its title.
    setWindowTitle(QString::fromLatin1(ProgramTitle));
    setFixedSize(524, 421);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(9, 10, 505, 401);
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap(QStringLiteral(":/splash.bmp")));
    Image1->installEventFilter(this);
}

void TApp_Form::Image1Click()
{
    SplashClicked();
}

bool TApp_Form::eventFilter(QObject *watched, QEvent *event)
{
    // Only the picture reacts; the strip of window around it does not.
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && Image1->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        Image1Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TApp_Form::closeEvent(QCloseEvent *event)
{
    // The window system asked the program to close: it ends without saving.
    event->ignore();
    window::Close(this);
}

} // namespace kelto
