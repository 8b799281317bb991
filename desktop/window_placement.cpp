#include "window_placement.h"

#include "window_manager_hints.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace kelto::placement {

namespace {

constexpr char PlacedProperty[] = "keltoPlaced";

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
    return {std::clamp(left, screen.left(), std::max(screen.left(), screen.right() + 1 - outer.width())),
            std::clamp(top, screen.top(), std::max(screen.top(), screen.bottom() + 1 - outer.height()))};
}

void MoveFrameTo(QWidget *window, QPoint frameTopLeft, const QMargins &frame)
{
    window->move(frameTopLeft + QPoint(frame.left(), frame.top()));
}

void CentreOnceMapped(QWidget *window, std::function<QPoint(QSize)> centred)
{
    QPointer<QWidget> guarded = window;
    // The size of the frame last seen centred.
    auto centredFrame = std::make_shared<std::optional<QSize>>();
    const bool watched = window_manager::WatchFrame(window, [guarded, centred, centredFrame] {
        const std::optional<window_manager::Placed> placed = window_manager::WhereMapped(guarded);
        if (!placed)
            return false;
        const QPoint shift = centred(placed->outer.size()) - placed->outer.topLeft();
        // Centred already: the manager may still change the frame.
        if (shift.isNull()) {
            *centredFrame = placed->outer.size();
            return false;
        }
        // The same frame as when it was centred, somewhere else: the user
        // has moved the window, and it stays where it was put.
        if (*centredFrame == placed->outer.size())
            return true;
        guarded->setGeometry(QRect(placed->client.topLeft() + shift, guarded->size()));
        return true;
    });
    // Elsewhere, Qt's own measure of the frame, which the window system
    // tells it once the window is shown.
    if (!watched) {
        const QRect frame = window->frameGeometry();
        if (const QPoint at = centred(frame.size()); frame.topLeft() != at)
            window->move(at);
    }
}

QRect OuterFrameOf(QWidget *window)
{
    if (const std::optional<window_manager::Placed> placed = window_manager::WhereMapped(window))
        return placed->outer;
    // Qt's own measure, unless its frame does not even hold the window.
    const QRect frame = window->frameGeometry();
    return frame.contains(window->geometry()) ? frame : window->geometry();
}

void PlaceAhead(QWidget *window)
{
    QScreen *screen = ScreenOf(window);
    if (!screen || window->isVisible() || window->property(PlacedProperty).toBool())
        return;
    window_manager::LearnManagerSupport();
    const QRect area = screen->geometry();
    const QRect placed(CentredOver(area, window->size(), area), window->size());
    window->move(placed.topLeft());
    // A hidden widget keeps its place to itself until it is shown; its
    // window is told now, so that what the window system reports of it is
    // already its place and size when it is shown.
    if (QWindow *native = window->windowHandle())
        native->setGeometry(placed);
}

void ShowInPlace(QWidget *window)
{
    QScreen *screen = ScreenOf(window);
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
    // What the manager said is not always what it draws: the frame is
    // looked at again once it is drawn.
    if (first) {
        const QRect area = screen->geometry();
        CentreOnceMapped(window, [area](QSize outer) { return CentredOver(area, outer, area); });
    }
}

} // namespace kelto::placement
