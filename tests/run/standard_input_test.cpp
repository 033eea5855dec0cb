// "-" as the input: the lines come from standard input, as a filter takes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ged_util.h"
#include "test_util.h"

namespace {

constexpr const char* kLayout = "DEL=,\nREFN=1\nNAME=2\nEND\n";

}  // namespace

// "-" as the input: standard input is read whole (it is read twice), the GEDCOM goes to
// standard output unless -o names a file, and the descriptor must be named.
TEST(CommandLine, DashReadsStandardInput) {
    TempDir dir;
    dir.Write("people.txt", "1,Carl\n2,Eva\n");
    dir.Write("people.DSC", kLayout);
    ProcessResult piped = RunBinary(dir.path(), {"-", "people.DSC"}, -1, "people.txt");
    EXPECT_EQ(piped.status, 0) << piped.output;
    EXPECT_NE(piped.output.find("0 @I001@ INDI\r\n1 NAME Carl//\r\n"), std::string::npos)
        << piped.output;
    EXPECT_NE(piped.output.find("0 @I002@ INDI\r\n1 NAME Eva//\r\n"), std::string::npos);

    ProcessResult named =
        RunBinary(dir.path(), {"-", "people.DSC", "-o", "out.GED"}, -1, "people.txt");
    EXPECT_EQ(named.status, 0) << named.output;
    EXPECT_NE(ReadFile(dir / "out.GED").find("1 NAME Eva//\r\n"), std::string::npos);

    ProcessResult noDescriptor = RunBinary(dir.path(), {"-"}, -1, "people.txt");
    EXPECT_EQ(noDescriptor.status, 1);
    EXPECT_NE(noDescriptor.output.find("*** No descriptor file name: with the input on standard "
                                       "input (-) it must be given on the command line"),
              std::string::npos)
        << noDescriptor.output;
}
