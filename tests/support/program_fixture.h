#pragma once

// The whole program for a window test: its application and its five
// windows, with the program seeming to live in a temporary folder of the
// test's own, and what the tests ask of the windows.

#include "Info_for.h"
#include "Options.h"
#include "Save_for.h"
#include "St_form.h"
#include "flow.h"
#include "forwarding_platform.h"
#include "sheet.h"
#include "splash.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <array>

namespace kelto::test {

// The program with its windows made and none shown. An application file it
// saves lands in the folder; the platform is the machine's own, or a fake
// built on it.
template <class PlatformType = ForwardingPlatform>
struct Program {
    QTemporaryDir folder;
    PlatformType platform{folder.path().toStdString() + "/kelto"};
    Application application;
    Windows windows{application, platform};

    // The files in the folder, hidden ones too.
    QStringList files() const
    {
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    QByteArray fileBytes(const QString &name) const
    {
        QFile file(QDir(folder.path()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
    }
};

// The five windows, in the order they are made.
inline std::array<QWidget *, 5> ProgramWindows()
{
    return {App_Form, Main_Form, Options_Form, Save_Form, Info_Form};
}

// The window of that object name ("Main_Form"), or null.
inline QWidget *WindowNamed(const QString &name)
{
    for (QWidget *w : ProgramWindows())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

// The object names of the windows shown, in the order they are made.
inline QStringList VisibleWindows()
{
    QStringList visible;
    for (QWidget *w : ProgramWindows())
        if (w->isVisible())
            visible << w->objectName();
    return visible;
}

// Waits until the window is the active one: keys go to the active window
// only. (QTest::qWaitForWindowActive is content with a dialog's owner being
// active.)
inline bool BecomesActive(QWidget *window)
{
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

} // namespace kelto::test
