#include <fcntl.h>
#include <windows.h>

#include <cerrno>
#include <random>

#include "common/windows_text.h"
#include "engine/atomic_file_system.h"

// Windows keeps no POSIX mode: the finished file gets the folder's inherited permissions, as
// every new file there does; a read-only file is not replaced (the rename refuses it).
KeptPermissions PermissionsToKeep(const std::string&) {
    return KeptPermissions();
}

int ApplyPermissions(int, const KeptPermissions&) {
    return 0;
}

int OpenInPlace(const std::string& path) {
    HANDLE handle =
        CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return ErrnoFromLastError(), -1;
    return DescriptorOfHandle(handle, _O_WRONLY);
}

int CreateUniqueFile(std::string* name) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    std::size_t tail = name->size() - 6;
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (std::size_t i = tail; i < name->size(); ++i) {
            (*name)[i] = kLetters[random() % (sizeof kLetters - 1)];
        }
        // Deleting while open is allowed, so that the emergency clean-up can remove it.
        HANDLE handle = CreateFileW(WideFromUtf8(*name).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) return DescriptorOfHandle(handle, _O_RDWR);
        if (GetLastError() != ERROR_FILE_EXISTS) return ErrnoFromLastError(), -1;
    }
    errno = EEXIST;
    return -1;
}

int RenameOver(const std::string& from, const std::string& to, const std::function<void()>& first) {
    if (first) first();
    if (MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return 0;
    }
    return ErrnoFromLastError();
}

// Windows has no names for the process's descriptors, and its links are left to the system.
int DescriptorNamed(const std::string&) {
    return -1;
}

std::string LinkTarget(const std::string& path) {
    return path;
}

bool NameTaken(const std::string& path) {
    return GetFileAttributesW(WideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}
