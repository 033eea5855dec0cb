// What the atomic file asks of the system: atomic_file_posix.cpp and atomic_file_windows.cpp
// give it.
#pragma once

#include <functional>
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
// Renames `from` over `to`, which may exist. 0 or an errno. The signal handlers still run on
// the calling thread while a slow rename (over a large file) is under way. `first`, when
// given, is called just before the system is asked (on the thread that asks it).
int RenameOver(const std::string& from, const std::string& to,
               const std::function<void()>& first = nullptr);

// The open descriptor that `path` names as a stream of the process ("/dev/stdout" is 1,
// "/dev/fd/N" and "/proc/self/fd/N" are N), or -1 when it names none.
int DescriptorNamed(const std::string& path);
// What the symbolic link `path` leads to at last, followed link by link (a name relative to
// the folder of the link that holds it); `path` itself when it is no link. A step that names a
// descriptor (DescriptorNamed) ends the way there. Empty when the links go round in a loop.
std::string LinkTarget(const std::string& path);
// True when something stands at `path` itself: a file, a folder, or a link, a dangling one too.
bool NameTaken(const std::string& path);
