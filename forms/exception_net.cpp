#include "exception_net.h"

#include "error_report.h"
#include "program_title.h"
#include "window_layer.h"

#include <exception>

namespace kelto {

KeltoApplication::KeltoApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QString::fromLatin1(ProgramTitle));
    // The program ends only by closing its main window, never because the
    // last visible window went away (the splash is hidden after one click).
    setQuitOnLastWindowClosed(false);
    window::UseFixedStyle();
}

bool KeltoApplication::notify(QObject *receiver, QEvent *event)
{
    // Handlers that can fail report their errors through RunHandler; this is
    // the net for anything that still escapes an event, so that the program
    // reports it instead of ending.
    bool handled = true;
    window::RunHandler(nullptr, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

namespace window {

void RunHandler(QWidget *from, const std::function<void()> &handler) noexcept
{
    try {
        handler();
    } catch (const std::exception &error) {
        ReportError(from, QString::fromUtf8(error.what()));
    } catch (...) {
        ReportError(from, QStringLiteral("Unknown error"));
    }
}

} // namespace window
} // namespace kelto
