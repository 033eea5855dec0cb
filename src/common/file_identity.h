// Telling whether two names reach the same file, and opening a file for reading.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

// Identity of an open file.
struct FileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    bool Valid = false;

    // True when `st` describes this file.
    bool Is(const struct stat& st) const {
        return Valid && Device == st.st_dev && Inode == st.st_ino;
    }
};
FileIdentity IdentityOf(int fd);

// The modification time of `st` in nanoseconds.
std::int64_t MtimeNs(const struct stat& st);

// Opens `name` for reading; a directory (and, when `regularOnly`, anything but a regular file)
// is refused. Returns the descriptor, or -1 with a reason in *why.
int OpenForReading(const std::string& name, bool regularOnly, std::string* why);
