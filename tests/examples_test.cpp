#include <gtest/gtest.h>

#include <sstream>

#include "rowkin.h"
#include "test_util.h"

namespace {

// The lines of a GEDCOM text without the header's DATE and FILE lines, which name the day and
// the place of the run.
std::vector<std::string> Comparable(const std::string& ged) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = ged.find("\r\n", start)) != std::string::npos; start = end + 2) {
        std::string line = ged.substr(start, end - start);
        if (line.rfind("1 DATE ", 0) != 0 && line.rfind("1 FILE ", 0) != 0) lines.push_back(line);
    }
    if (start != ged.size()) lines.push_back("<no CR LF at the end>");
    return lines;
}

// The spreadsheet exports in examples/ convert to their expected files.
TEST(Examples, SpreadsheetExportsConvertAsExpected) {
    for (const char* name : {"parish_cp1252", "sheet_utf8"}) {
        SCOPED_TRACE(name);
        std::string base = std::string(ROWKIN_SOURCE_DIR "/examples/") + name;
        TempDir dir;
        std::vector<std::string> args = {base + ".txt", base + ".DSC"};
        std::istringstream extra(ReadFile(base + ".args"));
        for (std::string line; std::getline(extra, line);) args.push_back(line);
        args.insert(args.end(), {"-o", dir / "out.GED"});
        FakeConsole console;
        ASSERT_EQ(RunConversion(args, &console, kTestDate), 0) << console.Transcript();
        std::string expected = ReadFile(base + ".expected.GED");
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(Comparable(ReadFile(dir / "out.GED")), Comparable(expected));
    }
}

}  // namespace
