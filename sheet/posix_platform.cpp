#include "platform.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <vector>

#include <dirent.h>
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

    int OpenFolder(const std::string &path, int &folder) override
    {
        int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // A folder the user may enter but not read is still one to save in.
        if (fd < 0 && errno == EACCES)
            fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return errno;
        folder = fd;
        return 0;
    }

    int Inspect(int folder, const std::string &name, PathInfo &info) override
    {
        info = PathInfo();
        struct stat st {};
        if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno;
        info.exists = true;
        info.regular = S_ISREG(st.st_mode);
        info.folder = S_ISDIR(st.st_mode);
        info.symlink = S_ISLNK(st.st_mode);
        info.mode = st.st_mode & 07777;
        info.links = static_cast<unsigned>(st.st_nlink);
        info.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec);
        // faccessat() follows a link, so ask it only about what is really there.
        info.writable = !info.symlink && ::faccessat(folder, name.c_str(), W_OK, 0) == 0;
        return 0;
    }

    int ListFolder(int folder, std::vector<std::string> &names) override
    {
        names.clear();
        // A descriptor of its own, for reading: the folder's may only reach it.
        const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return errno;
        DIR *listing = ::fdopendir(fd);
        if (!listing) {
            const int error = errno;
            ::close(fd);
            return error;
        }
        int error = 0;
        for (;;) {
            errno = 0;
            const dirent *entry = ::readdir(listing);
            if (!entry) {
                error = errno;
                break;
            }
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(listing);
        return error;
    }

    int CreateNew(int folder, const std::string &name, int &file) override
    {
        // 0666 so that the umask decides, as for any file the user creates.
        const int fd =
            ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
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

    int Rename(int folder, const std::string &from, const std::string &to) override
    {
        return ::renameat(folder, from.c_str(), folder, to.c_str()) == 0 ? 0 : errno;
    }

    int Remove(int folder, const std::string &name) override
    {
        return ::unlinkat(folder, name.c_str(), 0) == 0 ? 0 : errno;
    }

    int FlushFolder(int folder) override
    {
        if (::fsync(folder) == 0)
            return 0;
        const int error = errno;
        // A folder opened only to reach its files cannot be synced: the user
        // may not read it.
        const int flags = ::fcntl(folder, F_GETFL);
        if (error == EBADF && flags != -1 && (flags & O_PATH) != 0)
            return EACCES;
        return error;
    }
};

} // namespace

Platform &SystemPlatform()
{
    static PosixPlatform platform;
    return platform;
}

void FailWritesPastTheSizeLimit()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

} // namespace kelto
