#include "spare_descriptor.h"

#include <array>

#include <fcntl.h>
#include <unistd.h>

namespace kelto::spare_descriptor {

namespace {

// Each window drawn anew takes two at once: a new buffer's memory file and
// its copy, the file closed at once, the copy once it is sent. Qt 6.8 draws
// every window that could not have a buffer while the descriptors were out
// anew as soon as some are free, before the first copy is sent: with three
// that ended the program (measured under weston), with six it did not.
std::array<int, Count> Spares = [] {
    std::array<int, Count> none{};
    none.fill(-1);
    return none;
}();

} // namespace

void Take()
{
    for (int &spare : Spares) {
        if (spare < 0)
            spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
}

void Release()
{
    for (int &spare : Spares) {
        if (spare >= 0) {
            ::close(spare);
            spare = -1;
        }
    }
}

bool Available()
{
    std::array<int, Count> opened{};
    int had = 0;
    while (had < Count) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            break;
        opened[had++] = fd;
    }
    for (int i = 0; i < had; ++i)
        ::close(opened[i]);
    return had == Count;
}

} // namespace kelto::spare_descriptor
