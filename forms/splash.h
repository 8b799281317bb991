#pragma once

#include <QWidget>

class QLabel;

namespace kelto {

// The splash window: the program's main window, a picture to click.
class TApp_Form : public QWidget {
    Q_OBJECT
public:
    explicit TApp_Form(QWidget *parent = nullptr);

    QLabel *Image1;

    void Image1Click();

    // Shows the window; the first time, its picture with it.
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void ShowPicture();

    bool spacePressed_ = false; // Space went down on the picture
};

} // namespace kelto
