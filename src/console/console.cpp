/*
 * Formats the text completely, then passes it to the virtual Print in one call.
 */
#include "console/console.h"

#include <cstdarg>

#include "common/utility.h"

void Console::Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = StringVPrintf(format, args);
    va_end(args);
    Print(text);
}
