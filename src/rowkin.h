// One whole conversion: banner, file names, the two passes with the record counter, the family
// records and the closing report.
#pragma once

#include <string>
#include <vector>

#include "common/local_date.h"
#include "gedcom/header.h"

class Console;

extern const char* const Version;
extern const ProgramInfo kProgramInfo;

// Exit statuses of a run.
constexpr int EXIT_COMPLETE = 0;  // the conversion completed
constexpr int EXIT_FAILED = 1;    // it could not start or finish
constexpr int EXIT_ABORTED = 2;   // the user aborted it; the partial file is in place

// Runs a conversion with the command-line arguments after the program name, talking to `Con`
// and dating the header `Today`. Returns the exit status.
int RunConversion(const std::vector<std::string>& args, Console* Con, const LocalDate& Today);
