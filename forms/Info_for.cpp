#include "Info_for.h"

#include "flow.h"
#include "window_layer.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace kelto {

TInfo_Form::TInfo_Form(QWidget *parent)
    // A caption bar with the title alone: no system menu, no close box.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    // The system font in its bold weight, as the applicant form has it: the
    // label's place is the width of its text in it.
    QFont font = window::SystemFont();
    font.setBold(true);
    window::SetUp(this, "Info_Form", QString::fromLatin1(InfoFormCaption), InfoFormClientSize, font);

    Label1 = new QLabel(QString::fromLatin1(InfoFormLabel.text), this);
    Label1->setObjectName(QString::fromLatin1(InfoFormLabel.name));
    Label1->setGeometry(InfoFormLabel.place);

    Button1 = new QPushButton(QString::fromLatin1(InfoFormButton.text), this);
    Button1->setObjectName(QString::fromLatin1(InfoFormButton.name));
    Button1->setGeometry(InfoFormButton.place);
    Button1->setAutoDefault(true);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TInfo_Form::Button1Click);
}

void TInfo_Form::NameEmptyField(const QString &field)
{
    Label1->setAccessibleName(field.isEmpty() ? QString()
                                              : Label1->text() + QStringLiteral(". Empty: ") + field + u'.');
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
    // Escape does nothing on the notice: there is no cancel button.
}

} // namespace kelto
