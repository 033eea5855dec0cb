// Hostile descriptors and inputs found by fuzzing, kept as regressions: each one is reported,
// and the output still holds every GEDCOM invariant.
#include <gtest/gtest.h>

#include <string>

#include "gedcom_invariants.h"
#include "test_util.h"

namespace {

std::string Violations(const std::string& ged) {
    std::string text;
    for (const std::string& v : CheckGedcomInvariants(ged).Violations) text += v + "\n";
    return text;
}

}  // namespace

// A tag goes onto the line as it stands, so one that would change how the line splits is
// refused with a note instead of being written.
TEST(HostileDescriptor, TagsThatNoLineCanCarryAreRefused) {
    const std::string kBody =
        "0 @I001@ INDI\r\n1 NAME //\r\n1 SEX U\r\n1 FAMC @F001@\r\n0 @F001@ FAM\r\n"
        "1 CHIL @I001@\r\n";
    struct Case {
        std::string line;  // descriptor line 3
        std::string note;  // after ".... <descriptor> line 3: "
    } cases[] = {
        {"=1", "pass-through line without a tag; the line is ignored"},
        {std::string("\0X=1", 4),
         "pass-through tag \" X\" begins with a blank or holds an '@', which no GEDCOM line can "
         "carry; the line is ignored"},
        {"\tX=1",
         "pass-through tag \"\tX\" begins with a blank or holds an '@', which no GEDCOM line can "
         "carry; the line is ignored"},
        {"A@B=1",
         "pass-through tag \"A@B\" begins with a blank or holds an '@', which no GEDCOM line can "
         "carry; the line is ignored"},
        {"EVENT=@BIRT@,2",
         "EVENT tag \"@BIRT@\" begins with a blank or holds an '@', which no GEDCOM line can "
         "carry; the line is ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir dir;
        RunResult r = Convert(dir, "1,x\n", "DEL=,\nREFN=1\n" + c.line + "\nEND\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.transcript.find(".... " + (dir / "people.DSC") + " line 3: " + c.note + "\n"),
                  std::string::npos)
            << r.transcript;
        EXPECT_EQ(Body(r.ged), kBody);
        EXPECT_EQ(Violations(r.ged), "");
    }
}
