#include "splash.h"

#include "accessible_field.h"
#include "accessible_window.h"
#include "embedded_picture.h"
#include "flow.h"
#include "window_layer.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace kelto {

TApp_Form::TApp_Form(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    PresentAsWindow(staticMetaObject);
    window::SetUp(this, "App_Form", QString::fromLatin1(ProgramTitle), {524, 421}, window::SystemFont());
    accessible::InstallInterfaces();

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(9, 10, 505, 401);
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap::fromImage(SplashPicture.Image()));
    Image1->setAccessibleName(QStringLiteral("Splash picture"));
    Image1->setAccessibleDescription(
        QStringLiteral("KELTO Application Generator, click to begin. Return or Space begins as well."));
    // The picture has the keyboard, so that Return or Space can do what a
    // click on it does for anyone who does not use a mouse.
    Image1->setFocusPolicy(Qt::StrongFocus);
    Image1->setFocus(Qt::OtherFocusReason);
    Image1->installEventFilter(this);
    // A screen reader presses the picture as it would a button.
    accessible::GivePressAction(Image1, [this] { Image1Click(); });
}

void TApp_Form::Image1Click()
{
    SplashClicked();
}

bool TApp_Form::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Image1)
        return QWidget::eventFilter(watched, event);
    // Only the picture reacts; the strip of window around it does not.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && Image1->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        Image1Click();
        return true;
    }
    // The keys act as on a push button: Return at once, Space when it is let
    // go after it was pressed here. A key held down acts only once.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (!plain || key->isAutoRepeat())
            return QWidget::eventFilter(watched, event);
        const bool press = event->type() == QEvent::KeyPress;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && press) {
            Image1Click();
            return true;
        }
        if (key->key() == Qt::Key_Space) {
            if (press) {
                spacePressed_ = true;
            } else if (spacePressed_) {
                spacePressed_ = false;
                Image1Click();
            }
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut)
        spacePressed_ = false;
    return QWidget::eventFilter(watched, event);
}

void TApp_Form::closeEvent(QCloseEvent *event)
{
    // The window system asked the program to close: it ends without saving.
    event->ignore();
    window::Close(this);
}

} // namespace kelto
