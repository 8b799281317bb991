#pragma once

#include <QDialog>

class QPushButton;

namespace kelto {

class Application;

// The Options dialog: interests, distribution site and picture request on six
// pages. Every control writes its option slot at once; OK commits them.
class TOptions_Form : public QDialog {
    Q_OBJECT
public:
    explicit TOptions_Form(Application &application, QWidget *parent = nullptr);

    QPushButton *OKBtn;

    void OKBtnClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    Application &application_;
};

} // namespace kelto
