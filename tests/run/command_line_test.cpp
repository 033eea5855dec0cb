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

// A list dropped on the program without a descriptor beside it: the maker is offered, and the
// conversion reads what it made, with the options it found.
TEST(CommandLine, ADroppedListIsOfferedTheMaker) {
    TempDir dir;
    std::string in = dir.Write(
        "people.txt", "ID;Surname;Given;Born\n1;Lind;Carl;13.03.1850\n2;Berg;Eva;1.4.1852\n");
    FakeConsole dropped;
    dropped.OwnWindow = true;
    dropped.AddLine("");  // Enter: yes
    EXPECT_EQ(RunConversion({in}, &dropped, kTestDate), EXIT_COMPLETE) << dropped.Transcript();
    EXPECT_NE(dropped.Transcript().find(in + " has no descriptor beside it (" + dir / "people.DSC" +
                                        "): make one now? [Y/n] "),
              std::string::npos)
        << dropped.Transcript();
    EXPECT_NE(dropped.Transcript().find(".... Options from the descriptor " + dir / "people.DSC" +
                                        ": --dates=dmy\n"),
              std::string::npos)
        << dropped.Transcript();
    EXPECT_NE(ReadFile(dir / "people.GED").find("2 DATE 13 MAR 1850\r\n"), std::string::npos);

    // Refused: the descriptor's name is asked for as ever; with one beside it nothing is
    // offered.
    TempDir other;
    std::string list = other.Write("people.txt", "ID;Surname\n1;Lind\n");
    FakeConsole refused;
    refused.OwnWindow = true;
    refused.AddLine("n");
    EXPECT_EQ(RunConversion({list}, &refused, kTestDate), EXIT_FAILED);
    EXPECT_NE(refused.Transcript().find("Enter ASCII Record Descriptor file name: "),
              std::string::npos)
        << refused.Transcript();
    EXPECT_FALSE(FileExists(other / "people.DSC"));
    FakeConsole beside;
    beside.OwnWindow = true;
    beside.AddLine("");  // the descriptor prompt: the default
    EXPECT_EQ(RunConversion({in}, &beside, kTestDate), EXIT_COMPLETE);
    EXPECT_EQ(beside.Transcript().find("make one now"), std::string::npos);
}
