#include "spare_descriptor.h"

#include <fcntl.h>
#include <unistd.h>

namespace kelto::spare_descriptor {

namespace {

int Spare = -1;

} // namespace

void Take()
{
    if (Spare < 0)
        Spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

void Release()
{
    if (Spare >= 0) {
        ::close(Spare);
        Spare = -1;
    }
}

} // namespace kelto::spare_descriptor
