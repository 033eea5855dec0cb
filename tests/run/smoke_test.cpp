/*
 * Runs one small conversion and compares its whole output with a fixed text, so a changed tag,
 * record order or CR LF line end makes it fail.
 */
#include <gtest/gtest.h>

#include "test_util.h"

// The worked example: one line, its two parents without lines of their own.
TEST(Conversion, OneLineWithTwoParents) {
    TempDir dir;
    RunResult r = Convert(dir, "13,Lind,Carl,M,11,12,1850,Holm\n",
                          "DEL=,\nREFN=1\nNAME=2,3,LFM\nSEX=4\nFATHER=5\nMOTHER=6\n"
                          "EVENT=BIRT,7,8\nEND\n");
    EXPECT_EQ(r.status, 0);
    // Field 5 makes 11 male and field 6 makes 12 female; neither has a NAME, since no line gives
    // one.
    EXPECT_EQ(r.ged, ExpectedHeader(dir / "people.GED") +
                         "0 @I013@ INDI\r\n1 NAME Carl /Lind/\r\n1 SEX M\r\n1 BIRT\r\n"
                         "2 DATE 1850\r\n2 PLAC Holm\r\n1 FAMC @F001@\r\n"
                         "0 @I011@ INDI\r\n1 SEX M\r\n1 FAMS @F001@\r\n"
                         "0 @I012@ INDI\r\n1 SEX F\r\n1 FAMS @F001@\r\n"
                         "0 @F001@ FAM\r\n1 HUSB @I011@\r\n1 WIFE @I012@\r\n1 CHIL @I013@\r\n"
                         "0 TRLR\r\n");
}
