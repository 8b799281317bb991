#include "spare_descriptor.h"

#include <array>

#include <fcntl.h>
#include <unistd.h>

namespace kelto::spare_descriptor {

namespace {

// Three: a new buffer's memory file and its copy, made together, the file
// closed at once and the copy once it is sent; and where a second window
// needs a buffer before that (the one beneath a new one is drawn again),
// its file and copy beside the first copy.
std::array<int, 3> Spares = {-1, -1, -1};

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

bool Available(int count)
{
    std::array<int, 8> opened{};
    int had = 0;
    while (had < count && had < static_cast<int>(opened.size())) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            break;
        opened[had++] = fd;
    }
    for (int i = 0; i < had; ++i)
        ::close(opened[i]);
    return had == count;
}

} // namespace kelto::spare_descriptor
