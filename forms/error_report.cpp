#include "error_report.h"

#include "program_title.h"
#include "spare_descriptor.h"
#include "window_layer.h"
#include "window_manager_hints.h"
#include "window_placement.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QImage>
#include <QPointer>
#include <QtMath>
#include <QScreen>
#include <QShowEvent>
#include <QSpacerItem>

#include <algorithm>
#include <utility>
#include <cstddef>
#include <cstdlib>
#include <optional>

namespace kelto::window {

namespace {

using placement::CentredOver;
using placement::ScreenOf;

// Room beside the caption's text for what a window manager draws in the
// caption bar: the window's icon and its buttons.
constexpr int CaptionBarRoom = 160;
// The stop icon and the margins left of the line under the message.
constexpr int DetailIndent = 80;

// The text with a line break allowed anywhere inside a word (a run between
// spaces and slashes) that is wider than `width`: a zero-width space after
// each of its characters. A long folder name then wraps inside the box
// instead of running past its edge.
QString BreakableWithin(const QString &text, const QFontMetrics &metrics, int width)
{
    QString broken;
    QString word;
    const auto flush = [&] {
        if (metrics.horizontalAdvance(word) <= width) {
            broken += word;
        } else {
            for (const QChar c : std::as_const(word)) {
                broken += c;
                if (!c.isHighSurrogate())
                    broken += QChar(0x200B);
            }
        }
        word.clear();
    };
    for (const QChar c : text) {
        word += c;
        if (c == QLatin1Char(' ') || c == QLatin1Char('/'))
            flush();
    }
    flush();
    return broken;
}

// The error report: placed over the window it reports from once its size is
// known, which a message box settles only as it is shown. One box is made
// ahead and shows every report from its window in turn: making a message box
// cost more than showing it.
class ErrorBox : public QMessageBox {
public:
    explicit ErrorBox(QWidget *owner)
        : QMessageBox(QMessageBox::Critical, QString::fromLatin1(ProgramTitle).left(63), QString(), QMessageBox::Ok,
                      owner)
    {
        // The caption never changes: measured once.
        QFont caption = font();
        caption.setBold(true);
        captionWidth_ = QFontMetrics(caption).horizontalAdvance(windowTitle());
    }

    // The message followed by a full stop, and under it the line that says
    // what failed, as a box made for them has them.
    void fill(const QString &message, const QString &detail)
    {
        setText(message + QLatin1Char('.'));
        // The line under the message is made anew each time, so that nothing
        // an earlier report set on it (how it wraps) stays; the box only lets
        // the old one go later, and it goes now.
        QLabel *earlier = InformativeLine();
        setInformativeText(QString());
        delete earlier;
        setInformativeText(detail);
        // The box is as wide as its caption needs, so that the window manager
        // shows all of the title, and as the line under the message, so that
        // it stays one line where the screen has room for it.
        const int room = ScreenOf(this)->availableGeometry().width() * 3 / 4;
        if (QLabel *line = InformativeLine()) {
            line->setText(BreakableWithin(detail, QFontMetrics(line->font()), room - DetailIndent));
            // Read out as it is, without the breaks.
            line->setAccessibleName(detail);
        }
        // Both texts are plain: laid out as plain text, not as a document
        // that the mouse could select in, which the box laid out some eighty
        // times as it was first shown (the whole text stays copied by
        // Ctrl+C). The pixels are the same.
        for (QLabel *text : {findChild<QLabel *>(QStringLiteral("qt_msgbox_label")), InformativeLine()}) {
            if (text)
                text->setTextInteractionFlags(Qt::NoTextInteraction);
        }
        if (auto *grid = qobject_cast<QGridLayout *>(layout())) {
            const int width = std::max(captionWidth_ + CaptionBarRoom,
                                       std::min(QFontMetrics(font()).horizontalAdvance(detail) + DetailIndent, room));
            grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                          grid->columnCount());
        }
    }

    QLabel *InformativeLine() const
    {
        return findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    }

    // Where its outer frame is centred, for a frame of that size: over the
    // outer frame of the window it reports from.
    QPoint centredFrame(QSize outer) const
    {
        const QRect over = parentWidget() ? placement::OuterFrameOf(parentWidget()->window())
                                          : ScreenOf(this)->availableGeometry();
        return CentredOver(over, outer, ScreenOf(this)->availableGeometry());
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        // Placed before it is first mapped; once it is, the frame watch
        // alone moves it, on the frame the manager really draws.
        if (event->spontaneous())
            return;
        const QMargins frame = window_manager::FrameExtents(this).value_or(QMargins());
        placement::MoveFrameTo(this, centredFrame(size().grownBy(frame)), frame);
    }

private:
    int captionWidth_ = 0;
};

// Address space kept in reserve for the report, as the descriptor is: a box
// shown needs pixels of its own to be drawn into (up to a few MiB on a wide
// screen with twice the pixels), which a save that failed for want of
// memory would not find. Reserved, never touched, so it costs no memory in
// use; given up as the box is shown, taken again once it is answered.
constexpr std::size_t MemoryReserveBytes = 8u << 20;
void *MemoryReserve = nullptr;

void TakeMemoryReserve()
{
    if (!MemoryReserve)
        MemoryReserve = std::malloc(MemoryReserveBytes);
}

void ReleaseMemoryReserve()
{
    std::free(MemoryReserve);
    MemoryReserve = nullptr;
}

// Draws the characters in the font off the screen, once at each place
// within a device pixel that a glyph may stand at (Qt places glyphs to a
// 64th of a pixel and keeps a glyph drawn for each of a few parts of a
// pixel), so that Qt's glyph cache holds every one the box may draw, on a
// screen of `ratio` device pixels to a pixel.
void RenderEveryPlacing(const QString &characters, const QFont &font, qreal ratio)
{
    const QFontMetricsF metrics(font);
    constexpr int Placings = 64;
    // One line, drawn over and over, its baseline on a whole pixel as a
    // label's is.
    QImage page(QSize(qCeil(metrics.horizontalAdvance(characters)) + 2, qCeil(metrics.height())) * ratio,
                QImage::Format_RGB32);
    page.setDevicePixelRatio(ratio);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setFont(font);
    for (int placing = 0; placing < Placings; ++placing)
        painter.drawText(QPointF(placing / (Placings * ratio), qCeil(metrics.ascent())), characters);
}

// The box made ready, which reports from its owner are shown in.
QPointer<ErrorBox> &ReadyBox()
{
    static QPointer<ErrorBox> ready;
    return ready;
}

// What is done once a report is answered: the reserves taken again, and the
// keyboard given back to the window reported from, which without a window
// manager nothing else would do.
void ConnectAnswer(ErrorBox *box, QWidget *owner)
{
    QPointer<QWidget> back = owner;
    QObject::connect(box, &QMessageBox::finished, qApp, [back] {
        spare_descriptor::Take();
        TakeMemoryReserve();
        if (back && back->isVisible()) {
            // Keys typed before the compositor hands the keyboard back
            // are kept for the window (XWayland).
            window_manager::HoldKeysFor(back);
            back->activateWindow();
        }
    });
}

} // namespace

void PrepareErrorReport(QWidget *owner)
{
    if (ReadyBox() || !owner)
        return;
    TakeMemoryReserve();
    // Every character a message or a file's path is likely to hold: the
    // printable ASCII and the Latin-1 letters, in the box's font.
    QString characters;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        characters += QChar(c);
    for (char16_t c = 0xA0; c <= 0xFF; ++c)
        characters += QChar(c);
    auto *box = new ErrorBox(owner->window());
    box->setObjectName(QStringLiteral("ErrorReport"));
    box->fill(characters, characters);
    ConnectAnswer(box, owner->window());
    ReadyBox() = box;
    // Its window made with the window system (which, for a window never
    // shown, was half of the box's first showing; without a window system,
    // offscreen, there is nothing to gain), and drawn once off the screen:
    // the glyphs, the icon's pixels and the style's own pieces are loaded
    // and kept in Qt's caches.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        box->winId();
    box->ensurePolished();
    box->adjustSize();
    DrawOffScreen(box);
    RenderEveryPlacing(characters, box->font(), box->devicePixelRatioF());
}

void ReportError(QWidget *from, const QString &message, const QString &detail)
{
    QWidget *owner = from ? from->window() : QApplication::activeWindow();
    PrepareErrorReport(owner);
    // The box is drawn even when the error was that no descriptor, or no
    // memory, was left: the reserves are given up before anything of it is
    // made.
    spare_descriptor::Release();
    ReleaseMemoryReserve();
    ErrorBox *box = ReadyBox();
    if (!box || box->parentWidget() != owner || box->isVisible()) {
        // From another window, or over a report still up: a box of its own.
        box = new ErrorBox(owner);
        box->setObjectName(QStringLiteral("ErrorReport"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        ConnectAnswer(box, owner);
    }
    box->fill(message, detail);
    // The box belongs to the window it reports from and is modal to it (and
    // so to that window's own owner): it is no window of its own in the task
    // list, and nothing else takes input while it is up.
    // QWidget's modality, not QMessageBox's: that makes a box modal to a
    // window a sheet, which on Wayland gets no title bar.
    box->QWidget::setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    if (owner)
        window_manager::KeepOutOfTaskList(box);
    // Where not even the reserves are enough to draw it (on Wayland, a
    // limit under the reserve's numbers), it comes up once it can be drawn,
    // and meanwhile standard error says what it says; a later report from
    // the same window takes its place.
    const QString said = detail.isEmpty() ? QStringLiteral("the error box \"%1.\" cannot be shown yet").arg(message)
                                          : QStringLiteral("the error box \"%1.\" (%2) cannot be shown yet")
                                                .arg(message, detail);
    window::ShowOnceDrawable(box, said, [box] {
        box->show();
        // The frame the manager draws may not be the one it said.
        placement::CentreOnceMapped(box, [box](QSize outer) { return box->centredFrame(outer); });
        box->raise();
        box->activateWindow();
    });
}

} // namespace kelto::window
