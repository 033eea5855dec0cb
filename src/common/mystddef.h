// Truth values and the status codes that every operation of the program reports.
#pragma once

#include <cstdint>

using BOOL = std::uint8_t;
constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

constexpr int SUCCESS = 0;
constexpr int WARNING_KEYWORD_NOT_FOUND = 1;  // declared only
constexpr int ABNORMAL_EXIT = 2;              // declared only
constexpr int ERROR_FILE_OPEN = -1;           // a file that cannot be opened or created
constexpr int ERROR_EOF = -2;                 // no input line left
constexpr int ERROR_MEMORY_ALLOCATION = -3;   // an object or table could not be allocated
constexpr int ERROR_NO_FIELDS = -4;      // a line without any delimiter in a multi-field layout
constexpr int ERROR_USER_ABORT = -5;     // ESC or an interrupt during a pass
constexpr int ERROR_EOL = -6;            // an empty input line
constexpr int ERROR_LINE_TOO_LONG = -7;  // an input line above the line limit, skipped
constexpr int ERROR_FILE_WRITE = -8;     // the output could not be written in full
constexpr int ERROR_INPUT_CHANGED = -9;  // the input file changed between the two passes
constexpr int ERROR_NO_NAME = -10;       // a prompt met the end of the console input
constexpr int ERROR_FILE_READ = -11;     // the input could not be read
constexpr int ERROR_NO_REFERENCE = -12;  // the descriptor maps no reference number
constexpr int ERROR_DESCRIPTOR = -20;    // the descriptor's delimiter cannot be used,
                                         // or it has a family event and no SPOUSE
constexpr int ERROR_NOTHING_CONVERTED = -21;  // no line of a non-empty input gave a person
constexpr int ERROR_LAYOUT_WARNINGS = -22;    // --strict, and the layout drew warnings
