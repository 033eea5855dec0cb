// How the GEDCOM file is written, from the command line.
#pragma once

#include <optional>
#include <string>

#include "gedcom/dates.h"

struct OutputSettings {
    std::optional<std::string> Name;          // the file, instead of the input's name with .GED
    DateOrder Dates = DateOrder::AS_WRITTEN;  // how numeric DATE values are written
};
