// What the atomic file asks of the system: atomic_file_posix.cpp and atomic_file_windows.cpp
// give it.
#pragma once

#include <string>

// The permissions a finished file takes over from the regular file it replaces.
struct KeptPermissions {
    bool Replaces = false;  // false: the finished file is a new one
    unsigned Mode = 0;
    unsigned Owner = 0;
    unsigned Group = 0;
};

// The permissions of the regular file at `path` (an empty value when there is none).
KeptPermissions PermissionsToKeep(const std::string& path);
// Gives the open finished file `fd` the `kept` permissions, or those of a new file. 0 or an
// errno.
int ApplyPermissions(int fd, const KeptPermissions& kept);

// Opens the device, FIFO or socket `path` for writing. The descriptor, or -1 with errno set.
int OpenInPlace(const std::string& path);
// Creates a new file for writing whose name is `name` with its trailing "XXXXXX" made unique.
// The descriptor, or -1 with errno set.
int CreateUniqueFile(std::string* name);
// Renames `from` over `to`, which may exist. 0 or an errno.
int RenameOver(const std::string& from, const std::string& to);
