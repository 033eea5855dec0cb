// Notes after pass one on how the layout met the lines: mapped fields that no line reaches, and
// quoted fields in a file read without --csv.
#pragma once

#include <string>
#include <vector>

class ASCII_FILE;
class RecordLayout;

// A datum the layout maps: its name as the descriptor gives it, and its field index.
struct Mapped {
    std::string What;
    int Index;
    bool PassThrough;  // the descriptor's number is the index (counted from 0)
};

// Every field the layout maps, in the order of the keywords.
std::vector<Mapped> MappedFields(const RecordLayout& layout);

// The notes (each a line of its own beginning with "...."), empty when there are none.
// `mostFields` is the most fields a line had (0 when no line was split), `quoted` whether a
// field began with a double quote.
std::string LayoutNotes(const ASCII_FILE& ascii, int mostFields, bool quoted);
