/*
 * Centres a window on its screen the first time it is shown; later showings leave its position
 * alone. The frame's margins are asked for before the showing and counted in the size that is
 * centred. When they are not known, the window is centred without them and moved again after
 * show() if its measured frame is off centre.
 */
#include "window_placement.h"

#include "window_manager_hints.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kelto::placement {

namespace {

constexpr char PlacedProperty[] = "keltoPlaced";

// Rounds towards minus infinity, where integer division rounds towards zero: -3 gives -2, not -1.
int HalfRoundedDown(int difference)
{
    return static_cast<int>(std::floor(difference / 2.0));
}

} // namespace

QScreen *ScreenOf(const QWidget *window)
{
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

QPoint CentredOver(const QRect &area, QSize outer, const QRect &screen)
{
    const int left = area.left() + HalfRoundedDown(area.width() - outer.width());
    const int top = area.top() + HalfRoundedDown(area.height() - outer.height());
    // The inner max keeps clamp's upper bound from falling below its lower one when the window
    // outgrows the screen: 1400 wide on 0 to 1365 gives left -17, clamped to 0.
    return {std::clamp(left, screen.left(), std::max(screen.left(), screen.right() + 1 - outer.width())),
            std::clamp(top, screen.top(), std::max(screen.top(), screen.bottom() + 1 - outer.height()))};
}

void MoveFrameTo(QWidget *window, QPoint frameTopLeft, const QMargins &frame)
{
    window->move(frameTopLeft + QPoint(frame.left(), frame.top()));
}

void ShowInPlace(QWidget *window)
{
    QScreen *screen = ScreenOf(window);
    // Without a screen the property stays unset, so a later showing still counts as the first.
    const bool first = screen && !window->property(PlacedProperty).toBool();
    std::optional<QMargins> frame;
    if (first) {
        window->setProperty(PlacedProperty, true);
        frame = window_manager::FrameExtents(window);
        const QMargins known = frame.value_or(QMargins());
        MoveFrameTo(window, CentredOver(screen->geometry(), window->size().grownBy(known), screen->geometry()),
                    known);
    }
    window->show();
    // With the frame not known beforehand, Qt counts it once the window is
    // shown where the window system already tells it, and the frame is
    // centred by that measure.
    if (first && !frame) {
        const QPoint centred = CentredOver(screen->geometry(), window->frameGeometry().size(), screen->geometry());
        if (window->frameGeometry().topLeft() != centred)
            window->move(centred);
    }
}

} // namespace kelto::placement
