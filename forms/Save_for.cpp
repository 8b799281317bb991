#include "Save_for.h"

#include "application_file.h"
#include "embedded_picture.h"
#include "flow.h"
#include "spare_descriptor.h"
#include "error_report.h"
#include "exception_net.h"
#include "program_title.h"
#include "window_layer.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <new>
#include <utility>

namespace kelto {

namespace {

// The glyph's picture and its twin with twice the pixels, for screens with
// more than one pixel to the unit. They are the program's own, built into it
// decoded: whatever icons the desktop's theme has, and whatever a platform
// theme makes of the style's standard glyphs, the buttons show these.
QIcon GlyphIcon(SaveGlyph glyph)
{
    const auto pictures = [glyph]() -> std::pair<const EmbeddedPicture &, const EmbeddedPicture &> {
        switch (glyph) {
        case SaveGlyph::Yes:
            return {YesGlyphPicture, YesGlyphPictureTwice};
        case SaveGlyph::No:
            return {NoGlyphPicture, NoGlyphPictureTwice};
        case SaveGlyph::Abort:
            break;
        }
        return {AbortGlyphPicture, AbortGlyphPictureTwice};
    }();
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(pictures.first.Image()));
    // The twin as Qt reads a picture named NAME@2x: two pixels to the unit.
    QPixmap twin = QPixmap::fromImage(pictures.second.Image());
    twin.setDevicePixelRatio(2);
    icon.addPixmap(twin);
    return icon;
}

} // namespace

TSave_Form::TSave_Form(Application &application, Platform &platform, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , application_(application)
    , folder_(platform)
{
    // The folder the program was started from, held from now on, so that
    // no name changed under the program leads a save elsewhere; and the
    // files of saves killed in an earlier run cleared from it, here rather
    // than in the save. A folder that cannot be opened now is tried again,
    // and reported, by the save.
    try {
        folder_.Open();
        RemoveStaleTemporaryFiles(folder_);
    } catch (const IoError &) {
    } catch (const std::bad_alloc &) {
    }

    // The system font in its bold weight, as the applicant form has it: the
    // label's place is the width of its text in it.
    QFont font = window::SystemFont();
    font.setBold(true);
    window::SetUp(this, "Save_Form", QString::fromLatin1(ProgramTitle), SaveFormClientSize, font);

    Label1 = new QLabel(QString::fromLatin1(SaveFormLabel.text), this);
    Label1->setObjectName(QString::fromLatin1(SaveFormLabel.name));
    Label1->setGeometry(SaveFormLabel.place);
    // Named by its title; its question is read from the label, once.
    setAccessibleName(QString::fromLatin1(SaveFormAccessibleName));

    QWidget *previous = nullptr;
    for (const SaveButton &row : SaveFormButtons) {
        auto *button = new QPushButton(QString::fromLatin1(row.text), this);
        this->*row.control = button;
        button->setObjectName(QString::fromLatin1(row.name));
        button->setGeometry(row.place);
        button->setIcon(GlyphIcon(row.glyph));
        // Enter presses whichever button has the focus; the default button
        // only while none of the others has it.
        button->setAutoDefault(true);
        button->setDefault(row.role == ButtonRole::Default);
        // A failed save is reported from here and the dialog stays up.
        connect(button, &QPushButton::clicked, this,
                [this, click = row.click] { window::RunHandler(this, [this, click] { (this->*click)(); }); });
        if (previous)
            setTabOrder(previous, button);
        previous = button;
    }
}

void TSave_Form::BitBtn1Click()
{
    // A failure to write is reported with what failed in the system's words;
    // the dialog stays up so that the user can try again or choose another
    // way. What the report needs is made ready before the save can fail,
    // and the reserve descriptor, given up for an earlier report and not to
    // be had again then, is taken again first where it can be.
    window::PrepareErrorReport(this);
    spare_descriptor::Take();
    try {
        switch (SaveApplication(application_, folder_)) {
        case SaveResult::Incomplete:
            ApplicationIncomplete();
            break;
        case SaveResult::Saved:
            ApplicationSaved();
            break;
        }
    } catch (const IoError &error) {
        window::ReportError(this, QString::fromUtf8(error.what()), QString::fromLocal8Bit(error.detail()));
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

void TSave_Form::showEvent(QShowEvent *event)
{
    // Once the dialog is first on the screen, well before a hand reaches a
    // key: what a report of a failed save needs, which only a save started
    // here can need (the save makes it ready itself if it comes first). Not
    // made ahead at start-up, where it would be memory kept for a report
    // that may never come.
    if (!errorReportAwaited_) {
        errorReportAwaited_ = true;
        window::OnceDrawn(this, [this] { window::PrepareErrorReport(this); });
    }
    // Each time the dialog comes up the keyboard is on the first button in
    // tab order, "Save", whichever button had it when the dialog was left.
    if (!event->spontaneous())
        (this->*SaveFormButtons.front().control)->setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(event);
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
    // Escape presses the cancel button.
    for (const SaveButton &row : SaveFormButtons) {
        if (row.role == ButtonRole::Cancel)
            (this->*row.control)->click();
    }
}

} // namespace kelto
