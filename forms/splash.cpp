#include "splash.h"

#include "layouts/splash.h"

#include "accessible_field.h"
#include "accessible_window.h"
#include "embedded_picture.h"
#include "flow.h"
#include "program_title.h"
#include "window_layer.h"
#include "window_manager_hints.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace kelto {

TApp_Form::TApp_Form(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    PresentAsWindow(staticMetaObject);
    window::SetUp(this, layout::app_form::Instance, QString::fromLatin1(ProgramTitle),
                  {layout::app_form::ClientSize.width, layout::app_form::ClientSize.height}, window::SystemFont());
    accessible::InstallInterfaces();

    Image1 = new QLabel(this);
    Image1->setObjectName(QString::fromLatin1(layout::app_form::PictureName));
    constexpr layout::Rect picture = layout::app_form::Picture;
    Image1->setGeometry(picture.left, picture.top, picture.width, picture.height);
    ShowStretched(*Image1, SplashPicture, SplashPictureShown);
    Image1->setFocusPolicy(Qt::StrongFocus);
    Image1->installEventFilter(this);
    // A screen reader presses the picture as it would a button.
    accessible::GivePressAction(Image1, [this] { Image1Click(); });
    // Shown with its window, right after the window is handed to the window
    // system (ShowPicture).
    Image1->hide();
}

void TApp_Form::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    if (visible && Image1->isHidden())
        ShowPicture();
}

// The picture comes up within the window's first paint, yet only once the
// window has been mapped: its accessible name and its own showing start Qt's
// accessibility bridge, which first connects to the session bus, and the
// window would wait for that before it reaches the screen.
void TApp_Form::ShowPicture()
{
    window_manager::SendRequests();
    Image1->show();
    Image1->setAccessibleName(QString::fromLatin1(layout::app_form::PictureAccessibleName));
    Image1->setAccessibleDescription(QString::fromLatin1(layout::app_form::PictureDescription));
    // The picture has the keyboard, so that Return or Space can do what a
    // click on it does for anyone who does not use a mouse.
    Image1->setFocus(Qt::OtherFocusReason);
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
    // The picture draws nothing for the keyboard's focus, so it is not drawn
    // again when it takes or loses it: that second drawing of a part of the
    // window made Qt keep a second copy of the picture's pixels to send them
    // to the X server, kept for as long as the program runs.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        return true;
    return QWidget::eventFilter(watched, event);
}

void TApp_Form::closeEvent(QCloseEvent *event)
{
    // The window system asked the program to close: it ends without saving.
    event->ignore();
    window::Close(this);
}

} // namespace kelto
