// The file calls that the program repeats until they are done: a write of every byte, and reads
// that an interrupt does not cut short. posix_io.cpp and windows_io.cpp give them.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Writes `size` bytes from `data` to `fd`, going on after interrupts and short writes.
// Returns 0, or the errno of the write that failed.
int WriteAll(int fd, const char* data, std::size_t size);

// Sets aside disk space for the `bytes` bytes of `fd` from `offset` on, past its end, without
// changing its size or its contents, so that a write there takes blocks found before instead
// of finding them a page at a time. False where the system or the file cannot (the writes then
// find their blocks as usual); a file that stays shorter gets the rest back from
// ReleaseReservedSpace.
bool ReserveSpace(int fd, std::uint64_t offset, std::uint64_t bytes);
// Gives back the space ReserveSpace set aside beyond the end of `fd`; size and contents stay.
void ReleaseReservedSpace(int fd);

// pread, tried again while an interrupt cuts it short.
ssize_t ReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset);

// read from where `fd` stands (a pipe, a terminal), tried again while an interrupt cuts it
// short.
ssize_t ReadNext(int fd, void* buffer, std::size_t size);

// A temporary file in the system's place for them (TMPDIR or /tmp, Windows' temporary folder)
// that goes away when it is closed; -1 with errno set when none can be made.
int AnonymousTemporaryFile();
// The directory AnonymousTemporaryFile uses, as a message names it: "/tmp", or
// "/scratch (named by $TMPDIR)" when the environment chose it.
std::string TemporaryDirectoryText();

// Removes the file `path`; safe to call from a signal handler. False when it could not.
bool RemoveFile(const char* path);
