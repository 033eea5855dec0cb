// --make-descriptor: a record descriptor written from what the start of the input shows, and
// the command that converts with it.
#pragma once

#include <string>

#include "input/header_sniffer.h"

class Console;
struct Options;

// The descriptor for `in` (see SniffInput), each keyword line after a comment naming its
// columns and two sample values; `inputName` names the input in the first comment.
std::string DescriptorFor(const SniffedInput& in, const std::string& inputName);

// The options the conversion of `in` needs ("--csv --dates=dmy"), empty when none.
std::string ConversionOptions(const SniffedInput& in);

// Writes the descriptor for the input options.Files[0] (see the --make-descriptor option) and
// tells on `con` what was found and how to convert. The exit status.
int MakeDescriptor(const Options& options, Console* con);
