#include "Save_for.h"

#include "application_file.h"
#include "flow.h"
#include "window_layer.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace kelto {

TSave_Form::TSave_Form(Application &application, Platform &platform, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , application_(application)
    , platform_(platform)
{
    setObjectName(QStringLiteral("Save_Form"));
    setWindowTitle(QString::fromLatin1(ProgramTitle));
    setFixedSize(295, 121);
    setFont(window::SystemFont());

    Label1 = new QLabel(QStringLiteral("???Save Current Application???"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(44, 8, 207, 16);

    BitBtn1 = new QPushButton(QStringLiteral("&Save"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(35, 40, 106, 33);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TSave_Form::BitBtn1Click);

    BitBtn2 = new QPushButton(QStringLiteral("&Dont Save"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(155, 40, 105, 33);
    connect(BitBtn2, &QPushButton::clicked, this, &TSave_Form::BitBtn2Click);

    BitBtn3 = new QPushButton(QStringLiteral("&Return to App"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setGeometry(79, 80, 137, 33);
    connect(BitBtn3, &QPushButton::clicked, this, &TSave_Form::BitBtn3Click);
}

void TSave_Form::BitBtn1Click()
{
    // A failure to write travels on to the general error report; the dialog
    // stays up so that the user can try again or choose another way.
    switch (SaveApplication(application_, platform_)) {
    case SaveResult::Incomplete:
        ApplicationIncomplete();
        break;
    case SaveResult::Saved:
        ApplicationSaved();
        break;
    }
}

void TSave_Form::BitBtn2Click()
{
    LeaveWithoutSaving();
}

void TSave_Form::BitBtn3Click()
{
    ReturnToForm();
}

void TSave_Form::closeEvent(QCloseEvent *event)
{
    // A close from the window system goes back to the form, never leaving it
    // disabled with no window to go on with.
    event->ignore();
    BitBtn3Click();
}

void TSave_Form::reject()
{
    // Escape is the cancel button, "Dont Save".
    BitBtn2Click();
}

} // namespace kelto
