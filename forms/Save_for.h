#pragma once

#include "application_file.h"
#include "layouts/Save_for.h"

#include <QDialog>
#include <QRect>
#include <QSize>

#include <array>

class QLabel;
class QPushButton;

namespace kelto {

class Application;
class Platform;

// The Save dialog: save the application and quit, quit without saving, or go
// back to the applicant form. It has no border and no caption bar.
class TSave_Form : public QDialog {
    Q_OBJECT
public:
    TSave_Form(Application &application, Platform &platform, QWidget *parent = nullptr);

    QLabel *Label1;
    QPushButton *BitBtn1; // "&Save"
    QPushButton *BitBtn2; // "&Dont Save"
    QPushButton *BitBtn3; // "&Return to App"

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    Application &application_;
    // Opened when the dialog is made, at start-up: every save goes there.
    ProgramFolder folder_;
    bool errorReportAwaited_ = false;
};

// The picture a button of the Save dialog shows beside its text: the
// program's yes, no and abort glyphs.
enum class SaveGlyph { Yes, No, Abort };

// What a button does for the dialog as a whole: the default button is pressed
// by Enter while no other button has the focus, the cancel button by Escape.
enum class ButtonRole { Plain, Default, Cancel };

// One button of the Save dialog, as the constructor builds it.
struct SaveButton {
    QPushButton *TSave_Form::*control;
    const char *name;
    const char *text;
    QRect place; // in the client area
    SaveGlyph glyph;
    ButtonRole role;
    void (TSave_Form::*click)();
};

// The one label of the Save dialog.
struct SaveLabel {
    const char *name;
    const char *text;
    QRect place;
};

namespace save_form_layout = layout::save_form;

inline constexpr QSize SaveFormClientSize{save_form_layout::ClientSize.width, save_form_layout::ClientSize.height};

constexpr QRect SaveFormPlace(layout::Rect r) { return {r.left, r.top, r.width, r.height}; }

inline constexpr SaveLabel SaveFormLabel{save_form_layout::Label1.name, save_form_layout::Label1.text,
                                         SaveFormPlace(save_form_layout::Label1.place)};

// What assistive technology calls the dialog (it shows no caption); its label
// is read as its description.
inline constexpr const char *SaveFormAccessibleName = save_form_layout::Title;

constexpr SaveGlyph SaveGlyphOf(layout::Glyph glyph)
{
    switch (glyph) {
    case layout::Glyph::No:
        return SaveGlyph::No;
    case layout::Glyph::Abort:
        return SaveGlyph::Abort;
    default:
        return SaveGlyph::Yes;
    }
}

constexpr ButtonRole ButtonRoleOf(layout::ButtonRole role)
{
    switch (role) {
    case layout::ButtonRole::Default:
        return ButtonRole::Default;
    case layout::ButtonRole::Cancel:
        return ButtonRole::Cancel;
    case layout::ButtonRole::Plain:
        break;
    }
    return ButtonRole::Plain;
}

// The dialog's member and handler of each button, in the layout's order.
struct SaveButtonMembers {
    QPushButton *TSave_Form::*control;
    void (TSave_Form::*click)();
};
inline constexpr std::array<SaveButtonMembers, 3> SaveButtonMembersOf{{
    {&TSave_Form::BitBtn1, &TSave_Form::BitBtn1Click},
    {&TSave_Form::BitBtn2, &TSave_Form::BitBtn2Click},
    {&TSave_Form::BitBtn3, &TSave_Form::BitBtn3Click},
}};
static_assert(save_form_layout::Buttons.size() == SaveButtonMembersOf.size());

constexpr std::array<SaveButton, 3> MakeSaveButtons()
{
    std::array<SaveButton, 3> buttons{};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const save_form_layout::Button &row = save_form_layout::Buttons[i];
        buttons[i] = {SaveButtonMembersOf[i].control, row.name, row.text, SaveFormPlace(row.place),
                      SaveGlyphOf(row.glyph), ButtonRoleOf(row.role), SaveButtonMembersOf[i].click};
    }
    return buttons;
}

// The buttons, in tab order.
inline constexpr std::array<SaveButton, 3> SaveFormButtons = MakeSaveButtons();

} // namespace kelto
