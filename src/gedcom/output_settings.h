// How the GEDCOM file is written, from the command line.
#pragma once

#include <optional>
#include <string>

#include "gedcom/dates.h"

// The output name that means standard output (`-o -`): the GEDCOM file is written to it
// directly, and the console's text goes to standard error.
inline constexpr const char* kStandardOutput = "-";

struct OutputSettings {
    std::optional<std::string> Name;          // the file, instead of the input's name with .GED
    DateOrder Dates = DateOrder::AS_WRITTEN;  // how numeric DATE values are written
    // --check: the records are made as for a file, and go nowhere (no file, no temporary one).
    bool NoFile = false;
};
