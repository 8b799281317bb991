#pragma once

// What assistive technology is told of the program's own controls, and what
// it can do with them, beyond what Qt tells of its widgets: the fields' text
// piece by piece, the labels tied to the fields they name, a press action for
// controls that are clicked without being buttons, the page tabs' selected
// state, and the truth about a window's controls while a dialog blocks it.

#include <QKeySequence>

#include <functional>

class QLabel;
class QWidget;

namespace kelto::accessible {

// Makes every single-line edit, memo, tab strip and row of dialog buttons of
// the program, every label and push button of its own windows, and so the
// controls given to the functions below, present themselves through the
// program's own interfaces. Called before the first such control is made;
// later calls do nothing.
void InstallInterfaces();

// Ties the label to a field it names: the field says that the label names
// it, and the label says that it names the field, as it does each field it
// is tied to ("City/State/Zip: " names three). The first field tied to a
// label becomes its buddy.
void TieLabel(QLabel *label, QWidget *field);

// Gives a control that is no button, such as a label or a picture to click,
// the press action of a button: it does what `press` does, which is what a
// click on it does; `key` is the key that does the same, if there is one.
void GivePressAction(QWidget *control, std::function<void()> press, const QKeySequence &key = {});

// Makes the field say, through its description, what becomes of a
// character typed into it that it does not keep as typed: one refused
// because the field is full, or one that the file's character set cannot
// hold, which the field keeps as "?". A screen reader that follows the
// field speaks it as the key is typed; once the keyboard has left the
// field, its description is what it was.
void TellWhatTypingKeeps(QWidget *field);

// From now on the window's controls, those it holds now, tell while a dialog
// shown over it blocks its input that they are not enabled, cannot take the
// keyboard and cannot be edited.
void TellWhenBlocked(QWidget *window);

} // namespace kelto::accessible
