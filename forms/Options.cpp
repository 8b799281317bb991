#include "Options.h"

#include "flow.h"
#include "sheet.h"
#include "window_layer.h"

#include <QCloseEvent>
#include <QPushButton>

namespace kelto {

TOptions_Form::TOptions_Form(Application &application, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , application_(application)
{
    setObjectName(QStringLiteral("Options_Form"));
    setWindowTitle(QStringLiteral("Options"));
    setFixedSize(382, 217);
    setFont(window::DialogFont());

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(297 + 1, 12, 77, 27);
    OKBtn->setAutoDefault(false);
    connect(OKBtn, &QPushButton::clicked, this, &TOptions_Form::OKBtnClick);
}

void TOptions_Form::OKBtnClick()
{
    application_.CommitOptions();
    OptionsConfirmed();
}

void TOptions_Form::closeEvent(QCloseEvent *event)
{
    // The caption bar's close acts as OK: the boxes keep their ticks, so a
    // close that did not commit would show choices the file then lacks.
    event->ignore();
    OKBtnClick();
}

void TOptions_Form::reject()
{
    // The dialog has no cancel button: Escape does nothing.
}

} // namespace kelto
