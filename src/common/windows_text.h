// Windows only: file names and messages between the program's UTF-8 and the UTF-16 of the
// system's wide calls, and the system's errors as errno values.
#pragma once

#include <string>

// `text` (UTF-8) in UTF-16; a byte that is no UTF-8 becomes U+FFFD.
std::wstring WideFromUtf8(const std::string& text);
// `text` (UTF-16) in UTF-8.
std::string Utf8FromWide(const std::wstring& text);

// The errno that stands nearest to a Windows error code (GetLastError).
int ErrnoFromWindowsError(unsigned long error);
// Sets errno from GetLastError() and returns it.
int ErrnoFromLastError();

// Opens the handle `handle` as a C library descriptor in binary mode with `flags` (_O_RDONLY,
// _O_WRONLY...); the descriptor owns the handle. -1 with errno set (the handle closed) when
// that fails.
int DescriptorOfHandle(void* handle, int flags);
