#pragma once

#include "layouts/Info_for.h"

#include <QDialog>
#include <QRect>
#include <QSize>

class QLabel;
class QPushButton;

namespace kelto {

// The fill-in notice, shown instead of saving while a field is empty. It has
// a caption bar but no system menu and no caption-bar buttons.
class TInfo_Form : public QDialog {
    Q_OBJECT
public:
    explicit TInfo_Form(QWidget *parent = nullptr);

    QLabel *Label1;
    QPushButton *Button1; // "OK", the default button

    void Button1Click();

    // Assistive technology reads, with the notice's text, which field to
    // fill out first ("Handle"); the notice shows its text alone. Named by
    // its caption, the notice has no description of its own: a screen
    // reader reads its text once, from the label.
    void NameEmptyField(const QString &field);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
};

// One control of the notice: its name, its text and its place in the client area.
struct InfoControl {
    const char *name;
    const char *text;
    QRect place;
};

inline constexpr QSize InfoFormClientSize{layout::info_form::ClientSize.width, layout::info_form::ClientSize.height};
inline constexpr const char *InfoFormCaption = layout::info_form::Caption;
constexpr InfoControl InfoControlOf(const layout::info_form::Control &control)
{
    return {control.name, control.text,
            QRect(control.place.left, control.place.top, control.place.width, control.place.height)};
}
inline constexpr InfoControl InfoFormLabel = InfoControlOf(layout::info_form::Label1);
inline constexpr InfoControl InfoFormButton = InfoControlOf(layout::info_form::Button1);

} // namespace kelto
