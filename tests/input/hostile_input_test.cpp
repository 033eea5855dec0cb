// Hostile descriptors and inputs found by fuzzing, kept as regressions: each one is reported,
// and the output still holds every GEDCOM invariant.
#include <gtest/gtest.h>

#include <string>

#include "common/utility.h"
#include "gedcom_invariants.h"
#include "run/rowkin.h"
#include "test_util.h"

namespace {

std::string Violations(const std::string& ged) {
    std::string text;
    for (const std::string& v : CheckGedcomInvariants(ged).Violations) text += v + "\n";
    return text;
}

}  // namespace

// A tag goes onto the line as it stands, so one that would change how the line splits, or one
// of the links between people and families, is refused with a note instead of being written.
TEST(HostileDescriptor, TagsThatNoLineCanCarryAreRefused) {
    const std::string kBody = "0 @I001@ INDI\r\n1 NAME //\r\n1 SEX U\r\n";
    struct Case {
        std::string line;  // descriptor line 3
        std::string note;  // after ".... <descriptor> line 3: "
    } cases[] = {
        {"=1", "the line has no keyword before \"=\" and is skipped"},
        {"A@B=1",
         "pass-through tag \"A@B\" begins with a blank or holds an '@', which no GEDCOM line can "
         "carry; the line is ignored"},
        {"FAMC=1",
         "pass-through tag FAMC is a link that the program writes itself; the line is "
         "ignored"},
        {"HUSB X=1",
         "pass-through tag HUSB X is a link that the program writes itself; the line "
         "is ignored"},
        {"EVENT=CHIL,2",
         "EVENT tag CHIL is a link that the program writes itself; the line is "
         "ignored"},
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

// "1 CHAR UTF-8" is a promise about every byte of the file: a descriptor, an input or an
// output name that is no UTF-8 is read as Windows-1252, and a delimiter of several bytes is one
// UTF-8 character, which cuts no other apart.
TEST(HostileDescriptor, Utf8OnlyWhenEveryLineIs) {
    const std::string kInput = "1,\xC3\x85sa,x\n";  // "Åsa"
    struct Case {
        const char* what;
        std::string descriptor;
        std::string input;
        std::string inputName;
        const char* charset;
    } cases[] = {
        {"UTF-8 throughout", "DEL=,\nREFN=1\nNAME=2\nNOTE=2\nEND\n", kInput, "people.txt", "UTF-8"},
        {"a Latin-1 tag",
         "DEL=,\nREFN=1\nNAME=2\nF\xD6"
         "DD=2\nEND\n",
         kInput, "people.txt", "UTF-8"},
        {"a Latin-1 event label",
         "DEL=,\nREFN=1\nEVENT=F\xD6"
         "DD,3\nEND\n",
         kInput, "people.txt", "UTF-8"},
        // A UTF-8 character is one delimiter and cuts no character; a Latin-1 one is read as
        // the UTF-8 character it stands for, in the descriptor and in the input alike.
        {"a UTF-8 delimiter", "DEL=\xC2\xA7\nREFN=1\nNAME=2\nEND\n",
         "1\xC2\xA7\xC3\x85sa\xC2\xA7x\n", "people.txt", "UTF-8"},
        {"a Latin-1 delimiter", "DEL=\xA7\nREFN=1\nNAME=2\nEND\n", "1\xA7\xC5sa\xA7x\n",
         "people.txt", "UTF-8"},
        {"a Latin-1 file name", "DEL=,\nREFN=1\nNAME=2\nEND\n", kInput, "caf\xE9.txt", "UTF-8"},
        {"ASCII throughout", "DEL=,\nREFN=1\nNAME=2\nEND\n", "1,Asa\n", "people.txt", "ASCII"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
#if defined(_WIN32)
        // Windows keeps names in UTF-16: a name that is no UTF-8 cannot reach the program.
        if (std::string(c.what) == "a Latin-1 file name") continue;
#endif
        TempDir dir;
        std::string input = dir.Write(c.inputName, c.input);
        std::string descriptor = dir.Write("people.DSC", c.descriptor);
        FakeConsole console;
        ASSERT_EQ(RunConversion({input, descriptor}, &console, kTestDate), 0)
            << console.Transcript();
        std::string ged = ReadFile(WithExtension(input, ".GED"));
        EXPECT_NE(ged.find(std::string("\r\n1 CHAR ") + c.charset + "\r\n"), std::string::npos)
            << ged;
        EXPECT_EQ(Violations(ged), "");
    }
}

// Without a reference number every line would be skipped: the run fails instead of writing an
// empty file and calling it complete.
TEST(HostileDescriptor, NoReferenceNumberFieldFailsTheRun) {
    struct Case {
        const char* descriptor;
        const char* note;  // a note before the error, "" for none
    } cases[] = {
        {"", ""},
        {"DEL=,\nNAME=2\nREFN=0\nEND\n", ""},
        {"DEL=,\nREFN=99999999999\nEND\n",
         "line 2: field number 99999999999 of REFN is outside 1 to 65535; REFN is left out\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.descriptor);
        TempDir dir;
        RunResult r = Convert(dir, "1,Ann\n", c.descriptor);
        EXPECT_EQ(r.status, 1);
        std::string desc = dir / "people.DSC";
        EXPECT_NE(r.transcript.find("\n*** ASCII Record Descriptor file " + desc +
                                    " maps no REFN field: no line can be converted\n"),
                  std::string::npos)
            << r.transcript;
        if (*c.note != '\0') {
            EXPECT_NE(r.transcript.find(".... " + desc + " " + c.note), std::string::npos)
                << r.transcript;
        }
        EXPECT_FALSE(FileExists(dir / "people.GED"));
    }
}
