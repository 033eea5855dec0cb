// Every example in examples/ converts: NAME.txt with NAME.DSC, the lines of an optional
// NAME.args as further arguments, and, when NAME.expected.GED is there, exactly that output
// (but for the header's DATE and FILE lines, which depend on the day and the directory).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "ged_util.h"
#include "run/rowkin.h"
#include "test_util.h"

namespace {

const std::string kExamples = std::string(ROWKIN_SOURCE_DIR) + "/examples";

// The example names: every NAME.txt that has a NAME.DSC beside it.
std::vector<std::string> ExampleNames() {
    std::vector<std::string> names;
    for (const std::string& file : ListDir(kExamples)) {
        if (file.size() <= 4 || file.compare(file.size() - 4, 4, ".txt") != 0) continue;
        std::string name = file.substr(0, file.size() - 4);
        if (FileExists(kExamples + "/" + name + ".DSC")) names.push_back(name);
    }
    return names;
}

std::vector<std::string> ArgsOf(const std::string& name) {
    std::vector<std::string> args;
    std::ifstream in(kExamples + "/" + name + ".args");
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        args.push_back(line);
    }
    return args;
}

// The lines, with the header's DATE and FILE values blanked out.
std::vector<std::string> Comparable(const std::string& ged) {
    std::vector<std::string> lines = GedLines(ged);
    for (std::size_t i = 1; i < lines.size() && lines[i].rfind("0 ", 0) != 0; ++i) {
        if (lines[i].rfind("1 DATE ", 0) == 0) lines[i] = "1 DATE (the day of the run)";
        if (lines[i].rfind("1 FILE ", 0) == 0) lines[i] = "1 FILE (the output name)";
    }
    return lines;
}

}  // namespace

TEST(Examples, ConvertAsExpected) {
    std::vector<std::string> names = ExampleNames();
    ASSERT_NE(std::find(names.begin(), names.end(), "family"), names.end())
        << "the shipped example is missing from " << kExamples;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        TempDir dir;
        dir.Write(name + ".txt", ReadFile(kExamples + "/" + name + ".txt"));
        dir.Write(name + ".DSC", ReadFile(kExamples + "/" + name + ".DSC"));
        std::vector<std::string> args = {name + ".txt", name + ".DSC"};
        for (const std::string& arg : ArgsOf(name)) args.push_back(arg);
        RunResult r = RunIn(dir.path(), args);
        EXPECT_EQ(r.status, EXIT_COMPLETE) << r.transcript;
        std::string ged = ReadFile(dir / (name + ".GED"));
        EXPECT_EQ(LinkProblems(ged), std::vector<std::string>{});
        std::string expected = kExamples + "/" + name + ".expected.GED";
        if (FileExists(expected)) {
            EXPECT_EQ(Comparable(ged), Comparable(ReadFile(expected)));
        } else {
            ASSERT_GE(ged.size(), 8u);
            EXPECT_EQ(ged.substr(0, 8), "0 HEAD\r\n");
            EXPECT_EQ(ged.substr(ged.size() - 8), "0 TRLR\r\n");
        }
    }
}
