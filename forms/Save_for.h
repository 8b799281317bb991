#pragma once

#include "application_file.h"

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

inline constexpr QSize SaveFormClientSize{295, 121};

inline constexpr SaveLabel SaveFormLabel{"Label1", "???Save Current Application???", QRect(44, 8, 207, 16)};

// What assistive technology calls the dialog (it shows no caption); its label
// is read as its description.
inline constexpr char SaveFormAccessibleName[] = "Save Application";

// The buttons, in tab order.
inline constexpr std::array<SaveButton, 3> SaveFormButtons{{
    {&TSave_Form::BitBtn1, "BitBtn1", "&Save", QRect(35, 40, 106, 33), SaveGlyph::Yes, ButtonRole::Default,
     &TSave_Form::BitBtn1Click},
    {&TSave_Form::BitBtn2, "BitBtn2", "&Dont Save", QRect(155, 40, 105, 33), SaveGlyph::No, ButtonRole::Cancel,
     &TSave_Form::BitBtn2Click},
    {&TSave_Form::BitBtn3, "BitBtn3", "&Return to App", QRect(79, 80, 137, 33), SaveGlyph::Abort,
     ButtonRole::Plain, &TSave_Form::BitBtn3Click},
}};

} // namespace kelto
