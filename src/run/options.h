// The command line: GNU-style options and the file names.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gedcom/output_settings.h"
#include "input/input_settings.h"

// What the run does: convert, write a descriptor for the input, or look before converting.
enum class RunMode { CONVERT, MAKE_DESCRIPTOR, CHECK };

struct Options {
    RunMode Mode = RunMode::CONVERT;  // --make-descriptor, --check
    bool Force = false;               // --force: --make-descriptor replaces an existing file
    // The arguments that are no options: the input, then the descriptor; more are ignored.
    std::vector<std::string> Files;
    std::optional<std::string> Report;  // --report: the full data-quality report
    bool Quiet = false;                 // -q: errors only, no counter, no notes, no key read
    bool Strict = false;                // --strict: a warning on the layout fails the run
    int Threads = 0;                    // --threads: worker threads; 0 for the machine's choice
    InputSettings Input;                // --csv
    OutputSettings Output;  // -o (the GEDCOM file, instead of beside the input), --dates
};

enum class ParseResult {
    RUN,
    HELP,         // -h or --help came before any error: show the help and stop
    VERSION,      // --version came first
    USAGE_ERROR,  // the message says what is wrong
};

// Reads `args` (the arguments after the program name). Options may stand anywhere before a
// "--"; everything after it is a file name, and so is "-". Short options combine (-qo FILE,
// -qoFILE); a long option takes its value as --output=FILE or --output FILE. Parsing stops at
// the first help, version or error, as getopt does.
ParseResult ParseOptions(const std::vector<std::string>& args, Options* options,
                         std::string* message);

// One option as the help shows it.
struct OptionSpec {
    char Short;        // 0 when it has no short form
    const char* Long;  // without the leading "--"
    const char* Arg;   // the value's name, null for an option without one
    const char* Help;  // may hold '\n' for a second line
};
std::span<const OptionSpec> OptionTable();

// The texts printed for --help, --version, and a usage error (the message and the hint).
std::string HelpText();
std::string VersionText();
std::string UsageErrorText(const std::string& message);
