// One whole conversion: banner, file names, the two passes with the record counter, the family
// records and the closing report, as named steps (see rowkin.cpp).
#pragma once

#include <string>
#include <vector>

#include "common/local_date.h"
#include "run/program_identity.h"

class Console;

// Exit statuses of a run.
constexpr int EXIT_COMPLETE = 0;  // the conversion completed
constexpr int EXIT_FAILED = 1;    // it could not start or finish
constexpr int EXIT_ABORTED = 2;   // the user aborted it; the partial file is in place

// Runs a conversion with the command-line arguments after the program name, talking to `Con`
// and dating the header `Today`. Returns the exit status.
int RunConversion(const std::vector<std::string>& args, Console* Con, const LocalDate& Today);
