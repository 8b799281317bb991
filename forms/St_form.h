#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace kelto {

class Application;

// The applicant form: eleven fields over a picture; every change of a field
// goes straight into the application sheet.
class TMain_Form : public QWidget {
    Q_OBJECT
public:
    explicit TMain_Form(Application &application, QWidget *parent = nullptr);

    QPushButton *Button1;
    QLabel *Cancle;

    void Button1Click();
    void CancleClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Application &application_;
};

} // namespace kelto
