// The console of the system the program runs on, and its command line as UTF-8.
#pragma once

#include <string>
#include <vector>

#if defined(_WIN32)
#include "console/console_windows.h"
using NativeConsole = WindowsConsole;
#else
#include "console/console_posix.h"
using NativeConsole = PosixConsole;
#endif

// The arguments after the program's name: argv as it is on POSIX; on Windows the wide command
// line in UTF-8, so that a name like "Müller.txt" reaches the program whole.
std::vector<std::string> ProgramArguments(int argc, char** argv);
