#include "Info_for.h"

#include "flow.h"
#include "window_layer.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace kelto {

TInfo_Form::TInfo_Form(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Info_Form"));
    setWindowTitle(QStringLiteral("! Info !"));
    setFixedSize(183, 79);
    setFont(window::SystemFont());

    Label1 = new QLabel(QStringLiteral("please fill out ALL fields"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(13, 8, 156, 16);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(47, 32, 89, 33);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TInfo_Form::Button1Click);
}

void TInfo_Form::Button1Click()
{
    NoticeAcknowledged();
}

void TInfo_Form::closeEvent(QCloseEvent *event)
{
    // A close from the window system acts as OK, giving the form back.
    event->ignore();
    Button1Click();
}

void TInfo_Form::reject()
{
    // Escape does nothing on the notice.
}

} // namespace kelto
