#pragma once

// The mark of the field that has the keyboard.

#include <QColor>
#include <QFocusFrame>

namespace kelto {

// Marks the field of the window that has the keyboard, a single-line edit
// or a memo: its outer two pixels drawn in the mark's colour, over its
// border. A field without the keyboard looks as it always does. The mark is
// a focus frame, so that it is no control of its own for assistive
// technology; it is laid over the field (the fields never move), takes no
// input and is transparent but for the mark.
class FocusMark : public QFocusFrame {
public:
    FocusMark(QWidget *window, QColor colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Marks the field, or nothing when null.
    void Mark(QWidget *field);
    QRegion Ring() const;

    QColor colour_;
    static constexpr int MarkWidth = 2;
};

} // namespace kelto
