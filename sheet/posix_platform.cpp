#include "platform.h"

#include <cerrno>
#include <climits>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelto {

namespace {

class PosixPlatform final : public Platform {
public:
    int ExecutablePath(std::string &path) override
    {
        // readlink neither terminates the text nor says whether it was cut,
        // so grow the buffer until the answer fits with room to spare.
        std::vector<char> buffer(PATH_MAX);
        for (;;) {
            const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
            if (n < 0)
                return errno;
            if (static_cast<std::size_t>(n) < buffer.size()) {
                path.assign(buffer.data(), static_cast<std::size_t>(n));
                return 0;
            }
            buffer.resize(buffer.size() * 2);
        }
    }

    int Inspect(const std::string &path, PathInfo &info) override
    {
        info = PathInfo();
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0)
            return errno;
        info.exists = true;
        info.regular = S_ISREG(st.st_mode);
        info.folder = S_ISDIR(st.st_mode);
        info.symlink = S_ISLNK(st.st_mode);
        info.mode = st.st_mode & 07777;
        // access() follows a link, so ask it only about what is really there.
        info.writable = !info.symlink && ::access(path.c_str(), W_OK) == 0;
        return 0;
    }

    int CreateNew(const std::string &path, int &file) override
    {
        // 0666 so that the umask decides, as for any file the user creates.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0)
            return errno;
        file = fd;
        return 0;
    }

    int Write(int file, const char *data, std::size_t size, std::size_t &written) override
    {
        written = 0;
        const ssize_t n = ::write(file, data, size);
        if (n < 0)
            return errno;
        written = static_cast<std::size_t>(n);
        return 0;
    }

    int SetMode(int file, unsigned mode) override
    {
        return ::fchmod(file, static_cast<mode_t>(mode)) == 0 ? 0 : errno;
    }

    int Flush(int file) override { return ::fsync(file) == 0 ? 0 : errno; }

    int Close(int file) override { return ::close(file) == 0 ? 0 : errno; }

    int Rename(const std::string &from, const std::string &to) override
    {
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    }

    int Remove(const std::string &path) override { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

    int FlushFolder(const std::string &folder) override
    {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return errno;
        const int result = ::fsync(fd) == 0 ? 0 : errno;
        ::close(fd);
        return result;
    }
};

} // namespace

Platform &SystemPlatform()
{
    static PosixPlatform platform;
    return platform;
}

} // namespace kelto
