#include "common/file_identity.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Opens `name` for reading; a directory (and, when `regularOnly`, anything but a regular file)
// is refused. Returns the descriptor, or -1 with a reason in *why.
int OpenForReading(const std::string& name, bool regularOnly, std::string* why) {
    // A FIFO would hold the open until something writes to it: where only a regular file will
    // do, the open does not wait. Elsewhere an interrupt (EINTR) ends the wait.
    int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0));
    if (fd >= 0 && regularOnly) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (fd < 0) {
        *why = std::strerror(errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        *why = std::strerror(errno);
        close(fd);
        return -1;
    }
    if (S_ISDIR(st.st_mode)) {
        *why = "it is a directory";
        close(fd);
        return -1;
    }
    if (regularOnly && !S_ISREG(st.st_mode)) {
        *why = "not a regular file; the input is read twice, so it must be a file";
        close(fd);
        return -1;
    }
    if (regularOnly) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

FileIdentity IdentityOf(int fd) {
    FileIdentity id;
    struct stat st;
    if (fd >= 0 && fstat(fd, &st) == 0) {
        id.Device = st.st_dev;
        id.Inode = st.st_ino;
        id.Valid = true;
    }
    return id;
}

std::int64_t MtimeNs(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}
