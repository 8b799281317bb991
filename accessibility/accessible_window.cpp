/*
 * Answers Qt's requests for a widget's accessible interface through one factory, which gives
 * registered classes the window role and marked widgets the pane role. Both public functions
 * install the factory, then record their choice: a class name in a shared list, or a property on
 * the widget itself.
 */
#include "accessible_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace kelto {

namespace {

constexpr char PanelProperty[] = "keltoAccessiblePanel";

QStringList &WindowClasses()
{
    static QStringList classes;
    return classes;
}

QAccessibleInterface *WindowInterface(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    // Qt asks with the object's own class name first, then its base classes' names, so subclasses
    // of a registered class match too.
    if (WindowClasses().contains(className))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    // Answers only for the object's own class, the first name asked, before any base class can
    // supply another role.
    if (object->property(PanelProperty).toBool() && className == QLatin1String(object->metaObject()->className()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Pane);
    return nullptr;
}

void InstallFactory()
{
    // The static's initialiser runs once, however often this is called.
    static const bool installed = [] {
        QAccessible::installFactory(WindowInterface);
        return true;
    }();
    (void)installed;
}

} // namespace

void PresentAsWindow(const QMetaObject &windowClass)
{
    InstallFactory();
    QStringList &classes = WindowClasses();
    const QString name = QString::fromLatin1(windowClass.className());
    if (!classes.contains(name))
        classes.append(name);
}

void PresentAsPanel(QWidget *container)
{
    InstallFactory();
    container->setProperty(PanelProperty, true);
}

} // namespace kelto
