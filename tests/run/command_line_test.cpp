// The command line as a pipe meets it: names not given are not asked for where nobody types,
// and "-" reads the input from standard input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_console.h"
#include "ged_util.h"
#include "run/rowkin.h"
#include "test_util.h"

namespace {

constexpr const char* kLayout = "DEL=,\nREFN=1\nNAME=2\nEND\n";

}  // namespace

// From a pipe a missing descriptor name takes the default and a missing input name fails,
// naming it; neither is asked for.
TEST(CommandLine, MissingNamesAreNotAskedFromAPipe) {
    TempDir dir;
    std::string in = dir.Write("people.txt", "1,Carl\n2,Eva\n");
    dir.Write("people.DSC", kLayout);
    FakeConsole piped;
    piped.Typed = false;
    EXPECT_EQ(RunConversion({in}, &piped, kTestDate), EXIT_COMPLETE) << piped.Transcript();
    EXPECT_NE(
        piped.Transcript().find(".... Description filename defaulted to " + dir / "people.DSC"),
        std::string::npos)
        << piped.Transcript();
    EXPECT_EQ(piped.Transcript().find("Enter"), std::string::npos);
    EXPECT_TRUE(FileExists(dir / "people.GED"));

    FakeConsole none;
    none.Typed = false;
    EXPECT_EQ(RunConversion({}, &none, kTestDate), EXIT_FAILED);
    EXPECT_NE(none.Transcript().find("*** No input file name: give it on the command line "
                                     "(rowkin INPUT [DESCRIPTOR]); standard input is no "
                                     "terminal to ask on\n"),
              std::string::npos)
        << none.Transcript();
}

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
