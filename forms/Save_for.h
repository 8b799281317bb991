#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace kelto {

class Application;
class Platform;

// The Save dialog: save the application and quit, quit without saving, or go
// back to the applicant form.
class TSave_Form : public QDialog {
    Q_OBJECT
public:
    TSave_Form(Application &application, Platform &platform, QWidget *parent = nullptr);

    QLabel *Label1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn3;

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    Application &application_;
    Platform &platform_;
};

} // namespace kelto
