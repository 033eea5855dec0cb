// The warnings on the layout after pass one: each sign of a layout that does not fit its file,
// a clean file silent, the closing line, --check failing and --strict writing no file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/utility.h"
#include "test_util.h"

namespace {

// Three people, one header row: the parents of Ann are Carl and Eva.
const std::string kInput =
    "ID,Surname,Given,Sex,Father,Mother,Born,Place,Job\n"
    "1,Lind,Carl,M,,,12.03.1850,Holm,Bauer\n"
    "2,Berg,Eva,F,,,1852,Ost,Schmied\n"
    "3,Lind,Ann,F,1,2,1880,Holm,Magd\n"
    "4,Lind,Per,M,1,2,1882,Ost,Knecht\n"
    "5,Lind,Eli,F,1,2,1885,Holm,Magd\n";

// Builds every descriptor used here, so a case states only its mapping lines. END follows `lines`
// directly, so they have to finish with a newline. REFN=1 makes the first field the reference
// number, which is what the 1 and 2 in the Father and Mother fields of kInput point to.
std::string Layout(const std::string& lines) {
    return "DEL=,\nREFN=1\n" + lines + "END\n";
}

// Field numbers count from 1 along the header of kInput: 3 is Given, 2 Surname, 7 Born, 8 Place.
// The middle part of NAME=3,,2 stays empty because the input has no column for it. The cases on
// kInput that expect a warning change, drop or add lines of this layout.
const std::string kFits = "NAME=3,,2\nSEX=4\nFATHER=5\nMOTHER=6\nEVENT=BIRT,7,8\nOCCU=9\n";

// Four people born and dead, one of them recorded as dead before being born.
const std::string kLived =
    "ID,Name,Date,Date\n"
    "1,Carl,1850,1911\n"
    "2,Eva,12.03.1852,1.4.1920\n"
    "3,Ann,1880,1879\n"
    "4,Per,1882,1950\n";

}  // namespace

// The expected warnings weigh a whole column, not one line. With kLived mapped as its columns
// stand, only Ann (1880, 1879) dies before her birth, and no warning is expected; with the two
// fields exchanged the other three come out wrong and Ann right, hence 3 of the 4. FATHER=9 is
// named alone while MOTHER=6 still gives families, and together with the mother field once
// MOTHER=2 gives none either.
TEST(TrustGate, WarnsOnLayoutsThatDoNotFitTheFile) {
    struct Case {
        const char* what;
        std::string input;
        std::string descriptor;
        std::vector<std::string> warnings;  // the first line of each, after "*** Warning: "
        std::vector<std::string> shown;     // more text of the blocks
    } cases[] = {
        {"a layout that fits", kInput, Layout(kFits), {}, {}},
        {"no name",
         kInput,
         Layout("SEX=4\nFATHER=5\nMOTHER=6\nEVENT=BIRT,7,8\n"),
         {"the layout maps no name: every person is written without one"},
         {"    Fix: add NAME=given,middle,surname with the field numbers (from 1) to "}},
        {"the date and place fields swapped",
         kInput,
         Layout("NAME=3,,2\nSEX=4\nFATHER=5\nMOTHER=6\nEVENT=BIRT,8,7\n"),
         {"the BIRT date, field 8 \"Place\": 5 of the 5 texts there hold no date",
          "a BIRT place, field 7 \"Born\": 5 of the 5 texts there are dates"},
         {"    such as \"Holm\", \"Ost\"", "    such as \"12.03.1850\", \"1852\"",
          "    Fix: check the field numbers of EVENT=BIRT in "}},
        {"a father field one off, with families from the mothers",
         kInput,
         Layout("NAME=3,,2\nSEX=4\nFATHER=9\nMOTHER=6\nEVENT=BIRT,7\n"),
         {"FATHER, field 9 \"Job\" gave no link on 5 of the 5 lines that hold text there"},
         {"    such as \"Bauer\", \"Schmied\"",
          "    Fix: the field must hold the reference number (REFN) of the parent's line; check "
          "the field number of FATHER in "}},
        {"parent fields that give no family at all",
         kInput,
         Layout("NAME=3,,2\nSEX=4\nFATHER=9\nMOTHER=2\n"),
         {"FATHER, field 9 \"Job\" and MOTHER, field 2 \"Surname\" hold text, and no line gave "
          "a family"},
         {"    such as \"Bauer\", \"Schmied\""}},
        {"a spouse field that links nobody",
         kInput,
         Layout(kFits + "SPOUSE=9\n"),
         {"SPOUSE, field 9 \"Job\" gave no link on 5 of the 5 lines that hold text there"},
         {}},
        {"one death before its birth",
         kLived,
         Layout("NAME=2\nEVENT=BIRT,3\nEVENT=DEAT,4\n"),
         {},
         {}},
        {"birth and death dates the wrong way round",
         kLived,
         Layout("NAME=2\nEVENT=BIRT,4\nEVENT=DEAT,3\n"),
         {"the DEAT date, field 3, comes before the BIRT date, field 4, on 3 of the 4 lines that "
          "give both years"},
         {"    such as \"born 1911, died 1850\", \"born 1.4.1920, died 12.03.1852\"",
          "    Fix: the two date fields may be the wrong way round: check EVENT=BIRT and "
          "EVENT=DEAT in "}},
        {"sex texts that say nothing",
         kInput,
         Layout("NAME=3,,2\nSEX=2\nFATHER=5\nMOTHER=6\n"),
         {"SEX, field 2 \"Surname\": 5 of the 5 texts there say no M, F or U"},
         {"    such as \"Lind\", \"Berg\"", "    Fix: map the texts on the SEX line"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // Warnings alone do not fail a plain run: status 0 is expected with and without them.
        RunResult r = Convert(dir, c.input, c.descriptor);
        EXPECT_EQ(r.status, 0) << r.transcript;
        std::size_t count = 0;
        for (std::size_t at = r.transcript.find("*** Warning: "); at != std::string::npos;
             at = r.transcript.find("*** Warning: ", at + 1))
            ++count;
        // The total is compared as well, since looking up the expected texts one by one would not
        // notice a warning too many.
        EXPECT_EQ(count, c.warnings.size()) << r.transcript;
        for (const std::string& w : c.warnings) {
            // The newlines around the text pin it to a whole line, so a warning that goes on with
            // further words does not match.
            EXPECT_NE(r.transcript.find("\n*** Warning: " + w + "\n"), std::string::npos)
                << w << "\nin:\n"
                << r.transcript;
        }
        // Looked up as bare pieces of text, because some entries stop in mid-line, such as the Fix
        // texts that end with "in ".
        for (const std::string& text : c.shown)
            EXPECT_NE(r.transcript.find(text), std::string::npos) << text << "\nin:\n"
                                                                  << r.transcript;
        // The number comes from the expected list, not from `count`, so the closing line is
        // checked on its own. The swapped date and place fields expect two warnings and so "2
        // warnings"; a single one takes the singular.
        std::string closing =
            c.warnings.empty() ? "\nASCII to GEDCOM conversion Complete\n"
            : c.warnings.size() == 1
                ? "\nASCII to GEDCOM conversion completed with 1 warning on the layout\n"
                : StringPrintf(
                      "\nASCII to GEDCOM conversion completed with %zu warnings on the "
                      "layout\n",
                      c.warnings.size());
        EXPECT_NE(r.transcript.find(closing), std::string::npos) << r.transcript;

        // --check fails on a warning; --strict fails the conversion and writes no file.
        RunResult check = Convert(dir, c.input, c.descriptor, {"--check"});
        EXPECT_EQ(check.status, c.warnings.empty() ? 0 : 1) << check.transcript;
        // A directory of its own: the plain run above has already written to `dir`, so a
        // people.GED found there would say nothing about --strict.
        TempDir strictDir;
        RunResult strict = Convert(strictDir, c.input, c.descriptor, {"--strict"});
        EXPECT_EQ(strict.status, c.warnings.empty() ? 0 : 1) << strict.transcript;
        // This checks both directions: the file has to be missing after a warning and present when
        // there is none.
        EXPECT_EQ(FileExists(strictDir / "people.GED"), c.warnings.empty());
        if (!c.warnings.empty()) {
            EXPECT_NE(strict.transcript.find("*** --strict: the conversion stops at the warnings "
                                             "above"),
                      std::string::npos);
        }
    }
}

// The date and place rules: dates in the common forms read as dates, places and numbers that
// are no date do not.
TEST(TrustGate, DatesAreToldFromOtherTexts) {
    // The input has no header row, and field 1 serves as reference number and name at once. Route
    // 66 and 12 Main Street hold numbers that must not make them dates, while 3/12/50 has to pass
    // as one.
    TempDir dir;
    RunResult r = Convert(dir,
                          "1,ABT 1850,Holm\n2,12 MAR 1850,Route 66\n3,1850-03-12,12 Main Street\n"
                          "4,3/12/50,Ost\n",
                          Layout("NAME=1\nEVENT=BIRT,2,3\n"));
    EXPECT_EQ(r.transcript.find("*** Warning"), std::string::npos) << r.transcript;
}
