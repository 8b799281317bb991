#include "window_manager_hints.h"

#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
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

} // namespace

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

} // namespace kelto::window_manager
