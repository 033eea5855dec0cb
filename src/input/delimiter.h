// The DEL value of the descriptor: which text separates the fields of a line.
#pragma once

#include <string>

struct DelimiterValue {
    enum Problem { NONE, EMPTY, TOO_LONG };
    std::string Text;  // one byte, or the bytes of one UTF-8 character
    Problem Trouble = NONE;
};

// Reads a DEL value: "\t" (backslash and t) and TAB in any case stand for a tab, one byte for
// itself, and so do the bytes of one UTF-8 character. Nothing is EMPTY (Text empty); anything
// longer is TOO_LONG, with Text its first byte, as a layout of one field still reads it.
DelimiterValue ReadDelimiter(const char* value);
