// How the layout a descriptor gives reaches the output and --check: the character set of a
// layout without a delimiter, every mapped field listed, blanks around a keyword, and the FILE
// line of the header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_console.h"
#include "run/rowkin.h"
#include "test_util.h"

namespace {

std::string CheckTranscript(const TempDir& dir, const std::string& input,
                            const std::string& descriptor) {
    FakeConsole console;
    RunConversion({"--check", dir.Write("people.txt", input), dir.Write("people.DSC", descriptor)},
                  &console, kTestDate);
    return console.Transcript();
}

}  // namespace

// A layout of one field needs no DEL: the input's UTF-8 is declared as such.
TEST(LayoutReading, NoDelimiterKeepsUtf8) {
    TempDir dir;
    RunResult r = Convert(dir, "12 Ren\xC3\xA9\n", "REFN=1\nNOTE=0\nEND\n");
    EXPECT_EQ(r.status, 0) << r.transcript;
    EXPECT_NE(r.ged.find("1 CHAR UTF-8\r\n"), std::string::npos) << r.ged;
    EXPECT_NE(r.ged.find("1 NOTE 12 Ren\xC3\xA9\r\n"), std::string::npos) << r.ged;
}

// --check lists the spouse field and the family events, and the notes after pass one name
// them when no line reaches them.
TEST(LayoutReading, CheckListsSpouseAndFamilyEvents) {
    TempDir dir;
    std::string shown = CheckTranscript(dir, "1,Carl,2,1880,Holm\n2,Eva,1,1880,Holm\n",
                                        "DEL=,\nREFN=1\nNAME=2\nSPOUSE=3\nEVENT=MARR,4,5\n"
                                        "EVENT=DIV,8\nEND\n");
    for (const char* line : {"....   SPOUSE                   field 3  : \"2\" \"1\"",
                             "....   the MARR date            field 4  : \"1880\" \"1880\"",
                             "....   a MARR place             field 5  : \"Holm\" \"Holm\"",
                             "the DIV date is field 8, but no line of"}) {
        EXPECT_NE(shown.find(line), std::string::npos) << line << "\nin:\n" << shown;
    }
}

// "SEX = 2" is SEX=2, with a note; so is a keyword with blanks (a NUL reads as one) before it.
// A blank delimiter
// (DEL= and a blank) stays a blank.
TEST(LayoutReading, BlanksAroundKeywordAndEquals) {
    TempDir dir;
    RunResult r =
        Convert(dir, "1 M 5 x\n",
                "DEL= \n  REFN =1\nSEX = 2\nFATHER=\t3\n" + std::string("\0_X=3\nEND\n", 10));
    EXPECT_EQ(r.status, 0) << r.transcript;
    EXPECT_EQ(
        Body(r.ged),
        "0 @I001@ INDI\r\n1 NAME //\r\n1 SEX M\r\n1 _X x\r\n1 FAMC @F001@\r\n0 @I005@ INDI\r\n"
        "1 SEX M\r\n"
        "1 FAMS @F001@\r\n0 @F001@ FAM\r\n1 HUSB @I005@\r\n1 CHIL @I001@\r\n");
    std::string dsc = dir / "people.DSC";
    for (const std::string& note :
         {".... " + dsc + " line 2: blanks around REFN or its \"=\" are left out: read as REFN=1",
          ".... " + dsc + " line 3: blanks around SEX or its \"=\" are left out: read as SEX=2",
          ".... " + dsc +
              " line 4: blanks around FATHER or its \"=\" are left out: read as FATHER=3",
          ".... " + dsc + " line 5: blanks around _X or its \"=\" are left out: read as _X=3"}) {
        EXPECT_NE(r.transcript.find(note), std::string::npos) << note << "\nin:\n" << r.transcript;
    }
}

// The FILE line names the output without its folders.
TEST(LayoutReading, FileLineHoldsNoFolders) {
    TempDir dir;
    RunResult r = Convert(dir, "1,Carl\n", "DEL=,\nREFN=1\nNAME=2\nEND\n");
    ASSERT_EQ(r.status, 0) << r.transcript;
    EXPECT_NE(r.ged.find("\r\n1 FILE people.GED\r\n"), std::string::npos) << r.ged;
    EXPECT_EQ(r.ged.find(dir.path()), std::string::npos);
}

// The CHAR line counts every text the descriptor puts on the lines: an event label that is
// written as EVEN's TYPE too.
TEST(LayoutReading, CharsetCountsTheEventType) {
    TempDir dir;
    RunResult r = Convert(dir, "1,1850\n",
                          "DEL=,\nREFN=1\nEVENT=F\xC3\xB6"
                          "delse,2\nEND\n");
    ASSERT_EQ(r.status, 0) << r.transcript;
    EXPECT_NE(r.ged.find("1 CHAR UTF-8\r\n"), std::string::npos) << r.ged;
    EXPECT_NE(r.ged.find("2 TYPE F\xC3\xB6"
                         "delse\r\n"),
              std::string::npos)
        << r.ged;
}
