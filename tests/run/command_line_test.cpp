// The command line as a pipe meets it: names not given are not asked for where nobody types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_console.h"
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
