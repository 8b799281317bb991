// What the end-to-end tests ask of the X server beyond xdotool:
//
//   x_probe close WINDOW            asks the window to close, as a window
//                                   manager does (WM_DELETE_WINDOW)
//   x_probe role WINDOW             prints the window's WM_WINDOW_ROLE
//   x_probe sum WINDOW X Y W H      prints a checksum of the pixels in the
//                                   rectangle, to compare what is drawn there
//   x_probe colours WINDOW X Y W H  prints how many colours the rectangle has
//   x_probe shot WINDOW FILE        writes the window's picture as a PPM file
//
// WINDOW is a number as xdotool prints it. Exit code 0 on success, 1 on a
// failure, with a message on stderr.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>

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

int IgnoreErrors(Display *, XErrorEvent *error)
{
    std::fprintf(stderr, "x_probe: X error %d\n", error->error_code);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3)
        return Fail("usage: x_probe close|role|sum|colours|shot WINDOW [...]");
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return Fail("cannot open the display");
    XSetErrorHandler(IgnoreErrors);
    const std::string command = argv[1];
    const Window window = std::strtoul(argv[2], nullptr, 0);
    int result = 1;
    if (command == "close") {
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
