// Telling whether two names reach the same file, what a name or an open file is, and opening a
// file for reading. The system's part lives in file_identity_posix.cpp and
// file_identity_windows.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Identity of a file: its device (volume) and its number on it.
struct FileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    bool Valid = false;

    // True when `other` is this file.
    bool Is(const FileIdentity& other) const {
        return Valid && other.Valid && Device == other.Device && Inode == other.Inode;
    }
};

// What a name or an open file stands for.
struct FileStatus {
    FileIdentity Id;
    bool Regular = false;
    bool Directory = false;  // neither: a device, a FIFO, a socket (a console or pipe)
    std::int64_t Size = 0;
    std::int64_t MtimeNs = 0;  // the modification time in nanoseconds
};

// The status of the open file `fd`, or of what `name` leads to (links followed). False when it
// cannot be had (for a name: most often as nothing is there).
bool StatusOf(int fd, FileStatus* status);
bool StatusOf(const std::string& name, FileStatus* status);
FileIdentity IdentityOf(int fd);

// The full name of the directory `dir`, or "" when it does not resolve.
std::string ResolvedDirectory(const std::string& dir);

// Opens `name` for reading (in binary); a directory (and, when `regularOnly`, anything but a
// regular file) is refused. Returns the descriptor, or -1 with a reason in *why.
int OpenForReading(const std::string& name, bool regularOnly, std::string* why);

// Where the last separator of directories stands in `name` ('/', and on Windows '\\' too), or
// std::string::npos when it has none.
std::size_t LastDirectorySeparator(const std::string& name);
