// The POSIX calls that the program repeats until they are done: a write of every byte, and a
// positioned read that an interrupt does not cut short.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

// Writes `size` bytes from `data` to `fd`, going on after interrupts and short writes.
// Returns 0, or the errno of the write that failed.
int WriteAll(int fd, const char* data, std::size_t size);

// pread, tried again while an interrupt cuts it short.
ssize_t ReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset);
