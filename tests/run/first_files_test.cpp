// A new user's first file: exports of one family as spreadsheet programs and people of many
// languages make them (title lines, blank lines, IDs with letters, plural and abbreviated
// header names, codes for the sex, character sets of their own; tests/run/first_files/), each
// taken through the path README gives: --make-descriptor, then the command it printed. The
// tree must be the one each export's .truth file holds: names, sex, dates, places, the note,
// the parents of each child.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/utility.h"
#include "ged_util.h"
#include "run/rowkin.h"
#include "test_util.h"

namespace {

const std::string kFiles = std::string(ROWKIN_SOURCE_DIR) + "/tests/run/first_files";

std::vector<std::string> Split(const std::string& line, char at) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, at)) parts.push_back(part);
    if (!line.empty() && line.back() == at) parts.emplace_back();
    return parts;
}

// The options of the "Convert with:" command (between "rowkin" and the two file names).
std::vector<std::string> PrintedOptions(const std::string& transcript) {
    std::size_t at = transcript.find("Convert with:");
    if (at == std::string::npos) return {"<no command>"};
    std::istringstream line(transcript.substr(at, transcript.find('\n', at) - at));
    std::vector<std::string> words;
    for (std::string w; line >> w;) words.push_back(w);
    if (words.size() < 5) return {"<short command>"};
    return std::vector<std::string>(words.begin() + 3, words.end() - 2);
}

// The value of the line `tag` under the level-1 line `event` of `record` ("" when absent).
std::string EventValue(const std::vector<std::string>& record, const std::string& event,
                       const std::string& tag) {
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (record[i] != "1 " + event) continue;
        for (std::size_t j = i + 1; j < record.size() && record[j][0] == '2'; ++j)
            if (record[j].rfind("2 " + tag + " ", 0) == 0) return record[j].substr(tag.size() + 3);
    }
    return "";
}

std::string LineValue(const std::vector<std::string>& record, const std::string& tag) {
    for (const std::string& line : record)
        if (line.rfind("1 " + tag + " ", 0) == 0) return line.substr(tag.size() + 3);
    return "";
}

TEST(FirstFiles, EachExportGivesItsTreeThroughTheMakersCommand) {
    std::vector<std::string> exports;
    for (const auto& entry : std::filesystem::directory_iterator(kFiles)) {
        std::string ext = entry.path().extension().string();
        if (ext == ".csv" || ext == ".txt") exports.push_back(entry.path().filename().string());
    }
    std::sort(exports.begin(), exports.end());
    ASSERT_GE(exports.size(), 20U);
    for (const std::string& name : exports) {
        SCOPED_TRACE(name);
        TempDir dir;
        std::string input = dir.Write(name, ReadFile(kFiles + "/" + name));
        std::string base = name.substr(0, name.rfind('.'));
        std::string truth = ReadFile(kFiles + "/" + base + ".truth");
        FakeConsole makeConsole;
        ASSERT_EQ(RunConversion({"--make-descriptor", input}, &makeConsole, kTestDate), 0)
            << makeConsole.Transcript();
        std::string made = makeConsole.Transcript();
        std::vector<std::string> args = PrintedOptions(made);
        args.push_back(input);
        args.push_back(dir / (base + ".DSC"));
        FakeConsole console;
        ASSERT_EQ(RunConversion(args, &console, kTestDate), 0) << made << console.Transcript();
        std::string ged = ReadFile(dir / (base + ".GED"));
        std::string dsc = ReadFile(dir / (base + ".DSC"));
        std::string why = made + "\n" + dsc;
        // Each column left out was named on the console, with the line that would map it.
        for (const std::string& line : Split(dsc, '\n')) {
            if (line.rfind(";_", 0) != 0) continue;
            EXPECT_NE(made.find("remove the ';' before " + line.substr(1)), std::string::npos)
                << line;
        }
        std::vector<std::string> families;
        for (const std::string& line : Split(truth, '\n')) {
            std::vector<std::string> f = Split(line, '|');
            if (f.empty()) continue;
            if (f[0] == "F") {
                std::string summary = StringPrintf("H%s W%s", f[1].c_str(), f[2].c_str());
                for (const std::string& child : Split(f[3], ',')) summary += " C" + child;
                families.push_back(summary);
                continue;
            }
            ASSERT_EQ(f.size(), 8U) << line;
            std::vector<std::string> record =
                GedLines(Record(ged, StringPrintf("@I%03d@", std::stoi(f[1]))));
            SCOPED_TRACE(line);
            EXPECT_EQ(LineValue(record, "NAME"), f[2]) << why;
            EXPECT_EQ(LineValue(record, "SEX"), f[3]) << why;
            EXPECT_EQ(EventValue(record, "BIRT", "DATE"), f[4]) << why;
            EXPECT_EQ(EventValue(record, "BIRT", "PLAC"), f[5]) << why;
            EXPECT_EQ(EventValue(record, "DEAT", "DATE"), f[6]) << why;
            EXPECT_EQ(LineValue(record, "NOTE"), f[7]) << why;
        }
        // The families, without their numbers: "1: H1 W2 C3 C4" as "H1 W2 C3 C4".
        std::vector<std::string> written;
        for (const std::string& family : FamilySummary(ged))
            written.push_back(family.substr(family.find(": ") + 2));
        EXPECT_EQ(written, families) << why;
        EXPECT_EQ(LinkProblems(ged), std::vector<std::string>{});
    }
}

}  // namespace
