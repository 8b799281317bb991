#pragma once

// The net under every event handler: an error that a handler raises is
// reported to the user in the general error report (error_report.h), and no
// exception ever crosses Qt's frames.

#include <QApplication>

#include <functional>

class QWidget;

namespace kelto {

// The application object: sets the program's title and its one style (see
// window::UseFixedStyle), and reports an error that escapes an event handler
// instead of letting it cross Qt's event loop.
class KeltoApplication : public QApplication {
    Q_OBJECT
public:
    KeltoApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

namespace window {

// Runs an event handler and hands an error it raises to the general error
// report, from the window the handler belongs to: the error's own text is
// the message. Qt's own code does not pass exceptions on, so a handler that
// can fail is connected through this. An error that says more than its text
// (what failed, in the system's words) is caught by the handler that knows
// it and reported with ReportError.
void RunHandler(QWidget *from, const std::function<void()> &handler) noexcept;

} // namespace window
} // namespace kelto
