#include "engine/posix_io.h"

#include <unistd.h>

#include <cerrno>

int WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

ssize_t ReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
    ssize_t n;
    do {
        n = pread(fd, buffer, size, static_cast<off_t>(offset));
    } while (n < 0 && errno == EINTR);
    return n;
}
