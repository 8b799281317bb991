#include "window_modality.h"

#include "window_manager_hints.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace kelto::window {

namespace {

constexpr char BlockedProperty[] = "keltoBlocked";
constexpr char HandsBackProperty[] = "keltoHandsBack";

// Without a window manager a click makes even a blocked window the active
// one, and Qt leaves it so: the keyboard would then go nowhere. The window
// the user has to answer first is activated instead, as a window manager
// does by itself.
class ActivationHandBack : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
            if (QWidget *blocking = BlockingWindow(static_cast<QWidget *>(watched)))
                QTimer::singleShot(0, blocking, [blocking] { blocking->activateWindow(); });
        }
        return false;
    }
};

} // namespace

void BlockBehindDialogs(QWidget *window)
{
    window->setProperty(BlockedProperty, true);
    if (!window->property(HandsBackProperty).toBool()) {
        window->setProperty(HandsBackProperty, true);
        window->installEventFilter(new ActivationHandBack(window));
    }
}

void UnblockBehindDialogs(QWidget *window)
{
    window->setProperty(BlockedProperty, false);
}

bool BlockedBehindDialogs(const QWidget *window)
{
    return window->property(BlockedProperty).toBool();
}

QWidget *BlockingWindow(const QWidget *window)
{
    QWidget *modal = QApplication::activeModalWidget();
    for (QWidget *owner = modal; owner && owner->parentWidget(); ) {
        owner = owner->parentWidget()->window();
        if (owner == window)
            return modal;
    }
    return nullptr;
}

void SetModalityBeforeShowing(QWidget *window)
{
    QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (!owner || window->isVisible())
        return;
    // Qt blocks the owner's input without greying it and tells the window
    // manager, which keeps the window above its owner.
    window->setWindowModality(BlockedBehindDialogs(owner) ? Qt::WindowModal : Qt::NonModal);
    window_manager::KeepOutOfTaskList(window);
}

} // namespace kelto::window
