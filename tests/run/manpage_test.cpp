#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "run/options.h"
#include "test_util.h"

namespace {

// The option names ("-o", "--output", "--") in `text`.
std::set<std::string> OptionNames(const std::string& text) {
    static const std::regex kName("(^|[^\\w-])(--?[a-z][a-z-]*|--)(?![\\w-])");
    std::set<std::string> names;
    for (std::sregex_iterator it(text.begin(), text.end(), kName), end; it != end; ++it) {
        names.insert((*it)[2]);
    }
    return names;
}

// The first column of the option lines of --help.
std::set<std::string> HelpOptions() {
    std::istringstream help(HelpText());
    std::string line;
    while (std::getline(help, line) && line != "Options:") {
    }
    std::string column;
    while (std::getline(help, line) && !line.empty()) {
        std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line[start] != '-') continue;  // a second help line
        column += line.substr(start, line.find("  ", start) - start) + "\n";
    }
    return OptionNames(column);
}

// The tags of the .TP entries of the man page's OPTIONS section, font changes and the
// escaped minus signs undone.
std::set<std::string> ManPageOptions() {
    std::istringstream page(ReadFile(ROWKIN_SOURCE_DIR "/docs/rowkin.1"));
    std::string line;
    while (std::getline(page, line) && line != ".SH OPTIONS") {
    }
    std::string tags;
    bool tagNext = false;
    while (std::getline(page, line) && line.rfind(".SH", 0) != 0) {
        if (tagNext) {
            line = std::regex_replace(line, std::regex(R"(\\f[BIRP])"), "");
            tags += std::regex_replace(line, std::regex(R"(\\-)"), "-") + "\n";
        }
        tagNext = line == ".TP";
    }
    return OptionNames(tags);
}

TEST(Manual, HelpManPageAndOptionTableListTheSameOptions) {
    std::set<std::string> table = {"--"};
    for (const OptionSpec& spec : OptionTable()) {
        table.insert(std::string("--") + spec.Long);
        if (spec.Short != 0) table.insert(std::string("-") + spec.Short);
    }
    EXPECT_EQ(HelpOptions(), table);
    EXPECT_EQ(ManPageOptions(), table);
}

}  // namespace
