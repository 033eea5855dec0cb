/*
 * Answers questions about files through Win32 handles and gives the rest of the program plain
 * descriptors and FileStatus values. Names are UTF-8 outside and become wide strings just before a
 * system call. Both forms of StatusOf and OpenForReading pass their handle to Describe, so the
 * kinds of file are told apart in one place. A handle opened here by name must be closed on each
 * early return, while one taken from a descriptor stays with that descriptor.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "common/file_identity.h"
#include "common/windows_text.h"

namespace {

// The status of the open handle `handle`: a file or directory on a disk has an identity, a
// console or a pipe has none.
bool Describe(HANDLE handle, FileStatus* status) {
    *status = FileStatus();
    // The status was reset above, so a console or pipe succeeds with Regular, Directory and
    // Id.Valid all false, and its identity matches nothing.
    if (GetFileType(handle) != FILE_TYPE_DISK) return true;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) {
        ErrnoFromLastError();
        return false;
    }
    status->Id.Device = info.dwVolumeSerialNumber;
    // The file number comes in two 32-bit halves; the high one is widened before the shift so that
    // its bits are kept.
    status->Id.Inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    status->Id.Valid = true;
    status->Directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    status->Regular = !status->Directory;
    status->Size =
        static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
    // 100-nanosecond steps.
    status->MtimeNs =
        static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                  info.ftLastWriteTime.dwLowDateTime) *
        100;
    return true;
}

// Opens `name` with `access`, a directory too; INVALID_HANDLE_VALUE with errno set.
HANDLE OpenName(const std::string& name, DWORD access) {
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a directory, which callers need in
    // order to recognise one. OPEN_EXISTING means that a missing name fails and is not created.
    HANDLE handle = CreateFileW(WideFromUtf8(name).c_str(), access,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) ErrnoFromLastError();
    return handle;
}

}  // namespace

bool StatusOf(int fd, FileStatus* status) {
    auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    return handle != INVALID_HANDLE_VALUE && Describe(handle, status);
}

bool StatusOf(const std::string& name, FileStatus* status) {
    // Describe needs attributes only, so no right to read the contents is asked for.
    HANDLE handle = OpenName(name, FILE_READ_ATTRIBUTES);
    if (handle == INVALID_HANDLE_VALUE) return false;
    bool ok = Describe(handle, status);
    CloseHandle(handle);
    return ok;
}

FileIdentity IdentityOf(int fd) {
    FileStatus status;
    // On failure the identity is left not valid, and Is() is then false even against itself.
    return StatusOf(fd, &status) ? status.Id : FileIdentity();
}

std::string ResolvedDirectory(const std::string& dir) {
    std::wstring wide = WideFromUtf8(dir);
    // With no buffer the call returns the size including the terminator, the second call the
    // length without it: for C:\out first 7, then 6, which resize uses to drop the terminator.
    DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0) return "";
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
    full.resize(n);
    // GetFullPathNameW works on the text alone and succeeds for names that do not exist, so
    // existence is checked here.
    if (GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES) return "";
    return Utf8FromWide(full);
}

int OpenForReading(const std::string& name, bool regularOnly, std::string* why) {
    HANDLE handle = OpenName(name, GENERIC_READ);
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        // Excel holds the file it has open so, and "Permission denied" would not say it.
        *why = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION
                   ? "another program holds it open without sharing it (Excel does while the "
                     "file is open there): close it there and try again"
                   : std::strerror(errno);
        return -1;
    }
    FileStatus status;
    if (!Describe(handle, &status)) {
        *why = std::strerror(errno);
        CloseHandle(handle);
        return -1;
    }
    if (status.Directory) {
        *why = "it is a directory";
        CloseHandle(handle);
        return -1;
    }
    // A pipe or console gets this far with neither flag set, and is refused only if the caller
    // needs a regular file.
    if (regularOnly && !status.Regular) {
        *why = "not a regular file; the input is read twice, so it must be a file";
        CloseHandle(handle);
        return -1;
    }
    int fd = DescriptorOfHandle(handle, _O_RDONLY);
    if (fd < 0) *why = std::strerror(errno);
    return fd;
}

std::size_t LastDirectorySeparator(const std::string& name) {
    return name.find_last_of("/\\");
}
