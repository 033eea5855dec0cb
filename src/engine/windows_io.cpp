#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "common/windows_text.h"
#include "engine/file_io.h"

namespace {

HANDLE HandleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// One call moves at most this much, as the calls count in 32 bits.
constexpr std::size_t kLargestCall = std::size_t{1} << 30;

}  // namespace

int WriteAll(int fd, const char* data, std::size_t size) {
    HANDLE handle = HandleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) return EBADF;
    while (size > 0) {
        DWORD written = 0;
        if (!WriteFile(handle, data, static_cast<DWORD>(std::min(size, kLargestCall)), &written,
                       nullptr)) {
            return ErrnoFromLastError();
        }
        data += written;
        size -= written;
    }
    return 0;
}

bool ReserveSpace(int, std::uint64_t, std::uint64_t) {
    return false;  // the writes find their room as they go
}

void ReleaseReservedSpace(int) {}

ssize_t ReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
    HANDLE handle = HandleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    // A positioned read moves the file's own offset on Windows, unlike pread: it is put back,
    // for the reads that go on from it (ReadNext). Positioned reads on one file from several
    // threads leave that offset anywhere; no file is read both ways at once.
    LARGE_INTEGER stood{};
    bool restore = SetFilePointerEx(handle, LARGE_INTEGER{}, &stood, FILE_CURRENT) != 0;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    bool ok = ReadFile(handle, buffer, static_cast<DWORD>(std::min(size, kLargestCall)), &got, &at);
    DWORD error = ok ? 0 : GetLastError();
    if (restore) SetFilePointerEx(handle, stood, nullptr, FILE_BEGIN);
    if (!ok) {
        if (error == ERROR_HANDLE_EOF) return 0;
        errno = ErrnoFromWindowsError(error);
        return -1;
    }
    return static_cast<ssize_t>(got);
}

ssize_t ReadNext(int fd, void* buffer, std::size_t size) {
    HANDLE handle = HandleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    DWORD got = 0;
    if (!ReadFile(handle, buffer, static_cast<DWORD>(std::min(size, kLargestCall)), &got,
                  nullptr)) {
        // The writing end of a pipe closed: the end of the input.
        if (GetLastError() == ERROR_BROKEN_PIPE) return 0;
        ErrnoFromLastError();
        return -1;
    }
    return static_cast<ssize_t>(got);
}

std::string TemporaryDirectoryText() {
    wchar_t dir[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, dir) == 0) return "Windows' temporary folder";
    return Utf8FromWide(dir) + " (named by %TMP% or %TEMP%)";
}

int AnonymousTemporaryFile() {
    wchar_t dir[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, dir) == 0 || GetTempFileNameW(dir, L"rkd", 0, name) == 0) {
        return ErrnoFromLastError(), -1;
    }
    HANDLE handle =
        CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        ErrnoFromLastError();
        DeleteFileW(name);
        return -1;
    }
    return DescriptorOfHandle(handle, _O_RDWR);
}

bool RemoveFile(const char* path) {
    if (DeleteFileW(WideFromUtf8(path).c_str())) return true;
    ErrnoFromLastError();
    return false;
}
