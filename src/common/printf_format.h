// The compiler's check of printf-style arguments. MinGW's "printf" is the Microsoft C
// library's, which knows no %zu; the program uses the C99 functions there (see the Windows
// toolchain file), whose checks are "gnu_printf".
#pragma once

#if defined(__MINGW32__)
#define ROWKIN_PRINTF(f, a) __attribute__((format(gnu_printf, f, a)))
#else
#define ROWKIN_PRINTF(f, a) __attribute__((format(printf, f, a)))
#endif
