#include "run/descriptor_maker.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "common/file_identity.h"
#include "common/utility.h"
#include "console/console.h"
#include "console/visible_text.h"
#include "engine/atomic_file.h"
#include "engine/file_io.h"
#include "gedcom/output_settings.h"
#include "input/charset.h"
#include "input/header_words.h"
#include "run/options.h"
#include "run/rowkin.h"

namespace {

#if defined(_WIN32)
constexpr bool kWindows = true;
constexpr const char* kProgram = "rowkin.exe";
#else
constexpr bool kWindows = false;
constexpr const char* kProgram = "rowkin";
#endif

constexpr std::size_t kSampleShown = 40;  // bytes of a sample value in a comment
constexpr std::size_t kMostNamed = 30;    // columns left out that the console names one by one

// A text for a comment line: on one line, control characters as blanks, at most `most` bytes
// (cut between two UTF-8 characters, "..." after it). A byte that begins no UTF-8 character (a
// stray one in a file that is UTF-8 but for a few) is written as U+FFFD, as the conversion
// writes it: else the descriptor itself would not be UTF-8.
std::string OneLine(const std::string& text, std::size_t most) {
    std::string line;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        if (line.size() >= most) {
            line += "...";
            break;
        }
        const unsigned char c = bytes[i];
        const int length = Utf8CharacterLength(bytes + i, text.size() - i);
        if (length <= 0) {
            line += "\xEF\xBF\xBD";
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            line += ' ';
            ++i;
        } else {
            line.append(text, i, static_cast<std::size_t>(length));
            i += static_cast<std::size_t>(length);
        }
    }
    return line;
}

// "column 3 "Given": Carl, Eva": the column counted from 1, its header name and two sample
// values.
std::string ColumnComment(const SniffedColumn& col, std::size_t index) {
    std::string text = StringPrintf("column %zu", index + 1);
    if (!col.Header.empty()) text += " \"" + OneLine(col.Header, kSampleShown) + "\"";
    std::vector<std::string> samples;
    for (const std::string& v : col.Values) {
        if (!v.empty()) samples.push_back(OneLine(v, kSampleShown));
        if (samples.size() == 2) break;
    }
    text += ": ";
    text += samples.empty() ? "(empty in the lines read)" : samples[0];
    if (samples.size() > 1) text += ", " + samples[1];
    if (col.FromValues) text += " (told from the values)";
    return text;
}

// A pass-through tag for a column the layout has no keyword for: "_" and the header name's
// letters and digits in upper case, as a user-defined GEDCOM tag.
std::string SuggestedTag(const SniffedColumn& col, std::size_t index) {
    std::string tag = "_";
    for (char c : FoldHeaderName(col.Header)) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            tag += static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
        if (tag.size() == 31) break;
    }
    return tag.size() > 1 ? tag : StringPrintf("_COL%zu", index + 1);
}

struct DescriptorLine {
    std::vector<std::string> Comments;  // without the "; "
    std::string Keyword;                // the line, "REFN=1"
    bool Active = true;
    bool Guessed = false;  // a column of it was told from its values, not by its header
    std::string Why;       // for a line left commented out: why, for the console
    bool Blank = false;    // its column has no header name and no value in the lines read
};

std::string DelimiterValueOf(const std::string& del) {
    return del == "\t" ? "\\t" : del;
}

// How a column of whole names stands: "SURNAME-COMMA" where most values hold a comma after
// their first words, else the order its header states (`stated`, null for none), else where
// the surname is, as the words that neighbouring lines (a family's, written together) share:
// the last word ("GIVEN-FIRST") or the first ("SURNAME-FIRST"); null where nothing tells.
const char* WholeNameOrder(const std::vector<std::string>& values, const char* stated) {
    std::size_t named = 0, comma = 0, sameFirst = 0, sameLast = 0;
    std::string_view lastFirst, lastLast;
    // How often each first and each last word stands in the column: a surname is shared by a
    // family, wherever its lines stand.
    std::map<std::string_view, std::size_t> firstWords, lastWords;
    std::vector<std::pair<std::string_view, std::string_view>> words;
    for (const std::string& value : values) {
        std::string_view v = value;
        while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
        while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
        std::size_t blank = v.find(' ');
        if (blank == std::string_view::npos) {
            lastFirst = lastLast = std::string_view();
            continue;
        }
        ++named;
        std::size_t at = v.find(',');
        if (at != std::string_view::npos && at > 0 && at + 1 < v.size()) ++comma;
        std::string_view firstWord = v.substr(0, blank);
        std::string_view lastWord = v.substr(v.rfind(' ') + 1);
        if (!firstWord.empty() && firstWord.back() == ',') firstWord.remove_suffix(1);
        sameFirst += firstWord == lastFirst;
        sameLast += lastWord == lastLast;
        lastFirst = firstWord;
        lastLast = lastWord;
        ++firstWords[firstWord];
        ++lastWords[lastWord];
        words.emplace_back(firstWord, lastWord);
    }
    if (named > 0 && comma * 10 >= named * 6) return "SURNAME-COMMA";
    if (stated != nullptr || named == 0) return stated;
    if (sameLast >= 2 && sameLast > 2 * sameFirst) return "GIVEN-FIRST";
    if (sameFirst >= 2 && sameFirst > 2 * sameLast) return "SURNAME-FIRST";
    // Neighbouring lines tell nothing: the names whose first or last word another name has too.
    std::size_t sharedFirst = 0, sharedLast = 0;
    for (const auto& [firstWord, lastWord] : words) {
        sharedFirst += firstWords[firstWord] > 1;
        sharedLast += lastWords[lastWord] > 1;
    }
    if (sharedLast >= 2 && sharedLast > 2 * sharedFirst) return "GIVEN-FIRST";
    if (sharedFirst >= 2 && sharedFirst > 2 * sharedLast) return "SURNAME-FIRST";
    return nullptr;
}

// The lines of the layout, in the order a descriptor lists them.
std::vector<DescriptorLine> LayoutLines(const SniffedInput& in) {
    const std::vector<SniffedColumn>& cols = in.Columns;
    std::map<ColumnRole, std::size_t> first;  // the first column of each single role
    std::vector<bool> used(cols.size(), false);
    for (std::size_t i = 0; i < cols.size(); ++i) {
        ColumnRole role = cols[i].Role;
        if (role == ColumnRole::NONE || role == ColumnRole::PLACE) continue;
        bool many = EventTagOf(role) != nullptr && !IsEventDate(role);  // places join
        if (!many && first.count(role) > 0) continue;
        if (!many) first[role] = i;
        used[i] = true;
    }
    std::vector<DescriptorLine> lines;
    auto single = [&](ColumnRole role, const char* keyword, bool fromZero) {
        auto it = first.find(role);
        if (it == first.end()) return;
        std::size_t i = it->second;
        lines.push_back({{ColumnComment(cols[i], i)},
                         StringPrintf("%s=%zu", keyword, fromZero ? i : i + 1),
                         true,
                         cols[i].FromValues,
                         {}});
    };
    single(ColumnRole::REFN, "REFN", false);
    // The name: given, middle and surname in that order (FML), or one column of the whole name.
    auto at = [&](ColumnRole role) -> std::string {
        auto it = first.find(role);
        return it == first.end() ? std::string() : std::to_string(it->second + 1);
    };
    std::string given = at(ColumnRole::GIVEN), middle = at(ColumnRole::MIDDLE),
                surname = at(ColumnRole::SURNAME);
    // A surname in two columns (FLL): a particle and the surname, or the surname and a second
    // one. The name has no middle position then: a middle-name column stays unmapped.
    const std::string particle = at(ColumnRole::SURNAME_PARTICLE),
                      second = at(ColumnRole::SECOND_SURNAME);
    const bool inTwo = !surname.empty() && (!particle.empty() || !second.empty());
    if (!given.empty() || !surname.empty()) {
        DescriptorLine name;
        std::vector<ColumnRole> parts = {ColumnRole::GIVEN, ColumnRole::MIDDLE,
                                         ColumnRole::SURNAME};
        if (inTwo) {
            parts = {ColumnRole::GIVEN,
                     particle.empty() ? ColumnRole::SURNAME : ColumnRole::SURNAME_PARTICLE,
                     particle.empty() ? ColumnRole::SECOND_SURNAME : ColumnRole::SURNAME};
            if (first.count(ColumnRole::MIDDLE) > 0) used[first[ColumnRole::MIDDLE]] = false;
        }
        for (ColumnRole role : {ColumnRole::SURNAME_PARTICLE, ColumnRole::SECOND_SURNAME}) {
            if (first.count(role) > 0 && std::find(parts.begin(), parts.end(), role) == parts.end())
                used[first[role]] = false;
        }
        for (ColumnRole role : parts) {
            if (first.count(role) > 0)
                name.Comments.push_back(ColumnComment(cols[first[role]], first[role]) + ", " +
                                        RoleName(role));
        }
        name.Keyword = inTwo ? "NAME=" + given + "," + at(parts[1]) + "," + at(parts[2]) + ",FLL"
                             : "NAME=" + given + "," + middle + "," + surname + ",FML";
        for (ColumnRole role : parts)
            name.Guessed = name.Guessed || (first.count(role) > 0 && cols[first[role]].FromValues);
        lines.push_back(name);
        if (first.count(ColumnRole::FULL_NAME) > 0) used[first[ColumnRole::FULL_NAME]] = false;
    } else if (first.count(ColumnRole::FULL_NAME) > 0) {
        std::size_t i = first[ColumnRole::FULL_NAME];
        const char* order = WholeNameOrder(cols[i].Values, WholeNameOrderOfHeader(cols[i].Header));
        lines.push_back(
            {{ColumnComment(cols[i], i) + ", the whole name" +
              (order == nullptr ? std::string(" (no surname marked)") : std::string(", ") + order)},
             "NAME=" + std::to_string(i + 1) +
                 (order == nullptr ? std::string() : std::string(",") + order),
             true,
             cols[i].FromValues,
             {}});
    }
    std::size_t sexLineAt = lines.size();
    single(ColumnRole::SEX, "SEX", false);
    if (lines.size() > sexLineAt) {
        for (const auto& [text, sex] : in.SexMapping) {
            lines.back().Keyword += "," + text + "=" + std::string(1, sex);
        }
    }
    single(ColumnRole::FATHER, "FATHER", false);
    single(ColumnRole::MOTHER, "MOTHER", false);
    single(ColumnRole::OCCUPATION, "OCCU", false);
    // Events: the date column and the place columns of each tag; a place column without an
    // event of its own belongs to the event column before it. A family event (marriage,
    // divorce) needs the spouse column: without one its line stays commented out, since the
    // descriptor reader refuses a family event that has no spouse to go with.
    const bool hasSpouse = first.count(ColumnRole::SPOUSE) > 0;
    std::map<std::string, DescriptorLine> events;
    std::vector<std::string> order;
    std::map<std::string, std::string> dateOf;
    std::map<std::string, std::string> placesOf;
    std::string last;  // the tag of the event column seen last
    for (std::size_t i = 0; i < cols.size(); ++i) {
        ColumnRole role = cols[i].Role;
        const char* tag = EventTagOf(role);
        if (role == ColumnRole::PLACE && !last.empty()) {
            tag = last.c_str();
            used[i] = true;
        } else if (tag == nullptr) {
            if (role != ColumnRole::NONE) last.clear();
            continue;
        } else if (!used[i]) {
            continue;
        }
        std::string t = tag;
        last = t;
        if (events.count(t) == 0) order.push_back(t);
        DescriptorLine& line = events[t];
        line.Comments.push_back(ColumnComment(cols[i], i));
        if (IsEventDate(role)) {
            dateOf[t] = std::to_string(i + 1);
        } else {
            placesOf[t] += "," + std::to_string(i + 1);
        }
        line.Active = hasSpouse || !IsFamilyRole(role);
        line.Guessed = line.Guessed || cols[i].FromValues;
        if (!line.Active) line.Why = "a family event needs a SPOUSE column, and none was found";
    }
    for (const std::string& t : order) {
        DescriptorLine line = events[t];
        line.Keyword = "EVENT=" + t + "," + dateOf[t] + placesOf[t];
        lines.push_back(line);
    }
    single(ColumnRole::NOTE, "NOTE", true);
    single(ColumnRole::RELIGION, "RELI", true);
    if (hasSpouse) single(ColumnRole::SPOUSE, "SPOUSE", false);
    for (std::size_t i = 0; i < cols.size(); ++i) {
        if (used[i]) continue;
        lines.push_back({{ColumnComment(cols[i], i) + ", counted from 0 as pass-through fields "
                                                      "are"},
                         SuggestedTag(cols[i], i) + "=" + std::to_string(i),
                         false,
                         false,
                         cols[i].OtherDatum
                             ? "its header names what no keyword holds: a pass-through line "
                               "writes it under a tag of its own"
                             : "neither its header nor its values told what it holds",
                         cols[i].Header.empty() &&
                             std::all_of(cols[i].Values.begin(), cols[i].Values.end(),
                                         [](const std::string& v) { return v.empty(); })});
    }
    return lines;
}

// The roles a tree needs that no column holds: "the given name, the sex and the mother".
std::string MissingRoles(const SniffedInput& in) {
    auto has = [&](ColumnRole role) {
        return std::any_of(in.Columns.begin(), in.Columns.end(),
                           [&](const SniffedColumn& c) { return c.Role == role; });
    };
    std::vector<std::string> missing;
    if (!has(ColumnRole::FULL_NAME)) {
        if (!has(ColumnRole::GIVEN)) missing.emplace_back("the given name");
        if (!has(ColumnRole::SURNAME)) missing.emplace_back("the surname");
    }
    for (ColumnRole role : {ColumnRole::SEX, ColumnRole::FATHER, ColumnRole::MOTHER})
        if (!has(role)) missing.emplace_back(std::string("the ") + RoleName(role));
    std::string text;
    for (std::size_t i = 0; i < missing.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i];
    }
    return text;
}

std::string DescriptionOf(const SniffedInput& in) {
    std::string del = in.Delimiter == "\t" ? "tabs" : "\"" + in.Delimiter + "\"";
    return StringPrintf("%zu columns separated by %s%s, %s line ends, %s, %s", in.Columns.size(),
                        del.c_str(), in.Csv ? ", quoted fields (--csv)" : "", in.LineEnds.c_str(),
                        in.Encoding.c_str(), in.HeaderRow ? "a header row" : "no header row");
}

// `name` as the system's command line reads it back: a POSIX shell in single quotes, cmd (and
// PowerShell) in double quotes, unless it is plain.
std::string ShellWord(const std::string& name) {
    bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '/' || c == '_' || c == '-' || c == '+' || c == ',' ||
               (kWindows && (c == '\\' || c == ':'));
    });
    if (plain && name[0] != '-') return name;
    // No Windows file name holds a double quote.
    if (kWindows) return "\"" + name + "\"";
    std::string word = "'";
    for (char c : name) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

}  // namespace

std::string ConversionOptions(const SniffedInput& in) {
    std::string options;
    auto add = [&](const std::string& option) { options += (options.empty() ? "" : " ") + option; };
    if (in.Csv) add("--csv");
    if (in.Dates) {
        add(in.Dates == DateOrder::DMY   ? "--dates=dmy"
            : in.Dates == DateOrder::MDY ? "--dates=mdy"
                                         : "--dates=ymd");
    }
    if (in.NeedsEncoding) add("--encoding=" + in.Encoding);
    return options;
}

std::string DescriptorFor(const SniffedInput& in, const std::string& inputName) {
    std::string text = "; Record descriptor of " + OneLine(inputName, 200) +
                       ", made by rowkin --make-descriptor from its first " +
                       std::to_string(in.LinesRead) + " lines:\n; " + DescriptionOf(in) + ".\n";
    std::string options = ConversionOptions(in);
    if (!options.empty()) text += "; Convert it with " + options + ".\n";
    // What could not be told quotes values, which may hold line breaks.
    for (const std::string& unsure : in.Unsure)
        text += "; Not told for sure: " + OneLine(unsure, 400) + ".\n";
    text += "; Lines that begin with ';' are comments: remove the ';' to use one.\n";
    // The options travel with the descriptor: the two files alone convert as the command does.
    if (!options.empty()) text += "@OPTIONS " + options + "\n";
    text += "DEL=" + DelimiterValueOf(in.Delimiter) + "\n";
    for (const DescriptorLine& line : LayoutLines(in)) {
        for (const std::string& comment : line.Comments) text += "; " + comment + "\n";
        text += (line.Active ? "" : ";") + line.Keyword + "\n";
    }
    text += "END\n";
    return text;
}

int MakeDescriptor(const Options& options, Console* con) {
    const std::string& input = options.Files[0];
    std::string why;
    int fd = OpenForReading(input, true, &why);
    if (fd < 0) {
        con->Printf("\n*** Error opening ASCII Input file %s\n    (%s)\n",
                    VisibleText(input).c_str(), why.c_str());
        return EXIT_FAILED;
    }
    SniffedInput in = SniffInput(fd, options.Input.Encoding.value_or(""));
    FileIdentity inputId = IdentityOf(fd);
    close(fd);
    if (in.Delimiter.empty() || in.Columns.empty()) {
        con->Printf("\n*** No descriptor written for %s: %s\n", VisibleText(input).c_str(),
                    in.Unsure.empty() ? "it holds no line" : in.Unsure.back().c_str());
        return EXIT_FAILED;
    }
    bool refn = std::any_of(in.Columns.begin(), in.Columns.end(),
                            [](const SniffedColumn& c) { return c.Role == ColumnRole::REFN; });
    if (!refn) {
        con->Printf(
            "\n*** No descriptor written for %s: no column holds the reference numbers (a "
            "number for each person), which every line needs\n",
            VisibleText(input).c_str());
        return EXIT_FAILED;
    }
    std::string text = DescriptorFor(in, input);
    const std::string& name =
        options.Output.Name ? *options.Output.Name : WithExtension(input, ".DSC");
    bool toStandardOutput = name == kStandardOutput;
    con->Printf(".... %s: %s; %d lines read\n", VisibleText(input).c_str(),
                DescriptionOf(in).c_str(), in.LinesRead);
    if (!in.EncodingNote.empty())
        con->Printf(".... Character set: %s\n", VisibleText(in.EncodingNote).c_str());
    for (const std::string& unsure : in.Unsure)
        con->Printf(".... Not told for sure: %s\n", VisibleText(unsure).c_str());
    if (toStandardOutput) {
        con->Flush();
        if (int err = WriteAll(1, text.data(), text.size())) {
            con->Printf("\n*** Error writing the descriptor to standard output\n    (%s)\n",
                        std::strerror(err));
            return EXIT_FAILED;
        }
    } else {
        FileStatus st;
        bool exists = StatusOf(name, &st);
        if (exists && inputId.Is(st.Id)) {
            con->Printf("\n*** Descriptor file %s is the input file; it is not overwritten\n",
                        VisibleText(name).c_str());
            return EXIT_FAILED;
        }
        // A link that leads nowhere is there as well.
        if ((exists || NameTaken(name)) && !options.Force) {
            con->Printf(
                "\n*** Descriptor file %s exists; it is not overwritten (--force replaces it, -o "
                "names another file)\n",
                VisibleText(name).c_str());
            return EXIT_FAILED;
        }
        if (!WriteFileAtomically(name, text, &why)) {
            con->Printf("\n*** Error writing Descriptor file %s\n    (%s)\n",
                        VisibleText(name).c_str(), VisibleText(why).c_str());
            return EXIT_FAILED;
        }
        con->Printf(".... Descriptor written to %s\n", VisibleText(name).c_str());
    }
    std::vector<DescriptorLine> layout = LayoutLines(in);
    for (const DescriptorLine& line : layout) {
        if (!line.Active) continue;
        // The columns by their numbers and names, without the samples.
        std::string columns;
        for (const std::string& comment : line.Comments) {
            columns += (columns.empty() ? "" : ", ") + comment.substr(0, comment.find(':'));
        }
        if (line.Guessed) columns += " (a guess from the values)";
        con->Printf("....   %-24s %s\n", line.Keyword.c_str(), VisibleText(columns).c_str());
    }
    // What is left out, each column with its samples and the line that would map it (the
    // first kMostNamed of them; the rest are counted).
    std::size_t named = 0, more = 0, blank = 0;
    for (const DescriptorLine& line : layout) {
        if (line.Active) continue;
        if (line.Blank) {
            ++blank;
            continue;
        }
        if (named == kMostNamed) {
            ++more;
            continue;
        }
        ++named;
        for (const std::string& comment : line.Comments)
            con->Printf(".... Not mapped: %s\n", VisibleText(comment).c_str());
        con->Printf("....   (%s; to use it, remove the ';' before %s in the descriptor)\n",
                    line.Why.c_str(), VisibleText(line.Keyword).c_str());
    }
    if (blank > 0) {
        con->Printf(".... Not mapped: %zu %s without a header name or any value\n", blank,
                    blank == 1 ? "column" : "columns");
    }
    if (more > 0) {
        con->Printf(
            ".... Not mapped: %zu more columns, each in the descriptor as a commented-out "
            "line\n",
            more);
    }
    if (std::string missing = MissingRoles(in); !missing.empty())
        con->Printf(".... No column found for %s\n", missing.c_str());
    const bool parents =
        std::any_of(in.Columns.begin(), in.Columns.end(), [](const SniffedColumn& c) {
            return c.Role == ColumnRole::FATHER || c.Role == ColumnRole::MOTHER;
        });
    if (!parents) {
        con->Printf(
            ".... Without a father or a mother column the conversion makes no family but of "
            "spouses: each person's line names the person's parents (a column of children's "
            "numbers cannot stand in for them)\n");
    }
    if (in.SkippedLines > 0) {
        std::string lines = in.SkippedLines == 1 ? std::string("line 1")
                                                 : StringPrintf("lines 1 to %d", in.SkippedLines);
        std::string what = in.HeaderRow && in.SkippedLines == 1 ? "the header row"
                           : in.HeaderRow                       ? StringPrintf(
                                                                      "the lines above the header row and "
                                                                                            "the header row, line %d",
                                                                      in.HeaderLine)
                                          : std::string("the lines above the first values");
        con->Printf(
            ".... The conversion passes over %s (%s): its report names them as "
            "records skipped\n",
            lines.c_str(), what.c_str());
    }
    std::string opts = ConversionOptions(in);
    std::string rest = (opts.empty() ? "" : " " + opts) + " " + ShellWord(input) + " " +
                       (toStandardOutput ? "DESCRIPTOR" : ShellWord(name));
    con->Printf(".... Check it with:  %s --check%s\n", kProgram, rest.c_str());
    con->Printf(".... Convert with:   %s%s\n", kProgram, rest.c_str());
    con->Flush();
    return EXIT_COMPLETE;
}
