#include "focus_mark.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegion>

namespace kelto {

FocusMark::FocusMark(QWidget *window, QColor colour)
    : QFocusFrame(window)
    , colour_(colour)
{
    // It paints every pixel of its ring, so what lies below the ring is not
    // drawn again with it: typing in a memo beneath redraws only the memo.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
    connect(qApp, &QApplication::focusChanged, this, [this, window](QWidget *, QWidget *now) {
        const bool field = now && now->window() == window
                           && (qobject_cast<QLineEdit *>(now) || qobject_cast<QPlainTextEdit *>(now));
        Mark(field ? now : nullptr);
    });
}

void FocusMark::Mark(QWidget *field)
{
    if (!field) {
        hide();
        return;
    }
    setGeometry(QRect(field->mapTo(parentWidget(), QPoint(0, 0)), field->size()));
    setMask(Ring());
    raise();
    show();
}

void FocusMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (const QRect &part : Ring())
        painter.fillRect(part, colour_);
}

QRegion FocusMark::Ring() const
{
    return QRegion(rect()) - QRegion(rect().adjusted(MarkWidth, MarkWidth, -MarkWidth, -MarkWidth));
}

} // namespace kelto
