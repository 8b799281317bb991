// What the end-to-end tests ask of the X server beyond xdotool:
//
//   x_probe close WINDOW            asks the window to close, as a window
//                                   manager does (WM_DELETE_WINDOW)
//   x_probe role WINDOW             prints the window's WM_WINDOW_ROLE
//   x_probe sum WINDOW X Y W H      prints a checksum of the pixels in the
//                                   rectangle, to compare what is drawn there
//   x_probe colours WINDOW X Y W H  prints how many colours the rectangle has
//   x_probe shot WINDOW FILE        writes the window's picture as a PPM file
//   x_probe clients                 prints the windows a window manager
//                                   manages (_NET_CLIENT_LIST), one a line:
//                                   ID TRANSIENT_FOR SKIP_TASKBAR MODAL NAME,
//                                   TRANSIENT_FOR 0 when none, the flags 0 or 1
//   x_probe frame WINDOW            prints the window's outer frame on the
//                                   screen, X Y W H, its frame as the window
//                                   manager reports it (_NET_FRAME_EXTENTS)
//   x_probe wmclose WINDOW          asks the window manager to close the
//                                   window, as a task list's Close does
//                                   (_NET_CLOSE_WINDOW)
//   x_probe ink WINDOW X Y W H      prints a mark for each column of the
//                                   rectangle: '#' where something is drawn
//                                   over the background (each row's most
//                                   common colour), '.' where nothing is
//   x_probe grabbed                 prints 1 when another client holds the
//                                   keyboard (a grab), else 0
//   x_probe keys KEYSYM...          puts each keysym ("Lstroke") on a key
//                                   that has none, for good: xdotool then
//                                   types it without mapping a spare key
//                                   for each press, which a program may
//                                   see only after the press
//
// WINDOW is a number as xdotool prints it, or "root". Exit code 0 on
// success, 1 on a failure, with a message on stderr.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

int Fail(const std::string &message)
{
    std::fprintf(stderr, "x_probe: %s\n", message.c_str());
    return 1;
}

struct ImageDeleter {
    void operator()(XImage *image) const { XDestroyImage(image); }
};
using Image = std::unique_ptr<XImage, ImageDeleter>;

Image Grab(Display *display, Window window, int x, int y, unsigned width, unsigned height)
{
    return Image(XGetImage(display, window, x, y, width, height, AllPlanes, ZPixmap));
}

// The 8-bit red, green and blue of a pixel of a true-colour image.
void Rgb(XImage *image, int x, int y, unsigned char rgb[3])
{
    const unsigned long pixel = XGetPixel(image, x, y);
    const unsigned long masks[3] = {image->red_mask, image->green_mask, image->blue_mask};
    for (int i = 0; i < 3; ++i) {
        unsigned long mask = masks[i];
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        const unsigned long value = (pixel >> shift) & mask;
        rgb[i] = static_cast<unsigned char>(mask ? value * 255 / mask : 0);
    }
}

int Close(Display *display, Window window)
{
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Atom *supported = nullptr;
    int count = 0;
    bool takesDelete = false;
    if (XGetWMProtocols(display, window, &supported, &count)) {
        for (int i = 0; i < count; ++i)
            takesDelete = takesDelete || supported[i] == deleteWindow;
        XFree(supported);
    }
    if (!takesDelete)
        return Fail("the window does not take WM_DELETE_WINDOW");
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return 0;
}

int Role(Display *display, Window window)
{
    const Atom role = XInternAtom(display, "WM_WINDOW_ROLE", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, role, 0, 256, False, AnyPropertyType, &type, &format, &items, &after,
                           &data) != Success)
        return Fail("cannot read WM_WINDOW_ROLE");
    if (data) {
        std::printf("%.*s\n", static_cast<int>(items), reinterpret_cast<char *>(data));
        XFree(data);
    } else {
        std::printf("\n");
    }
    return 0;
}

int Sum(Display *display, Window window, int x, int y, unsigned width, unsigned height, bool colours)
{
    Image image = Grab(display, window, x, y, width, height);
    if (!image)
        return Fail("cannot read the window's pixels (is it mapped and on the screen?)");
    std::uint64_t sum = 1469598103934665603ull; // FNV-1a
    std::set<std::uint32_t> seen;
    for (unsigned row = 0; row < height; ++row) {
        for (unsigned column = 0; column < width; ++column) {
            unsigned char rgb[3];
            Rgb(image.get(), static_cast<int>(column), static_cast<int>(row), rgb);
            for (unsigned char byte : rgb) {
                sum ^= byte;
                sum *= 1099511628211ull;
            }
            seen.insert(std::uint32_t(rgb[0]) << 16 | std::uint32_t(rgb[1]) << 8 | rgb[2]);
        }
    }
    if (colours)
        std::printf("%zu\n", seen.size());
    else
        std::printf("%016llx\n", static_cast<unsigned long long>(sum));
    return 0;
}

int Shot(Display *display, Window window, const char *file)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return Fail("no such window");
    const unsigned width = static_cast<unsigned>(attributes.width);
    const unsigned height = static_cast<unsigned>(attributes.height);
    Image image = Grab(display, window, 0, 0, width, height);
    if (!image)
        return Fail("cannot read the window's pixels (is it mapped and on the screen?)");
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << width << ' ' << height << "\n255\n";
    for (unsigned row = 0; row < height; ++row) {
        for (unsigned column = 0; column < width; ++column) {
            unsigned char rgb[3];
            Rgb(image.get(), static_cast<int>(column), static_cast<int>(row), rgb);
            out.write(reinterpret_cast<const char *>(rgb), 3);
        }
    }
    return out ? 0 : Fail(std::string("cannot write ") + file);
}

// The 32-bit items of a window's property, none if it has none.
std::vector<unsigned long> Property(Display *display, Window window, const char *name, Atom type)
{
    Atom actual = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type, &actual,
                           &format, &items, &after, &data) == Success && data) {
        if (format == 32 && actual == type) {
            const auto *longs = reinterpret_cast<const unsigned long *>(data);
            values.assign(longs, longs + items);
        }
        XFree(data);
    }
    return values;
}

bool Has(const std::vector<unsigned long> &values, unsigned long value)
{
    for (unsigned long v : values)
        if (v == value)
            return true;
    return false;
}

int Clients(Display *display)
{
    const Window root = DefaultRootWindow(display);
    const Atom skip = XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False);
    const Atom modal = XInternAtom(display, "_NET_WM_STATE_MODAL", False);
    for (unsigned long client : Property(display, root, "_NET_CLIENT_LIST", XA_WINDOW)) {
        Window owner = 0;
        if (!XGetTransientForHint(display, client, &owner))
            owner = 0;
        const std::vector<unsigned long> states = Property(display, client, "_NET_WM_STATE", XA_ATOM);
        char *name = nullptr;
        XFetchName(display, client, &name);
        std::printf("%lu %lu %d %d %s\n", client, owner, Has(states, skip) ? 1 : 0, Has(states, modal) ? 1 : 0,
                    name ? name : "");
        if (name)
            XFree(name);
    }
    return 0;
}

int Frame(Display *display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return Fail("no such window");
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    std::vector<unsigned long> extents = Property(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (extents.size() != 4)
        extents.assign(4, 0);
    // left, right, top, bottom
    std::printf("%ld %ld %ld %ld\n", x - static_cast<long>(extents[0]), y - static_cast<long>(extents[2]),
                attributes.width + static_cast<long>(extents[0] + extents[1]),
                attributes.height + static_cast<long>(extents[2] + extents[3]));
    return 0;
}

int WmClose(Display *display, Window window)
{
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2; // from a pager or task list
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XSync(display, False);
    return 0;
}

int Ink(Display *display, Window window, int x, int y, unsigned width, unsigned height)
{
    Image image = Grab(display, window, x, y, width, height);
    if (!image)
        return Fail("cannot read the window's pixels (is it mapped and on the screen?)");
    std::vector<bool> ink(width, false);
    for (unsigned row = 0; row < height; ++row) {
        std::map<unsigned long, unsigned> counts;
        for (unsigned column = 0; column < width; ++column)
            ++counts[XGetPixel(image.get(), static_cast<int>(column), static_cast<int>(row))];
        unsigned long background = 0;
        unsigned most = 0;
        for (const auto &[pixel, count] : counts) {
            if (count > most) {
                most = count;
                background = pixel;
            }
        }
        unsigned char back[3] = {0, 0, 0};
        // The background's channels, from a pixel that has it.
        for (unsigned column = 0; column < width; ++column) {
            if (XGetPixel(image.get(), static_cast<int>(column), static_cast<int>(row)) == background) {
                Rgb(image.get(), static_cast<int>(column), static_cast<int>(row), back);
                break;
            }
        }
        for (unsigned column = 0; column < width; ++column) {
            unsigned char rgb[3];
            Rgb(image.get(), static_cast<int>(column), static_cast<int>(row), rgb);
            for (int i = 0; i < 3; ++i)
                if (std::abs(int(rgb[i]) - int(back[i])) > 48)
                    ink[column] = true;
        }
    }
    for (bool drawn : ink)
        std::putchar(drawn ? '#' : '.');
    std::putchar('\n');
    return 0;
}

int Keys(Display *display, char **names, int count)
{
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display, &first, &last);
    int perKey = 0;
    KeySym *map = XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &perKey);
    if (!map)
        return Fail("cannot read the keyboard map");
    int key = first;
    for (int i = 0; i < count; ++i) {
        const KeySym sym = XStringToKeysym(names[i]);
        if (sym == NoSymbol) {
            XFree(map);
            return Fail(std::string("no keysym ") + names[i]);
        }
        const auto unused = [&](int code) {
            for (int j = 0; j < perKey; ++j)
                if (map[(code - first) * perKey + j] != NoSymbol)
                    return false;
            return true;
        };
        while (key <= last && !unused(key))
            ++key;
        if (key > last) {
            XFree(map);
            return Fail("no free key left");
        }
        std::vector<KeySym> syms(static_cast<std::size_t>(perKey), NoSymbol);
        syms[0] = sym;
        if (perKey > 1)
            syms[1] = sym;
        XChangeKeyboardMapping(display, key, perKey, syms.data(), 1);
        ++key;
    }
    XFree(map);
    XSync(display, False);
    return 0;
}

// Whether a client holds the keyboard: then no other can grab it.
int Grabbed(Display *display)
{
    const int status = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync,
                                     CurrentTime);
    if (status == GrabSuccess)
        XUngrabKeyboard(display, CurrentTime);
    XSync(display, False);
    std::printf("%d\n", status == AlreadyGrabbed ? 1 : 0);
    return status == GrabSuccess || status == AlreadyGrabbed ? 0 : Fail("cannot tell whether the keyboard is held");
}

int IgnoreErrors(Display *, XErrorEvent *error)
{
    std::fprintf(stderr, "x_probe: X error %d\n", error->error_code);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2 || (argc < 3 && std::string(argv[1]) != "clients" && std::string(argv[1]) != "grabbed"))
        return Fail("usage: x_probe close|role|sum|colours|shot|frame|wmclose|ink WINDOW [...], x_probe clients|grabbed, x_probe keys KEYSYM...");
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return Fail("cannot open the display");
    XSetErrorHandler(IgnoreErrors);
    const std::string command = argv[1];
    const Window window = argc < 3                          ? 0
                          : std::string(argv[2]) == "root" ? DefaultRootWindow(display)
                                                            : std::strtoul(argv[2], nullptr, 0);
    int result = 1;
    if (command == "keys") {
        result = Keys(display, argv + 2, argc - 2);
    } else if (command == "clients") {
        result = Clients(display);
    } else if (command == "grabbed") {
        result = Grabbed(display);
    } else if (command == "frame") {
        result = Frame(display, window);
    } else if (command == "wmclose") {
        result = WmClose(display, window);
    } else if (command == "ink" && argc == 7) {
        result = Ink(display, window, std::atoi(argv[3]), std::atoi(argv[4]),
                     static_cast<unsigned>(std::atoi(argv[5])), static_cast<unsigned>(std::atoi(argv[6])));
    } else if (command == "close") {
        result = Close(display, window);
    } else if (command == "role") {
        result = Role(display, window);
    } else if ((command == "sum" || command == "colours") && argc == 7) {
        result = Sum(display, window, std::atoi(argv[3]), std::atoi(argv[4]),
                     static_cast<unsigned>(std::atoi(argv[5])), static_cast<unsigned>(std::atoi(argv[6])),
                     command == "colours");
    } else if (command == "shot" && argc == 4) {
        result = Shot(display, window, argv[3]);
    } else {
        result = Fail("unknown command or wrong number of arguments: " + command);
    }
    XCloseDisplay(display);
    return result;
}
