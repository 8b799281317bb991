#include "accessible_bus.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QString>
#include <QVariant>

#include <utility>

namespace kelto::accessible::bus {

// An object on the accessibility bus as AT-SPI names it: the connection
// that holds it and its path there.
struct ObjectReference {
    QString service;
    QDBusObjectPath path;
};

QDBusArgument &operator<<(QDBusArgument &argument, const ObjectReference &reference)
{
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ObjectReference &reference)
{
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

} // namespace kelto::accessible::bus

Q_DECLARE_METATYPE(kelto::accessible::bus::ObjectReference)

namespace kelto::accessible {

namespace {

using bus::ObjectReference;

// The connection Qt's bridge opens to the accessibility bus, by the name it
// gives it: what is said here comes from the program as Qt's own events do.
QDBusConnection Bus()
{
    return QDBusConnection(QStringLiteral("a11y"));
}

const QString RootPath = QStringLiteral("/org/a11y/atspi/accessible/root");

// The path under which Qt's bridge shows the control.
QString PathOf(QAccessibleInterface *control)
{
    if (control->role() == QAccessible::Application)
        return RootPath;
    return QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(control));
}

// Sends an object event of AT-SPI about the control; false when there is
// no accessibility bus to send it on.
bool Send(QAccessibleInterface *control, const QString &member, const QString &kind, int detail, const QVariant &data)
{
    // Only ever called while Qt's bridge is on the bus (QAccessible::isActive):
    // without it nothing of Qt's bus connections, nor their thread, is made.
    static const QMetaType referenceType = qDBusRegisterMetaType<ObjectReference>();
    (void)referenceType;
    QDBusConnection connection = Bus();
    if (!control || !control->isValid() || !connection.isConnected())
        return false;
    QDBusMessage signal =
        QDBusMessage::createSignal(PathOf(control), QStringLiteral("org.a11y.atspi.Event.Object"), member);
    signal.setArguments({kind, detail, 0, QVariant::fromValue(QDBusVariant(data)),
                         QVariant::fromValue(ObjectReference{connection.baseService(), QDBusObjectPath(RootPath)})});
    return connection.send(signal);
}

void Update(QAccessibleEvent *event);

// The control whose selection changes quietly now (SelectQuietly).
QObject *QuietControl = nullptr;

// What Qt's bridge makes of the event.
void TellAsQtDoes(QAccessibleEvent *event)
{
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(Update);
}

void Update(QAccessibleEvent *event)
{
    const QAccessible::Event type = event->type();
    if ((type == QAccessible::TextSelectionChanged || type == QAccessible::TextCaretMoved) && QuietControl
        && event->object() == QuietControl)
        return;
    if (type == QAccessible::NameChanged || type == QAccessible::DescriptionChanged) {
        // In place of Qt's, which bears no text.
        QAccessibleInterface *control = event->accessibleInterface();
        const bool name = type == QAccessible::NameChanged;
        if (control && control->isValid()
            && Send(control, QStringLiteral("PropertyChange"),
                    name ? QStringLiteral("accessible-name") : QStringLiteral("accessible-description"), 0,
                    control->text(name ? QAccessible::Name : QAccessible::Description)))
            return;
    }
    TellAsQtDoes(event);
    if (type == QAccessible::StateChanged) {
        // Qt tells of the enabled state alone (and of one state an event).
        const QAccessible::State changed = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
        QAccessibleInterface *control = event->accessibleInterface();
        if (control && control->isValid() && (changed.focusable || changed.editable)) {
            const QAccessible::State now = control->state();
            if (changed.focusable)
                Send(control, QStringLiteral("StateChanged"), QStringLiteral("focusable"), now.focusable, QVariant(0));
            if (changed.editable)
                Send(control, QStringLiteral("StateChanged"), QStringLiteral("editable"), now.editable, QVariant(0));
        }
    }
    if (type == QAccessible::ObjectShow || type == QAccessible::ObjectHide)
        Send(event->accessibleInterface(), QStringLiteral("StateChanged"), QStringLiteral("visible"),
             type == QAccessible::ObjectShow ? 1 : 0, QVariant(0));
}

} // namespace

void SelectQuietly(QObject *control, const std::function<void()> &change)
{
    QObject *const before = std::exchange(QuietControl, control);
    change();
    QuietControl = before;
}

void TellBeyondQt()
{
    static const bool installed = [] {
        QAccessible::installUpdateHandler(Update);
        return true;
    }();
    (void)installed;
}

} // namespace kelto::accessible
