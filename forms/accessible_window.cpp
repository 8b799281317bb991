#include "accessible_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace kelto {

namespace {

QStringList &WindowClasses()
{
    static QStringList classes;
    return classes;
}

QAccessibleInterface *WindowInterface(const QString &className, QObject *object)
{
    if (object && object->isWidgetType() && WindowClasses().contains(className))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

void PresentAsWindow(const QMetaObject &windowClass)
{
    QStringList &classes = WindowClasses();
    if (classes.isEmpty())
        QAccessible::installFactory(WindowInterface);
    const QString name = QString::fromLatin1(windowClass.className());
    if (!classes.contains(name))
        classes.append(name);
}

} // namespace kelto
