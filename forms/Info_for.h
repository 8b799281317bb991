#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace kelto {

// The fill-in notice, shown instead of saving while a field is empty.
class TInfo_Form : public QDialog {
    Q_OBJECT
public:
    explicit TInfo_Form(QWidget *parent = nullptr);

    QLabel *Label1;
    QPushButton *Button1;

    void Button1Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
};

} // namespace kelto
