#include "platform.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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
        Describe(st, info);
        // faccessat() follows a link, so it is asked only about what is
        // really there, and only where the bits alone cannot tell: a file
        // of the user's own with its owner's write bit set may be written
        // (root's too), apart from the file system's own refusals
        // (read-only, immutable), which the save then meets in its create
        // or rename and reports as they are.
        if (!info.symlink && (st.st_uid != EffectiveUser() || (st.st_mode & S_IWUSR) == 0))
            info.writeError = ::faccessat(folder, name.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
        return 0;
    }

    int InspectOpen(int file, PathInfo &info) override
    {
        info = PathInfo();
        struct stat st {};
        if (::fstat(file, &st) != 0)
            return errno;
        Describe(st, info);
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

    unsigned NewFileMode() override
    {
        // The umask is read, never set: setting it, even for a moment,
        // would change it for every thread of the program.
        return 0666 & ~CurrentUmask();
    }

    int CreateNew(int folder, const std::string &name, int &file) override
    {
        // No one else may read the file while it is written: its final
        // bits are given once it is complete.
        const int fd =
            ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno;
        file = fd;
        return 0;
    }

    int OpenToRead(int folder, const std::string &name, int &file) override
    {
        const int fd =
            ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return errno;
        file = fd;
        return 0;
    }

    int Lock(int file) override { return ::flock(file, LOCK_EX | LOCK_NB) == 0 ? 0 : errno; }

    int Read(int file, char *data, std::size_t size, std::size_t &read) override
    {
        read = 0;
        const ssize_t n = ::read(file, data, size);
        if (n < 0)
            return errno;
        read = static_cast<std::size_t>(n);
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

private:
    static void Describe(const struct stat &st, PathInfo &info)
    {
        info.exists = true;
        info.regular = S_ISREG(st.st_mode);
        info.folder = S_ISDIR(st.st_mode);
        info.symlink = S_ISLNK(st.st_mode);
        info.mode = st.st_mode & 07777;
        info.links = static_cast<unsigned>(st.st_nlink);
        info.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec);
        info.device = static_cast<std::uint64_t>(st.st_dev);
        info.inode = static_cast<std::uint64_t>(st.st_ino);
    }

    static uid_t EffectiveUser()
    {
        static const uid_t user = ::geteuid();
        return user;
    }

    // The umask as /proc tells it ("Umask:\t0022"), or the usual 022.
    static unsigned CurrentUmask()
    {
        const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return 022;
        char text[4096];
        const ssize_t n = ::read(fd, text, sizeof text - 1);
        ::close(fd);
        if (n <= 0)
            return 022;
        text[n] = '\0';
        const char *line = std::strstr(text, "\nUmask:");
        if (!line)
            return 022;
        return static_cast<unsigned>(std::strtoul(line + 7, nullptr, 8)) & 0777;
    }
};

} // namespace

Platform &SystemPlatform()
{
    static PosixPlatform platform;
    return platform;
}

int NearestIoCode(int systemError)
{
    switch (systemError) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
        return 5;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
    case EILSEQ:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case ENODEV:
    case ENXIO:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
        return 15;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
        return 101;
    default:
        return 0;
    }
}

std::string SystemErrorText(int systemError)
{
    return std::strerror(systemError);
}

void FailWritesInsteadOfEndingTheProgram()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

} // namespace kelto
