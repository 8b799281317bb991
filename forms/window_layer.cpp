#include "window_layer.h"

#include "application_file.h"
#include "spare_descriptor.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QSpacerItem>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace kelto {

namespace {

constexpr char DisabledProperty[] = "keltoDisabled";
constexpr char PlacedProperty[] = "keltoPlaced";
constexpr char HandsBackProperty[] = "keltoHandsBack";

QPointer<QWidget> &MainWindowPointer()
{
    static QPointer<QWidget> mainWindow;
    return mainWindow;
}

// --- What Qt does not tell an X window manager ------------------------------
//
// Qt tells the window manager that a dialog is modal and whom it belongs to,
// but not that it stays out of the task list, and it learns the size of a
// window's frame only once the window is up. Both are asked of the X server
// here; on any other platform, or with no window manager, nothing is done.

xcb_connection_t *X11()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11)
        return nullptr;
    return x11->connection();
}

template <typename Reply>
using XReply = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t *x, const char *name)
{
    XReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit items of a window's property, none if it has no such property.
std::vector<uint32_t> Property(xcb_connection_t *x, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    XReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, property, type, 0, 1024), nullptr), &std::free);
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto *items = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    return {items, items + xcb_get_property_value_length(reply.get()) / 4};
}

xcb_window_t Root(xcb_connection_t *x)
{
    return xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
}

// Keeps a dialog out of task lists and Alt+Tab, where the form that owns it
// stands for the program. The window manager drops the state each time the
// window is hidden, so it is set before every showing; Qt adds its own
// states (modal) to it when it shows the window.
void KeepOutOfTaskList(QWidget *window)
{
    xcb_connection_t *x = X11();
    if (!x)
        return;
    const auto native = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = Atom(x, "_NET_WM_STATE");
    std::vector<uint32_t> states = Property(x, native, state, XCB_ATOM_ATOM);
    for (const char *name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const xcb_atom_t atom = Atom(x, name);
        if (std::find(states.begin(), states.end(), atom) == states.end())
            states.push_back(atom);
    }
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, native, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.data());
    xcb_flush(x);
}

// The frame the window manager will put around the window, asked of it
// before the window is shown (_NET_REQUEST_FRAME_EXTENTS); it answers by
// setting _NET_FRAME_EXTENTS on the window. None for a window without a
// caption; not known on another platform, with no window manager or one that
// does not answer.
std::optional<QMargins> FrameExtents(QWidget *window)
{
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return QMargins();
    xcb_connection_t *x = X11();
    if (!x)
        return std::nullopt;
    const xcb_window_t root = Root(x);
    const xcb_atom_t request = Atom(x, "_NET_REQUEST_FRAME_EXTENTS");
    const std::vector<uint32_t> supported = Property(x, root, Atom(x, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    if (std::find(supported.begin(), supported.end(), request) == supported.end())
        return std::nullopt;

    const auto native = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t extents = Atom(x, "_NET_FRAME_EXTENTS");
    std::vector<uint32_t> frame = Property(x, native, extents, XCB_ATOM_CARDINAL);
    if (frame.size() != 4) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = native;
        message.type = request;
        xcb_send_event(x, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(x);
        // A window manager answers at once; one that does not is waited
        // for a fifth of a second at most.
        for (int tries = 0; tries < 40 && frame.size() != 4; ++tries) {
            QThread::msleep(5);
            frame = Property(x, native, extents, XCB_ATOM_CARDINAL);
        }
    }
    if (frame.size() != 4)
        return std::nullopt;
    // _NET_FRAME_EXTENTS is left, right, top, bottom.
    return QMargins(static_cast<int>(frame[0]), static_cast<int>(frame[2]), static_cast<int>(frame[1]),
                    static_cast<int>(frame[3]));
}

// --- Modality --------------------------------------------------------------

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
            if (QWidget *blocking = window::BlockingWindow(static_cast<QWidget *>(watched)))
                QTimer::singleShot(0, blocking, [blocking] { blocking->activateWindow(); });
        }
        return false;
    }
};

// --- Placing windows ---------------------------------------------------------

int HalfRoundedDown(int difference)
{
    return static_cast<int>(std::floor(difference / 2.0));
}

// Moves the window, not shown yet, so that its outer frame stands at
// `frameTopLeft`.
void MoveFrameTo(QWidget *window, QPoint frameTopLeft, const QMargins &frame)
{
    window->move(frameTopLeft + QPoint(frame.left(), frame.top()));
}

QScreen *ScreenOf(const QWidget *window)
{
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

// Where the outer frame of the given size stands centred over the area
// (half the difference, rounded down), yet wholly on the screen where it
// fits, and at the screen's left or top edge where it does not. Centred over
// the screen itself, this places every window on its first showing.
QPoint CentredOver(const QRect &area, QSize outer, const QRect &screen)
{
    const int left = area.left() + HalfRoundedDown(area.width() - outer.width());
    const int top = area.top() + HalfRoundedDown(area.height() - outer.height());
    return {std::clamp(left, screen.left(), std::max(screen.left(), screen.right() + 1 - outer.width())),
            std::clamp(top, screen.top(), std::max(screen.top(), screen.bottom() + 1 - outer.height()))};
}

// The error report: placed over the window it reports from once its size is
// known, which a message box settles only as it is shown.
class ErrorBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

    bool frameKnown = false; // from the window manager, before it was shown

    // Where its outer frame is centred, for a frame of that size.
    QPoint centredFrame(QSize outer) const
    {
        const QRect over = parentWidget() ? parentWidget()->window()->frameGeometry()
                                          : ScreenOf(this)->availableGeometry();
        return CentredOver(over, outer, ScreenOf(this)->availableGeometry());
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        const std::optional<QMargins> frame = FrameExtents(this);
        frameKnown = frame.has_value();
        const QMargins known = frame.value_or(QMargins());
        MoveFrameTo(this, centredFrame(size().grownBy(known)), known);
    }
};

// Room beside the caption's text for what a window manager draws in the
// caption bar: the window's icon and its buttons.
constexpr int CaptionBarRoom = 160;
// The stop icon and the margins left of the line under the message.
constexpr int DetailIndent = 80;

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
    // Handlers that can fail report their errors through RunHandler; this is
    // the net for anything that still escapes an event, so that the program
    // reports it instead of ending.
    bool handled = true;
    window::RunHandler(nullptr, [&] { handled = QApplication::notify(receiver, event); });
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

void SetUp(QWidget *window, const char *name, const QString &title, QSize size, const QFont &font)
{
    window->setObjectName(QString::fromLatin1(name));
    window->setWindowRole(window->objectName());
    window->setWindowTitle(title);
    window->setFixedSize(size);
    window->setFont(font);
}

void Show(QWidget *window)
{
    QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (owner && !window->isVisible()) {
        // Qt blocks the owner's input without greying it and tells the
        // window manager, which keeps the window above its owner.
        window->setWindowModality(IsDisabled(owner) ? Qt::WindowModal : Qt::NonModal);
        KeepOutOfTaskList(window);
    }
    QScreen *screen = ScreenOf(window);
    const bool first = screen && !window->property(PlacedProperty).toBool();
    std::optional<QMargins> frame;
    if (first) {
        window->setProperty(PlacedProperty, true);
        frame = FrameExtents(window);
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
    window->setProperty(DisabledProperty, true);
    if (!window->property(HandsBackProperty).toBool()) {
        window->setProperty(HandsBackProperty, true);
        window->installEventFilter(new ActivationHandBack(window));
    }
}

void Enable(QWidget *window)
{
    window->setProperty(DisabledProperty, false);
}

bool IsDisabled(const QWidget *window)
{
    return window->property(DisabledProperty).toBool();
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

void RunHandler(QWidget *from, const std::function<void()> &handler) noexcept
{
    try {
        handler();
    } catch (const IoError &error) {
        ReportError(from, QString::fromUtf8(error.what()), QString::fromLocal8Bit(error.detail()));
    } catch (const std::exception &error) {
        ReportError(from, QString::fromUtf8(error.what()));
    } catch (...) {
        ReportError(from, QStringLiteral("Unknown error"));
    }
}

void ReportError(QWidget *from, const QString &message, const QString &detail)
{
    QWidget *owner = from ? from->window() : QApplication::activeWindow();
    auto *box = new ErrorBox(QMessageBox::Critical, QString::fromLatin1(ProgramTitle).left(63),
                             message + QLatin1Char('.'), QMessageBox::Ok, owner);
    box->setObjectName(QStringLiteral("ErrorReport"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setInformativeText(detail);
    // The box is as wide as its caption needs, so that the window manager
    // shows all of the title, and as the line under the message, so that it
    // stays one line where the screen has room for it.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout())) {
        QFont caption = box->font();
        caption.setBold(true);
        const int room = ScreenOf(box)->availableGeometry().width() * 3 / 4;
        const int width = std::max(QFontMetrics(caption).horizontalAdvance(box->windowTitle()) + CaptionBarRoom,
                                   std::min(QFontMetrics(box->font()).horizontalAdvance(detail) + DetailIndent, room));
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    // The box belongs to the window it reports from and is modal to it (and
    // so to that window's own owner): it is no window of its own in the task
    // list, and nothing else takes input while it is up.
    box->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    if (owner)
        KeepOutOfTaskList(box);
    // Without a window manager to do it, nothing would give the keyboard
    // back to the window reported from once the box is answered.
    QPointer<QWidget> back = owner;
    QObject::connect(box, &QMessageBox::finished, qApp, [back] {
        spare_descriptor::Take();
        if (back && back->isVisible())
            back->activateWindow();
    });
    // The box is drawn even when the error was that no descriptor was left.
    spare_descriptor::Release();
    box->show();
    // With the frame not known beforehand, by Qt's own measure once shown.
    if (const QPoint centred = box->centredFrame(box->frameGeometry().size());
        !box->frameKnown && box->frameGeometry().topLeft() != centred)
        box->move(centred);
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
