/*
 * Turns the command line into an Options value and writes the texts about it: help, version and
 * usage errors. One table of options drives both the parsing and the help. ParseOptions walks the
 * arguments, hands each option word to the long or the short parser, and these look up the table
 * row, find the value and let Apply store it. Rules on combinations are tested after the last
 * argument, since options can come in any order. Errors travel back as a result code with a
 * message.
 */
#include "run/options.h"

#include <algorithm>
#include <string_view>

#include "input/decoder.h"
#include "input/descriptor.h"
#include "run/program_identity.h"

namespace {

// A null third entry means the option takes no value, and a 0 first entry that it has no short
// form. Apply picks its action by the long name, so a new row needs a branch there too: without
// one the option would be accepted and do nothing. HelpText lists the rows in this order.
const OptionSpec kOptions[] = {
    {'o', "output", "FILE",
     "write the GEDCOM file to FILE instead of beside INPUT;\n"
     "FILE - is standard output (the text then goes to stderr)"},
    {0, "csv", nullptr,
     "read INPUT as CSV (RFC 4180): a quoted field may hold the\n"
     "delimiter and line breaks, and \"\" in it stands for one quote"},
    {0, "dates", "ORDER",
     "write dates in GEDCOM form: 12/03/1850 as 12 MAR 1850, c. 1850\n"
     "as ABT 1850, an unread date as (its text); ORDER is dmy, mdy\n"
     "or ymd, the order of day, month and year"},
    {0, "encoding", "NAME",
     "read input that is not UTF-8 as NAME (any name iconv knows)\n"
     "instead of the set its letters show among CP1250 to CP1258,\n"
     "ISO-8859-1, -2, -5, -7, -9, -13, -15, KOI8-R, KOI8-U,\n"
     "MACINTOSH, CP437 and CP850; UTF-16LE, UTF-16BE for UTF-16"},
    {0, "charset", "ansi",
     "write the bytes of the input as they come, under \"1 CHAR ANSI\",\n"
     "for readers that need that form"},
    {0, "report", "FILE",
     "write the full data-quality report to FILE; a FILE ending\n"
     "in .csv gets it as CSV (kind, record, number, field, text);\n"
     "FILE - is standard output (the text then goes to stderr)"},
    {'q', "quiet", nullptr,
     "show errors and the notes on the descriptor only: no\n"
     "counter, no other notes, no pause"},
    {0, "threads", "N",
     "read and write on N threads (1 to 64; the default is one per\n"
     "processor, up to 8 to read and 12 to write); the output is the\n"
     "same for any N"},
    {0, "make-descriptor", nullptr,
     "write a descriptor for INPUT from its header row (or its values)\n"
     "beside it, INPUT with .DSC (-o names another file, - standard\n"
     "output), and show the command that converts with it"},
    {0, "force", nullptr,
     "let --make-descriptor replace an existing descriptor (an option\n"
     "a mode does not use is refused)"},
    {0, "check", nullptr,
     "convert nothing and write no file: show the layout as understood,\n"
     "what the input holds and what a conversion would give; the exit\n"
     "status is that of the conversion"},
    {0, "strict", nullptr,
     "fail the conversion (exit status 1, no file) when the layout draws a\n"
     "warning: no name, parent fields that give no links, dates that are\n"
     "none, places that are dates, sex texts that say nothing"},
    {'h', "help", nullptr, "show this help and exit"},
    {0, "version", nullptr, "show the version and exit"},
};

// The option `name` names: its whole name, or as GNU getopt takes it, the start of exactly one
// option's name (--out for --output). Null with *ambiguous set when it starts several.
const OptionSpec* FindLong(std::string_view name, std::string* ambiguous) {
    // An exact name returns at once, so it wins even if it also starts a longer name. Otherwise
    // all rows are looked at, to count the matches: "ch" starts both charset and check, while
    // "che" leaves only check. An empty name, as from "--=x", matches nothing.
    const OptionSpec* found = nullptr;
    int starting = 0;
    std::string starts;
    for (const OptionSpec& spec : kOptions) {
        std::string_view full = spec.Long;
        if (name == full) return &spec;
        if (name.empty() || full.substr(0, name.size()) != name) continue;
        starts += std::string(starts.empty() ? "" : " ") + "'--" + spec.Long + "'";
        found = &spec;
        ++starting;
    }
    // The caller tells the two failures apart by this text: it stays empty when no name matched.
    if (starting > 1) {
        *ambiguous = starts;
        return nullptr;
    }
    return found;
}

// Short names must match exactly, case included. The test against 0 keeps a NUL character from
// matching the rows that have no short form.
const OptionSpec* FindShort(char c) {
    for (const OptionSpec& spec : kOptions) {
        if (spec.Short != 0 && spec.Short == c) return &spec;
    }
    return nullptr;
}

// Takes one option with its value into *options.
ParseResult Apply(const OptionSpec& spec, const std::string& value, Options* options,
                  std::string* message) {
    // The table's full name is compared, so an abbreviation the user typed is already resolved
    // here. HELP and VERSION end the parsing at once, before any later argument or the rules on
    // combinations are looked at.
    std::string_view name = spec.Long;
    if (name == "help") return ParseResult::HELP;
    if (name == "version") return ParseResult::VERSION;
    if (name == "csv") {
        options->Input.Csv = true;
    } else if (name == "make-descriptor" || name == "check") {
        RunMode mode = name == "check" ? RunMode::CHECK : RunMode::MAKE_DESCRIPTOR;
        // CONVERT counts as no mode chosen yet. Giving the same mode twice is accepted; only a
        // switch from one to the other is refused.
        if (options->Mode != RunMode::CONVERT && options->Mode != mode) {
            *message = "'--make-descriptor' and '--check' cannot be given together";
            return ParseResult::USAGE_ERROR;
        }
        options->Mode = mode;
    } else if (name == "force") {
        options->Force = true;
    } else if (name == "strict") {
        options->Strict = true;
    } else if (name == "quiet") {
        options->Quiet = true;
    } else if (name == "dates") {
        if (!ParseDateOrder(value, &options->Output.Dates)) {
            *message = "invalid argument '" + value +
                       "' for '--dates'\nValid arguments are: 'dmy', 'mdy', 'ymd'.";
            return ParseResult::USAGE_ERROR;
        }
    } else if (name == "encoding") {
        if (!IsKnownEncoding(value)) {
            *message = "invalid argument '" + value +
                       "' for '--encoding'\nValid arguments are the names 'iconv --list' shows.";
            return ParseResult::USAGE_ERROR;
        }
        options->Input.Encoding = value;
    } else if (name == "charset") {
        if (value != "ansi") {
            *message =
                "invalid argument '" + value + "' for '--charset'\nValid arguments are: 'ansi'.";
            return ParseResult::USAGE_ERROR;
        }
        options->Input.Ansi = true;
    } else if (name == "threads") {
        // The value must be one or two digits before std::stoi sees it, so the call can neither
        // throw nor overflow. Anything else leaves threads at 0, which the range test refuses:
        // "08" gives 8, while "100", "+4" and "0" are errors.
        int threads = 0;
        bool digits =
            !value.empty() && value.size() <= 2 &&
            std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (digits) threads = std::stoi(value);
        if (threads < 1 || threads > 64) {
            *message =
                "invalid argument '" + value + "' for '--threads'\nValid arguments are 1 to 64.";
            return ParseResult::USAGE_ERROR;
        }
        options->Threads = threads;
    } else if (name == "output" || name == "report") {
        // An empty value can come from "--output=" or from an empty next argument. When the option
        // is repeated, the last name given stays.
        if (value.empty()) {
            *message = "empty file name for '--" + std::string(name) + "'";
            return ParseResult::USAGE_ERROR;
        }
        (name == "output" ? options->Output.Name : options->Report) = value;
    }
    return ParseResult::RUN;
}

// What a mode does, as the refusal of an option it does not use says it.
const char* ModeUse(RunMode mode) {
    // The text after the switch serves CONVERT, for which UnusedOption returns nothing but
    // "--force"; that is why it speaks of descriptors.
    switch (mode) {
        case RunMode::CHECK:
            return "'--check' writes no file";
        case RunMode::MAKE_DESCRIPTOR:
            return "'--make-descriptor' writes a descriptor and converts nothing";
        case RunMode::CONVERT:
            break;
    }
    return "a conversion writes no descriptor (that is '--make-descriptor')";
}

// The first option given that the mode does not use, or null. Every mode refuses those alike:
// an option that would do nothing is a mistake the user hears of.
const char* UnusedOption(const Options& o) {
    // The order of these tests, not that of the command line, decides which option is named:
    // "--check --force --report=r.txt" is refused for --report.
    bool check = o.Mode == RunMode::CHECK;
    bool maker = o.Mode == RunMode::MAKE_DESCRIPTOR;
    bool convert = o.Mode == RunMode::CONVERT;
    if (o.Report && (check || maker)) return "--report";
    if (o.Output.Name && check) return "--output";
    if (o.Force && (check || convert)) return "--force";
    // Here AS_WRITTEN and 0 stand for options that were not given. For --threads this holds
    // because Apply refuses a count of 0. --output is not refused, since it names the descriptor
    // to write.
    if (maker) {
        if (o.Input.Csv) return "--csv";
        if (o.Output.Dates != DateOrder::AS_WRITTEN) return "--dates";
        if (o.Input.Ansi) return "--charset";
        if (o.Threads != 0) return "--threads";
    }
    return nullptr;
}

}  // namespace

// The span views the static table itself, so it stays valid for the whole run.
std::span<const OptionSpec> OptionTable() {
    return kOptions;
}

namespace {

// One long option, args[*i]; *i moves past a value taken from the next argument.
ParseResult ParseLongOption(const std::vector<std::string>& args, std::size_t* i, Options* options,
                            std::string* message) {
    // The first equals sign splits the word, so a value may hold more of them: "--report=a=b.csv"
    // gives the name "report" and the value "a=b.csv".
    const std::string& arg = args[*i];
    std::size_t eq = arg.find('=');
    std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    std::string ambiguous;
    const OptionSpec* spec = FindLong(name, &ambiguous);
    if (spec == nullptr) {
        *message = ambiguous.empty()
                       ? "unrecognized option '" + arg + "'"
                       : "option '--" + name + "' is ambiguous; possibilities: " + ambiguous;
        return ParseResult::USAGE_ERROR;
    }
    // From here on, messages show the full name even when the user typed an abbreviation.
    name = spec->Long;
    std::string value;
    if (spec->Arg == nullptr && eq != std::string::npos) {
        *message = "option '--" + name + "' doesn't allow an argument";
        return ParseResult::USAGE_ERROR;
    }
    if (spec->Arg != nullptr) {
        if (eq != std::string::npos) {
            // An equals sign settles where the value comes from, even when nothing follows it:
            // "--output=" yields an empty value and does not take the next argument.
            value = arg.substr(eq + 1);
        } else if (*i + 1 < args.size()) {
            // The next argument is taken whatever it looks like, so "--output --csv" names a file
            // "--csv". Moving *i keeps ParseOptions from reading it a second time.
            value = args[++*i];
        } else {
            *message = "option '--" + name + "' requires an argument";
            return ParseResult::USAGE_ERROR;
        }
    }
    return Apply(*spec, value, options, message);
}

// The short options that args[*i] combines; *i moves past a value taken from the next
// argument.
ParseResult ParseShortOptions(const std::vector<std::string>& args, std::size_t* i,
                              Options* options, std::string* message) {
    const std::string& arg = args[*i];
    ParseResult result = ParseResult::RUN;
    // Each letter is applied before the next is looked up, and the first result other than RUN
    // stops the word. In "-qofile", q is set and then o takes "file".
    for (std::size_t j = 1; j < arg.size() && result == ParseResult::RUN; ++j) {
        const OptionSpec* spec = FindShort(arg[j]);
        if (spec == nullptr) {
            *message = std::string("invalid option -- '") + arg[j] + "'";
            return ParseResult::USAGE_ERROR;
        }
        std::string value;
        if (spec->Arg != nullptr) {
            // The rest of the word is the value, or else the next argument.
            if (j + 1 < arg.size()) {
                // An equals sign has no special meaning after a short option: "-o=x" gives the
                // value "=x".
                value = arg.substr(j + 1);
            } else if (*i + 1 < args.size()) {
                value = args[++*i];
            } else {
                *message = std::string("option requires an argument -- '") + arg[j] + "'";
                return ParseResult::USAGE_ERROR;
            }
            // The value used up the rest of the word, so the loop must end after this option;
            // otherwise the letters of the value would be read as options.
            j = arg.size();
        }
        result = Apply(*spec, value, options, message);
    }
    return result;
}

}  // namespace

// Options and file names may be mixed; file names are kept in the order given. On any result but
// RUN, *options may already hold what the earlier arguments set.
ParseResult ParseOptions(const std::vector<std::string>& args, Options* options,
                         std::string* message) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
#if defined(_WIN32)
        // The help as Windows programs give it.
        if (!optionsEnded && arg == "/?") return ParseResult::HELP;
#endif
        // A lone "-" is too short to be an option and counts as a file name, which is how standard
        // input is named. An empty argument also lands here.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            options->Files.push_back(arg);
            continue;
        }
        // Only the first "--" is dropped; a later one is taken as a file name by the test above.
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        ParseResult result = arg[1] == '-' ? ParseLongOption(args, &i, options, message)
                                           : ParseShortOptions(args, &i, options, message);
        if (result != ParseResult::RUN) return result;
    }
    // This has to wait for the whole command line, because the mode may come after the option it
    // rules out, as in "--report=r.txt --check".
    if (const char* unused = UnusedOption(*options)) {
        *message =
            std::string(ModeUse(options->Mode)) + ": '" + unused + "' cannot be given with it";
        return ParseResult::USAGE_ERROR;
    }
    if (options->Output.Name == kStandardOutput && options->Report == kStandardOutput) {
        *message = "'-o -' and '--report=-' cannot both write to standard output";
        return ParseResult::USAGE_ERROR;
    }
    // Only this mode insists on a file name here; a conversion or a check without one passes, as
    // missing names can be asked for later.
    if (options->Mode == RunMode::MAKE_DESCRIPTOR && options->Files.empty()) {
        *message = "'--make-descriptor' needs the INPUT file name";
        return ParseResult::USAGE_ERROR;
    }
    return ParseResult::RUN;
}

std::string HelpText() {
    std::string text =
        "Usage: rowkin [OPTION]... [INPUT [DESCRIPTOR]]\n"
        "  or:  rowkin --make-descriptor [-o FILE] [--force] INPUT\n"
        "  or:  rowkin --check [OPTION]... INPUT [DESCRIPTOR]\n"
        "Convert a delimited genealogy list, one person per line, into a GEDCOM 5.5 file.\n"
        "The record descriptor says which field holds what. A file name not given is asked\n"
        "for on a terminal; an empty DESCRIPTOR answer, or a pipe, takes INPUT with .DSC.\n"
        "INPUT - is standard input (the GEDCOM file then goes to standard output).\n"
        "The output is INPUT with .GED unless -o names it. Your own spreadsheet in two\n"
        "steps: rowkin --make-descriptor my.csv, then the command it shows.\n"
        "\n"
        "Options:\n";
    // Column where the option descriptions begin. At least two spaces follow the option, so a
    // longer one pushes its text right: "  -q, --quiet" is 13 characters and is padded to 24,
    // while a line of 23 grows to 25.
    constexpr std::size_t kHelpColumn = 24;
    for (const OptionSpec& spec : kOptions) {
        std::string line = "  ";
        line += spec.Short != 0 ? std::string("-") + spec.Short + ", " : std::string("    ");
        line += "--";
        line += spec.Long;
        if (spec.Arg != nullptr) {
            line += "=";
            line += spec.Arg;
        }
        line.resize(std::max(line.size() + 2, kHelpColumn), ' ');
        // Copied by character so that each line break within a description is followed by the
        // indent that keeps its next line in the column.
        for (const char* p = spec.Help; *p != '\0'; ++p) {
            line.push_back(*p);
            if (*p == '\n') line.append(kHelpColumn, ' ');
        }
        text += line + "\n";
    }
    // ParseOptions handles "--" itself and the table has no row for it, so its help line is added
    // by hand.
    text +=
        "  --                    end of the options: what follows are file names\n"
        "\n";
    text += DescriptorHelpText();
    text +=
        "\n"
        "Exit status:\n"
        "  0  the conversion completed\n"
        "  1  it could not start or finish, no line gave a record, or the command line is wrong;\n"
        "     --check or --strict, and the layout drew a warning\n"
        "  2  the user aborted it; the partial file is in place\n"
        "  130  a second interrupt ended it at once\n"
        "\n"
        "Error messages (\"***\") go to standard error, the rest to standard output.\n"
        "See rowkin(1) for the whole story.\n";
    return text;
}

std::string VersionText() {
    return std::string("rowkin (Kinloom) ") + Version + "\n";
}

// The message comes without a final line break and may span lines, as those listing valid
// arguments do; the program's name goes before the first line only.
std::string UsageErrorText(const std::string& message) {
    return "rowkin: " + message + "\nTry 'rowkin --help' for more information.\n";
}
