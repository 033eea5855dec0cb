// Notes after pass one on how the layout met the lines: mapped fields that no line reaches, and
// quoted fields in a file read without --csv.
#pragma once

#include <string>

class ASCII_FILE;

// The notes (each a line of its own beginning with "...."), empty when there are none.
// `mostFields` is the most fields a line had (0 when no line was split), `quoted` whether a
// field began with a double quote.
std::string LayoutNotes(const ASCII_FILE& ascii, int mostFields, bool quoted);
