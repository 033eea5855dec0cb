// Who wrote the GEDCOM file: the program's name and version as the header and --version give
// them.
#pragma once

#include "gedcom/header.h"

extern const char* const Version;
extern const ProgramInfo kProgramInfo;
