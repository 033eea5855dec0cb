#include "common/file_identity.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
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

namespace {

void Describe(const struct stat& st, FileStatus* status) {
    status->Id.Device = static_cast<std::uint64_t>(st.st_dev);
    status->Id.Inode = static_cast<std::uint64_t>(st.st_ino);
    status->Id.Valid = true;
    status->Regular = S_ISREG(st.st_mode);
    status->Directory = S_ISDIR(st.st_mode);
    status->Size = static_cast<std::int64_t>(st.st_size);
    status->MtimeNs =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace

bool StatusOf(int fd, FileStatus* status) {
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) return false;
    Describe(st, status);
    return true;
}

bool StatusOf(const std::string& name, FileStatus* status) {
    struct stat st;
    if (stat(name.c_str(), &st) != 0) return false;
    Describe(st, status);
    return true;
}

FileIdentity IdentityOf(int fd) {
    FileStatus status;
    return StatusOf(fd, &status) ? status.Id : FileIdentity();
}

std::string ResolvedDirectory(const std::string& dir) {
    char* resolved = realpath(dir.c_str(), nullptr);
    if (resolved == nullptr) return "";
    std::string full = resolved;
    free(resolved);
    return full;
}

std::size_t LastDirectorySeparator(const std::string& name) {
    return name.rfind('/');
}
