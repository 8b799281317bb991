#include "St_form.h"

#include "flow.h"
#include "splash.h"
#include "window_layer.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace kelto {

TMain_Form::TMain_Form(Application &application, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , application_(application)
{
    setObjectName(QStringLiteral("Main_Form"));
    setWindowTitle(QString::fromLatin1(ProgramTitle));
    setFixedSize(524, 420);
    setFont(window::SystemFont());

    Button1 = new QPushButton(QStringLiteral("&Options"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(217, 328, 89, 33);
    Button1->setFocusPolicy(Qt::ClickFocus);
    connect(Button1, &QPushButton::clicked, this, &TMain_Form::Button1Click);

    Cancle = new QLabel(QStringLiteral("Close Mivrel"), this);
    Cancle->setObjectName(QStringLiteral("Cancle"));
    Cancle->setGeometry(217, 392, 89, 16);
    Cancle->installEventFilter(this);
}

void TMain_Form::Button1Click()
{
    OptionsRequested();
}

void TMain_Form::CancleClick()
{
    CloseRequested();
}

bool TMain_Form::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Cancle && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        CancleClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TMain_Form::closeEvent(QCloseEvent *event)
{
    // A close asked by the window system ends the program without saving.
    event->ignore();
    window::Close(App_Form);
}

} // namespace kelto
