# Cross-compiles rowkin.exe for 64-bit Windows with Debian's MinGW-w64 (the POSIX thread model,
# for std::thread), linked statically so that the program needs no DLL of the compiler's. The
# tests run under wine when it is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ROWKIN_MINGW_PREFIX x86_64-w64-mingw32)

find_program(CMAKE_CXX_COMPILER NAMES ${ROWKIN_MINGW_PREFIX}-g++-posix ${ROWKIN_MINGW_PREFIX}-g++
             REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${ROWKIN_MINGW_PREFIX}-gcc-posix ${ROWKIN_MINGW_PREFIX}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${ROWKIN_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ROWKIN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# wine64 runs the tests; its launcher is not on PATH in Debian.
find_program(ROWKIN_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(ROWKIN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ROWKIN_WINE})
endif()
