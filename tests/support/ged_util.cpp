/*
 * Runs a conversion inside a given directory and breaks its GEDCOM output into pieces that tests
 * can compare. GedLines does the splitting for the other readers, which recognise a record by its
 * level 0 line and treat what follows as its content until the next one. FamilySummary and
 * LinkProblems look at the links between persons and families, while Unfolded and Unescape bring
 * long or escaped values back to plain text.
 */
#include "ged_util.h"

#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>

#include "run/rowkin.h"

RunResult RunIn(const std::string& dir, const std::vector<std::string>& args, FakeConsole* console,
                const LocalDate& date) {
    FakeConsole plain;
    if (console == nullptr) console = &plain;
    // The working directory belongs to the whole process, so it is remembered here and put back
    // after the run.
    std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    RunResult result;
    result.status = RunConversion(args, console, date);
    std::filesystem::current_path(here);
    result.screen = console->ScreenText();
    result.transcript = console->Transcript();
    return result;
}

std::vector<std::string> GedLines(const std::string& ged) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < ged.size()) {
        // Only CR LF ends a line; a lone LF stays inside the text, where a comparison will show
        // it.
        std::size_t end = ged.find("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back(ged.substr(pos));
            break;
        }
        lines.push_back(ged.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

std::string Record(const std::string& ged, const std::string& xref) {
    std::string text;
    bool inside = false;
    for (const std::string& line : GedLines(ged)) {
        if (line.rfind("0 ", 0) == 0) {
            if (inside) break;
            // The blank after the xref makes the whole pointer match, not just its beginning.
            inside = line.rfind("0 " + xref + " ", 0) == 0;
        }
        if (inside) text += line + "\r\n";
    }
    return text;
}

namespace {

// The number inside a pointer such as @I-005@, or nothing useful for other text.
std::string PointerNumber(const std::string& pointer) {
    // The shortest pointer taken apart is of the form @I1@. Two characters are cut in front and
    // one behind: @I-005@ leaves -005, which comes back as -5, with the sign kept and the leading
    // zeros gone. What is left has to start with a number, or stoi throws.
    if (pointer.size() < 4 || pointer.front() != '@' || pointer.back() != '@') return pointer;
    return std::to_string(std::stoi(pointer.substr(2, pointer.size() - 3)));
}

// One link line of a record: its tag and the pointer it names.
struct Link {
    std::string tag;
    std::string target;
};

}  // namespace

std::vector<std::string> FamilySummary(const std::string& ged) {
    std::vector<std::string> families;
    bool inFamily = false;
    for (const std::string& line : GedLines(ged)) {
        if (line.rfind("0 ", 0) == 0) {
            inFamily = line.size() > 4 && line.compare(line.size() - 4, 4, " FAM") == 0;
            // For "0 @F001@ FAM" (12 characters) the cut from 2 of length 12 - 6 takes @F001@,
            // without the level and " FAM".
            if (inFamily) families.push_back(PointerNumber(line.substr(2, line.size() - 6)) + ":");
            continue;
        }
        if (!inFamily) continue;
        // The keys are 7 characters long, blank included, to match the piece cut from the line;
        // the pointer starts right after it.
        static const std::map<std::string, std::string> kShort = {
            {"1 HUSB ", "H"}, {"1 WIFE ", "W"}, {"1 CHIL ", "C"}};
        auto it = kShort.find(line.substr(0, 7));
        families.back() += " ";
        families.back() +=
            it != kShort.end() ? it->second + PointerNumber(line.substr(7)) : "[" + line + "]";
    }
    return families;
}

// Works in two passes, because a pointer may name a record that comes later in the text: first the
// links of all records are gathered by xref, then each is checked against its target.
std::vector<std::string> LinkProblems(const std::string& ged) {
    std::map<std::string, std::vector<Link>> records;
    std::vector<std::string> problems;
    std::vector<Link>* current = nullptr;
    for (const std::string& line : GedLines(ged)) {
        if (line.rfind("0 @", 0) == 0) {
            std::string xref = line.substr(2, line.find(' ', 2) - 2);
            if (records.count(xref) != 0) problems.push_back(xref + " is defined twice");
            // Stays valid while further records are added, since a std::map does not move its
            // elements. A record defined twice gathers its links in one entry.
            current = &records[xref];
            continue;
        }
        if (line.rfind("0 ", 0) == 0) {
            current = nullptr;
            continue;
        }
        // A tag with its level and blank takes 7 characters, so 8 is the least that holds a
        // target. Deeper levels are passed over.
        if (current == nullptr || line.size() < 8 || line.compare(0, 2, "1 ") != 0) continue;
        std::string tag = line.substr(2, 4);
        if (tag == "HUSB" || tag == "WIFE" || tag == "CHIL" || tag == "FAMS" || tag == "FAMC") {
            current->push_back(Link{tag, line.substr(7)});
        }
    }
    for (const auto& [xref, links] : records) {
        for (const Link& link : links) {
            auto target = records.find(link.target);
            if (target == records.end()) {
                problems.push_back(xref + " " + link.tag + " " + link.target + " has no record");
                continue;
            }
            // The tags that may point back: a husband or wife answers with FAMS, a child with
            // FAMC, and a family with the matching role.
            std::set<std::string> answers;
            if (link.tag == "HUSB" || link.tag == "WIFE") answers = {"FAMS"};
            if (link.tag == "CHIL") answers = {"FAMC"};
            if (link.tag == "FAMS") answers = {"HUSB", "WIFE"};
            if (link.tag == "FAMC") answers = {"CHIL"};
            bool answered = false;
            for (const Link& back : target->second) {
                // Tag and target both have to fit: a person who names the family only as FAMC does
                // not answer its HUSB line.
                answered = answered || (answers.count(back.tag) != 0 && back.target == xref);
            }
            if (!answered) {
                problems.push_back(xref + " " + link.tag + " " + link.target + " is not answered");
            }
        }
    }
    return problems;
}

std::vector<std::string> Unfolded(const std::string& ged) {
    std::vector<std::string> lines;
    for (const std::string& line : GedLines(ged)) {
        // The tag is compared from the first blank on, so the level in front of CONC does not
        // matter.
        std::size_t blank = line.find(' ');
        bool conc =
            !lines.empty() && blank != std::string::npos && line.compare(blank, 6, " CONC ") == 0;
        if (conc) {
            // Skips exactly " CONC ", so a further blank belongs to the value and is kept.
            lines.back() += line.substr(blank + 6);
        } else {
            lines.push_back(line);
        }
    }
    return lines;
}

std::string Unescape(const std::string& text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        plain.push_back(text[i]);
        // Steps over the second sign of a pair so that it cannot start another: "@@@@" gives "@@".
        // A single "@" stays as it is.
        if (text[i] == '@' && i + 1 < text.size() && text[i + 1] == '@') ++i;
    }
    return plain;
}
