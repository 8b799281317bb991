#include "window_layer.h"

#include "spare_descriptor.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace kelto {

namespace {

constexpr char DisabledProperty[] = "keltoDisabled";
constexpr char PlacedProperty[] = "keltoPlaced";

QPointer<QWidget> &MainWindowPointer()
{
    static QPointer<QWidget> mainWindow;
    return mainWindow;
}

// The windows in the order they were last shown, newest last: where the
// keyboard goes back to when a disabled window is activated.
std::vector<QPointer<QWidget>> &ShownWindows()
{
    static std::vector<QPointer<QWidget>> shown;
    return shown;
}

bool IsInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::NativeGesture:
        return true;
    default:
        return false;
    }
}

// Activates, once the events now waiting are handled, the window shown last
// that is still visible and enabled, other than `except`.
void ActivateLastUsable(const QWidget *except)
{
    auto &shown = ShownWindows();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        QWidget *candidate = *it;
        if (candidate && candidate != except && candidate->isVisible() && !window::IsDisabled(candidate)) {
            QPointer<QWidget> target = candidate;
            QTimer::singleShot(0, target, [target] {
                if (target && target->isVisible())
                    target->activateWindow();
            });
            return;
        }
    }
}

// Qt's own disabling greys every control. A disabled window here keeps its
// look and merely drops the input meant for it, as a modal dialog's owner does.
class InputBlocker : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (!receiver->isWidgetType())
            return false;
        QWidget *window = static_cast<QWidget *>(receiver)->window();
        if (!window::IsDisabled(window))
            return false;
        if (event->type() == QEvent::WindowActivate) {
            PassActivationOn(window);
            return false;
        }
        return IsInputEvent(event->type());
    }

private:
    // A click on a disabled window hands the keyboard back to the window the
    // user has to answer first.
    static void PassActivationOn(QWidget *disabled) { ActivateLastUsable(disabled); }
};

void InstallInputBlocker()
{
    static QPointer<InputBlocker> blocker;
    if (!blocker) {
        blocker = new InputBlocker(qApp);
        qApp->installEventFilter(blocker);
    }
}

} // namespace

KeltoApplication::KeltoApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QString::fromLatin1(ProgramTitle));
    // The program ends only by closing its main window, never because the
    // last visible window went away (the splash is hidden after one click).
    setQuitOnLastWindowClosed(false);
}

bool KeltoApplication::notify(QObject *receiver, QEvent *event)
{
    // Qt gives a clicked control the keyboard before any event filter sees
    // the click, so the input of a disabled window is dropped here already.
    if (receiver->isWidgetType() && IsInputEvent(event->type())
        && window::IsDisabled(static_cast<QWidget *>(receiver)->window()))
        return true;
    // Handlers that can fail report their errors through RunHandler; this is
    // the net for anything that still escapes an event, so that the program
    // reports it instead of ending.
    bool handled = true;
    window::RunHandler([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

namespace window {

void SetMainWindow(QWidget *window)
{
    MainWindowPointer() = window;
}

QWidget *MainWindow()
{
    return MainWindowPointer();
}

QPoint CentredPosition(QSize screen, QSize outer)
{
    return {std::max(0, (screen.width() - outer.width()) / 2),
            std::max(0, (screen.height() - outer.height()) / 2)};
}

void Show(QWidget *window)
{
    const bool first = !window->property(PlacedProperty).toBool();
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    auto centre = [window, screen] {
        if (screen)
            window->move(CentredPosition(screen->geometry().size(), window->frameGeometry().size()));
    };
    if (first) {
        window->setProperty(PlacedProperty, true);
        centre();
    }
    auto &shown = ShownWindows();
    shown.erase(std::remove_if(shown.begin(), shown.end(),
                               [window](const QPointer<QWidget> &w) { return !w || w == window; }),
                shown.end());
    shown.emplace_back(window);

    window->show();
    // A hidden window's frameGeometry() leaves its frame out: once shown, the
    // frame counts where the window system already tells it.
    if (first)
        centre();
    window->raise();
    window->activateWindow();
}

void Close(QWidget *window)
{
    if (window == MainWindow()) {
        // Queued, so that the events already waiting are still handled.
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        return;
    }
    window->hide();
}

void Disable(QWidget *window)
{
    InstallInputBlocker();
    window->setProperty(DisabledProperty, true);
}

void Enable(QWidget *window)
{
    window->setProperty(DisabledProperty, false);
}

bool IsDisabled(const QWidget *window)
{
    return window->property(DisabledProperty).toBool();
}

void GiveFocus(QWidget *window)
{
    if (!window->isVisible() || IsDisabled(window))
        throw FocusError();
    window->raise();
    window->activateWindow();
    if (QWidget *last = window->focusWidget()) {
        last->setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window)
            && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void RunHandler(const std::function<void()> &handler) noexcept
{
    try {
        handler();
    } catch (const std::exception &error) {
        ReportError(QString::fromUtf8(error.what()));
    } catch (...) {
        ReportError(QStringLiteral("Unknown error"));
    }
}

void ReportError(const QString &message)
{
    auto *box = new QMessageBox(QMessageBox::Critical, QString::fromLatin1(ProgramTitle).left(63),
                                message + QLatin1Char('.'), QMessageBox::Ok);
    box->setObjectName(QStringLiteral("ErrorReport"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    // Without a window manager to do it, nothing would give the keyboard back
    // once the box is answered; it goes to the window the user was in.
    QObject::connect(box, &QMessageBox::finished, qApp, [] {
        spare_descriptor::Take();
        ActivateLastUsable(nullptr);
    });
    // The box is drawn even when the error was that no descriptor was left.
    spare_descriptor::Release();
    box->show();
    box->raise();
    box->activateWindow();
}

QFont SystemFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    return font;
}

QFont DialogFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

} // namespace window
} // namespace kelto
