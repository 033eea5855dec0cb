/*
 * Wraps POSIX file calls, repeating reads, writes and space changes that a signal interrupts, so
 * that callers see only a result or a real failure. ReserveSpace sets blocks aside ahead of writes
 * and ReleaseReservedSpace returns the surplus. The temporary-file functions share one choice of
 * directory, so the text shown matches the place used.
 */
#include "engine/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

int WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // After a short write of 4 bytes out of 10, the next call gets data + 4 and size 6.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

bool ReserveSpace(int fd, std::uint64_t offset, std::uint64_t bytes) {
#if defined(__linux__) && defined(FALLOC_FL_KEEP_SIZE)
    // Blocks past the end, kept out of the size: a reader of the file sees what was written.
    int err;
    do {
        err = fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset),
                        static_cast<off_t>(bytes));
    } while (err != 0 && errno == EINTR);
    return err == 0;
#else
    (void)fd;
    (void)offset;
    (void)bytes;
    return false;
#endif
}

void ReleaseReservedSpace(int fd) {
#if defined(__linux__) && defined(FALLOC_FL_KEEP_SIZE)
    // A file cut to the size it has gives back the blocks past its end.
    struct stat st;
    if (fstat(fd, &st) != 0) return;
    int err;
    do {
        // No write may extend the file after fstat, or this would cut off the new bytes.
        err = ftruncate(fd, st.st_size);
    } while (err != 0 && errno == EINTR);
#else
    (void)fd;
#endif
}

ssize_t ReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
    ssize_t n;
    do {
        // The descriptor's own position stays put; a short count, or 0 at the end, is returned as
        // it is.
        n = pread(fd, buffer, size, static_cast<off_t>(offset));
    } while (n < 0 && errno == EINTR);
    return n;
}

ssize_t ReadNext(int fd, void* buffer, std::size_t size) {
    ssize_t n;
    do {
        n = read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

namespace {

const char* TemporaryDirectoryFromEnvironment() {
    const char* dir = getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    return dir != nullptr && dir[0] != '\0' ? dir : nullptr;
}

}  // namespace

std::string TemporaryDirectoryText() {
    const char* dir = TemporaryDirectoryFromEnvironment();
    return dir != nullptr ? std::string(dir) + " (named by $TMPDIR)" : std::string("/tmp");
}

int AnonymousTemporaryFile() {
    const char* dir = TemporaryDirectoryFromEnvironment();
    std::string name = std::string(dir != nullptr ? dir : "/tmp") + "/rowkin-decoded-XXXXXX";
    int fd = mkstemp(name.data());
    // The nameless file lasts until its last descriptor is closed, even if the program crashes.
    if (fd >= 0) unlink(name.c_str());
    return fd;
}

bool RemoveFile(const char* path) {
    return unlink(path) == 0;
}
