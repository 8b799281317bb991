#include "window_manager_hints.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace kelto::window_manager {

namespace {

xcb_connection_t *X11()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11)
        return nullptr;
    return x11->connection();
}

template <typename Reply>
using XReply = std::unique_ptr<Reply, decltype(&std::free)>;

// The atoms the program asks the window manager about.
enum class Atom { WmState, SkipTaskbar, SkipPager, RequestFrameExtents, Supported, FrameExtents, ActiveWindow, Count };
constexpr const char *AtomNames[] = {"_NET_WM_STATE",       "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
                                     "_NET_REQUEST_FRAME_EXTENTS", "_NET_SUPPORTED",    "_NET_FRAME_EXTENTS",
                                     "_NET_ACTIVE_WINDOW"};
static_assert(std::size(AtomNames) == static_cast<std::size_t>(Atom::Count));

// Interned all at once the first time one is needed, and kept: an atom
// stands for the server's life. Each question to the X server waits for its
// answer, and under a busy machine each wait can cost a scheduling delay of
// the server and of both of Qt's threads: on a window's first showing they
// were most of its time.
xcb_atom_t AtomOf(xcb_connection_t *x, Atom which)
{
    static xcb_connection_t *internedFor = nullptr;
    static xcb_atom_t atoms[std::size(AtomNames)] = {};
    if (internedFor != x) {
        xcb_intern_atom_cookie_t cookies[std::size(AtomNames)];
        for (std::size_t i = 0; i < std::size(AtomNames); ++i)
            cookies[i] = xcb_intern_atom(x, 0, static_cast<uint16_t>(std::strlen(AtomNames[i])), AtomNames[i]);
        bool all = true;
        for (std::size_t i = 0; i < std::size(AtomNames); ++i) {
            XReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(x, cookies[i], nullptr), &std::free);
            atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            all = all && reply;
        }
        // Asked again next time if the server did not answer them all.
        internedFor = all ? x : nullptr;
    }
    return atoms[static_cast<std::size_t>(which)];
}

xcb_get_property_cookie_t AskProperty(xcb_connection_t *x, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    return xcb_get_property(x, 0, window, property, type, 0, 1024);
}

// The 32-bit items of a window's property asked for, none if it has no such
// property.
std::vector<uint32_t> PropertyItems(xcb_connection_t *x, xcb_get_property_cookie_t asked, xcb_atom_t type)
{
    XReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(x, asked, nullptr), &std::free);
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto *items = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    return {items, items + xcb_get_property_value_length(reply.get()) / 4};
}

std::vector<uint32_t> Property(xcb_connection_t *x, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    return PropertyItems(x, AskProperty(x, window, property, type), type);
}

xcb_window_t Root(xcb_connection_t *x)
{
    return xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
}

bool Holds(const std::vector<uint32_t> &atoms, xcb_atom_t atom)
{
    return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

// The X server counts in device pixels; the window's own pixels are those
// divided by its device pixel ratio (2 on a screen scaled twice).
int Logical(double pixels, const QWidget *window)
{
    return static_cast<int>(std::lround(pixels / window->devicePixelRatioF()));
}

QMargins LogicalMargins(const std::vector<uint32_t> &extents, const QWidget *window)
{
    // _NET_FRAME_EXTENTS is left, right, top, bottom.
    return QMargins(Logical(extents[0], window), Logical(extents[2], window), Logical(extents[1], window),
                    Logical(extents[3], window));
}

// The window's ancestor that is a child of the root window: the frame the
// window manager put it into, or the window itself without one. `asked` is
// the question of the window's own parent, already sent.
xcb_window_t TopAncestor(xcb_connection_t *x, xcb_window_t window, xcb_query_tree_cookie_t asked)
{
    for (;;) {
        XReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x, asked, nullptr), &std::free);
        if (!tree || tree->parent == XCB_WINDOW_NONE || tree->parent == tree->root)
            return window;
        window = tree->parent;
        asked = xcb_query_tree(x, window);
    }
}

struct Watch {
    QPointer<QWidget> window;
    std::function<bool()> look;
    // A look is already on its way: the events that came with it are seen
    // by it too.
    bool asked = false;
};

// Passes on the X events that tell of a watched window's frame, and keeps
// what the window manager says it supports (_NET_SUPPORTED on the root
// window) once it has been read, until the manager changes it (one started
// or ended): Qt watches the root window's properties, so the change passes
// here too.
class FrameWatcher : public QAbstractNativeEventFilter {
public:
    static FrameWatcher &Instance()
    {
        static FrameWatcher *watcher = [] {
            auto *created = new FrameWatcher;
            QCoreApplication::instance()->installNativeEventFilter(created);
            return created;
        }();
        return *watcher;
    }

    void add(xcb_connection_t *x, QWidget *window, std::function<bool()> look)
    {
        // A window without a caption has no frame to be told of; its watch
        // interns no atoms (a wait on the X server) before it is drawn: the
        // splash, the program's first window, is drawn without that wait.
        if (!window->windowFlags().testFlag(Qt::FramelessWindowHint))
            extentsAtom_ = AtomOf(x, Atom::FrameExtents);
        const auto native = static_cast<xcb_window_t>(window->winId());
        watches_.insert(native, Watch{window, std::move(look)});
        QTimer::singleShot(2000, window, [this, native] { watches_.remove(native); });
    }

    const std::optional<std::vector<uint32_t>> &supported(xcb_connection_t *x) const
    {
        static const std::optional<std::vector<uint32_t>> none;
        return supportedFor_ == x ? supported_ : none;
    }

    void rememberSupported(xcb_connection_t *x, std::vector<uint32_t> atoms)
    {
        supportedAtom_ = AtomOf(x, Atom::Supported);
        root_ = Root(x);
        supported_ = std::move(atoms);
        supportedFor_ = x;
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            if (property->window == root_ && property->atom == supportedAtom_)
                supportedFor_ = nullptr;
        }
        if (watches_.isEmpty())
            return false;
        xcb_window_t window = XCB_WINDOW_NONE;
        switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY:
            window = reinterpret_cast<const xcb_map_notify_event_t *>(event)->window;
            break;
        case XCB_REPARENT_NOTIFY:
            window = reinterpret_cast<const xcb_reparent_notify_event_t *>(event)->window;
            break;
        case XCB_CONFIGURE_NOTIFY:
            window = reinterpret_cast<const xcb_configure_notify_event_t *>(event)->window;
            break;
        case XCB_UNMAP_NOTIFY:
            watches_.remove(reinterpret_cast<const xcb_unmap_notify_event_t *>(event)->window);
            return false;
        case XCB_PROPERTY_NOTIFY: {
            const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            if (property->atom == extentsAtom_)
                window = property->window;
            break;
        }
        default:
            break;
        }
        if (window == XCB_WINDOW_NONE)
            return false;
        if (const auto found = watches_.find(window); found != watches_.end() && !found->asked) {
            // Looked at once Qt has handled the event too, so that what it
            // knows of the window (its place, its frame) is up to date; once
            // for all the events that come at one time (the map and the
            // placing that comes with it).
            found->asked = true;
            QTimer::singleShot(0, found->window, [this, window] { look(window); });
        }
        return false;
    }

private:
    void look(xcb_window_t native)
    {
        const auto found = watches_.find(native);
        if (found == watches_.end())
            return;
        found->asked = false;
        const Watch watch = *found;
        if (!watch.window || !watch.window->isVisible() || watch.look())
            watches_.remove(native);
    }

    xcb_atom_t extentsAtom_ = XCB_ATOM_NONE;
    QHash<xcb_window_t, Watch> watches_;
    xcb_connection_t *supportedFor_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_atom_t supportedAtom_ = XCB_ATOM_NONE;
    std::optional<std::vector<uint32_t>> supported_;
};

// Whether the session's Wayland display (WAYLAND_DISPLAY, in the runtime
// folder unless it is a path) takes a connection.
bool WaylandDisplayAnswers()
{
    const QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.isEmpty())
        return false;
    const QByteArray path = name.startsWith('/') ? name : qgetenv("XDG_RUNTIME_DIR") + '/' + name;
    sockaddr_un address{};
    if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool answers = ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(socket);
    return answers;
}

// Whether the X server is XWayland, the one of a Wayland session: it says so
// with its XWAYLAND extension (from XWayland 23 on); an older one is known by
// the session's Wayland display answering beside it.
bool UnderXwayland(xcb_connection_t *x)
{
    static const bool xwayland = [x] {
        constexpr char name[] = "XWAYLAND";
        XReply<xcb_query_extension_reply_t> extension(
            xcb_query_extension_reply(x, xcb_query_extension(x, sizeof name - 1, name), nullptr), &std::free);
        return (extension && extension->present) || WaylandDisplayAnswers();
    }();
    return xwayland;
}

// Holds the X keyboard for one window of the program until the compositor
// has handed the keyboard on (see HoldKeysFor).
class KeyHolder : public QAbstractNativeEventFilter {
public:
    static KeyHolder &Instance()
    {
        static KeyHolder *holder = [] {
            auto *created = new KeyHolder;
            QCoreApplication::instance()->installNativeEventFilter(created);
            return created;
        }();
        return *holder;
    }

    void hold(xcb_connection_t *x, QWidget *window)
    {
        release();
        const auto native = static_cast<xcb_window_t>(window->winId());
        // Keys are reported to the program's own windows as they would be,
        // and all others to the window held for.
        XReply<xcb_grab_keyboard_reply_t> grab(
            xcb_grab_keyboard_reply(x, xcb_grab_keyboard(x, 1, native, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                                                         XCB_GRAB_MODE_ASYNC),
                                    nullptr),
            &std::free);
        if (!grab || grab->status != XCB_GRAB_STATUS_SUCCESS)
            return;
        x_ = x;
        window_ = window;
        native_ = native;
        activeAtom_ = AtomOf(x, Atom::ActiveWindow);
        activeWhenHeld_ = ActiveWindow();
        QTimer::singleShot(3000, window, [this, held = ++holds_] {
            if (held == holds_)
                release();
        });
    }

    bool holding() const { return native_ != XCB_WINDOW_NONE; }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (!holding() || type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            // The compositor names the window it has given the keyboard to.
            // The X focus alone says nothing: weston takes back at once a
            // focus it did not give.
            const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            if (property->atom == activeAtom_ && property->window == Root(x_)) {
                const xcb_window_t active = ActiveWindow();
                if (active != XCB_WINDOW_NONE && active != activeWhenHeld_)
                    release();
            }
            break;
        }
        case XCB_UNMAP_NOTIFY:
            if (reinterpret_cast<const xcb_unmap_notify_event_t *>(event)->window == native_)
                release();
            break;
        default:
            break;
        }
        if (holding() && (!window_ || !window_->isVisible()))
            release();
        return false;
    }

    void release()
    {
        if (!holding())
            return;
        // A menu or list that popped up since holds the keyboard with Qt's
        // own grab now, which is left to it.
        if (!QApplication::activePopupWidget()) {
            xcb_ungrab_keyboard(x_, XCB_CURRENT_TIME);
            xcb_flush(x_);
        }
        native_ = XCB_WINDOW_NONE;
        window_ = nullptr;
    }

private:
    xcb_window_t ActiveWindow() const
    {
        const std::vector<uint32_t> active = Property(x_, Root(x_), activeAtom_, XCB_ATOM_WINDOW);
        return active.empty() ? xcb_window_t(XCB_WINDOW_NONE) : active.front();
    }

    xcb_connection_t *x_ = nullptr;
    QPointer<QWidget> window_;
    xcb_window_t native_ = XCB_WINDOW_NONE;
    xcb_atom_t activeAtom_ = XCB_ATOM_NONE;
    xcb_window_t activeWhenHeld_ = XCB_WINDOW_NONE;
    unsigned holds_ = 0;
};

} // namespace

void KeepOutOfTaskList(QWidget *window)
{
    xcb_connection_t *x = X11();
    if (!x)
        return;
    const auto native = static_cast<xcb_window_t>(window->winId());
    // Written whole, without asking what the hidden window holds: nothing
    // of its last showing belongs to the next one (the manager drops the
    // states of a hidden window, and Qt works out its own anew as it shows
    // it, keeping ours), and the question would be a wait on the X server
    // in every showing.
    const uint32_t states[] = {AtomOf(x, Atom::SkipTaskbar), AtomOf(x, Atom::SkipPager)};
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, native, AtomOf(x, Atom::WmState), XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(std::size(states)), states);
    xcb_flush(x);
}

void LearnManagerSupport()
{
    xcb_connection_t *x = X11();
    FrameWatcher &watcher = FrameWatcher::Instance();
    if (x && !watcher.supported(x))
        watcher.rememberSupported(x, Property(x, Root(x), AtomOf(x, Atom::Supported), XCB_ATOM_ATOM));
}

// Asked with _NET_REQUEST_FRAME_EXTENTS; the window manager answers by
// setting _NET_FRAME_EXTENTS on the window.
std::optional<QMargins> FrameExtents(QWidget *window)
{
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return QMargins();
    xcb_connection_t *x = X11();
    if (!x)
        return std::nullopt;
    const xcb_window_t root = Root(x);
    const xcb_atom_t request = AtomOf(x, Atom::RequestFrameExtents);
    const xcb_atom_t extents = AtomOf(x, Atom::FrameExtents);
    const auto native = static_cast<xcb_window_t>(window->winId());
    FrameWatcher &watcher = FrameWatcher::Instance();
    std::optional<std::vector<uint32_t>> supported = watcher.supported(x);
    // No manager that tells frames: nothing to ask the X server.
    if (supported && !Holds(*supported, request))
        return std::nullopt;
    // Else what is not known yet asked with the frame, before either
    // answer is waited for.
    xcb_get_property_cookie_t supportedAsked{};
    if (!supported)
        supportedAsked = AskProperty(x, root, AtomOf(x, Atom::Supported), XCB_ATOM_ATOM);
    const xcb_get_property_cookie_t frameAsked = AskProperty(x, native, extents, XCB_ATOM_CARDINAL);
    if (!supported) {
        supported = PropertyItems(x, supportedAsked, XCB_ATOM_ATOM);
        watcher.rememberSupported(x, *supported);
    }
    std::vector<uint32_t> frame = PropertyItems(x, frameAsked, XCB_ATOM_CARDINAL);
    if (!Holds(*supported, request))
        return std::nullopt;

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
    return LogicalMargins(frame, window);
}

std::optional<Placed> WhereMapped(QWidget *window)
{
    xcb_connection_t *x = X11();
    if (!x || !window->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    const auto native = static_cast<xcb_window_t>(window->winId());
    const xcb_window_t root = Root(x);
    // Everything that may be needed is asked at once; what is not needed is
    // answered all the same, in the one wait.
    const bool frameless = window->windowFlags().testFlag(Qt::FramelessWindowHint);
    const auto attributesAsked = xcb_get_window_attributes(x, native);
    const auto placeAsked = xcb_translate_coordinates(x, native, root, 0, 0);
    const auto sizeAsked = xcb_get_geometry(x, native);
    xcb_get_property_cookie_t extentsAsked{};
    xcb_get_property_cookie_t supportedAsked{};
    xcb_query_tree_cookie_t parentAsked{};
    if (!frameless) {
        extentsAsked = AskProperty(x, native, AtomOf(x, Atom::FrameExtents), XCB_ATOM_CARDINAL);
        supportedAsked = AskProperty(x, root, AtomOf(x, Atom::Supported), XCB_ATOM_ATOM);
        parentAsked = xcb_query_tree(x, native);
    }
    XReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(x, attributesAsked, nullptr),
                                                         &std::free);
    XReply<xcb_translate_coordinates_reply_t> place(xcb_translate_coordinates_reply(x, placeAsked, nullptr),
                                                    &std::free);
    XReply<xcb_get_geometry_reply_t> size(xcb_get_geometry_reply(x, sizeAsked, nullptr), &std::free);
    std::vector<uint32_t> extents;
    std::vector<uint32_t> supported;
    if (!frameless) {
        extents = PropertyItems(x, extentsAsked, XCB_ATOM_CARDINAL);
        supported = PropertyItems(x, supportedAsked, XCB_ATOM_ATOM);
    }
    // The parent asked for is not waited for where it is not needed.
    const auto unmapped = [&] {
        if (!frameless)
            xcb_discard_reply(x, parentAsked.sequence);
        return std::nullopt;
    };
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !place || !size)
        return unmapped();
    const QRect client(Logical(place->dst_x, window), Logical(place->dst_y, window), Logical(size->width, window),
                       Logical(size->height, window));
    // A window without a caption has no frame, whatever the manager wraps
    // it in.
    if (frameless)
        return Placed{client, client};
    if (extents.size() == 4) {
        xcb_discard_reply(x, parentAsked.sequence);
        return Placed{client, client.marginsAdded(LogicalMargins(extents, window))};
    }
    // A manager that sets the frame's size has not set it yet.
    if (Holds(supported, AtomOf(x, Atom::FrameExtents)))
        return unmapped();
    // One that sets none: the window it put ours into, once that holds it.
    const xcb_window_t frame = TopAncestor(x, native, parentAsked);
    if (frame == native)
        return Placed{client, client};
    XReply<xcb_get_geometry_reply_t> outer(xcb_get_geometry_reply(x, xcb_get_geometry(x, frame), nullptr),
                                           &std::free);
    if (!outer)
        return std::nullopt;
    const QRect around(Logical(outer->x, window), Logical(outer->y, window),
                       Logical(outer->width + 2 * outer->border_width, window),
                       Logical(outer->height + 2 * outer->border_width, window));
    if (!around.contains(client))
        return std::nullopt;
    return Placed{client, around};
}

bool WatchFrame(QWidget *window, std::function<bool()> look)
{
    xcb_connection_t *x = X11();
    if (!x)
        return false;
    FrameWatcher::Instance().add(x, window, std::move(look));
    return true;
}

void HoldKeysFor(QWidget *window)
{
    xcb_connection_t *x = X11();
    if (!x || !window->isVisible() || !UnderXwayland(x))
        return;
    KeyHolder::Instance().hold(x, window);
}

void SendRequests()
{
    if (xcb_connection_t *x = X11())
        xcb_flush(x);
}

} // namespace kelto::window_manager
