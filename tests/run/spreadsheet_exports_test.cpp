// Files as spreadsheet programs and other genealogy programs export them, with descriptors as a
// newcomer writes them: each is converted right, or refused with the reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/rowkin.h"
#include "test_util.h"

namespace {

// Six columns: number, surname, given name, sex, father, mother (and a birth date and place).
constexpr const char* kCommaLayout =
    "DEL=,\nREFN=1\nNAME=2,3,LFM\nSEX=4\nFATHER=5\nMOTHER=6\nEVENT=BIRT,7,8\nEND\n";
// The field numbers are those of the comma layout and the delimiter alone differs, so a row that
// pairs an input with the wrong layout tests just the delimiter.
constexpr const char* kSemicolonLayout =
    "DEL=;\nREFN=1\nNAME=2,3,LFM\nSEX=4\nFATHER=5\nMOTHER=6\nEVENT=BIRT,7,8\nEND\n";
// The doubled backslash puts two characters, a backslash and a t, into the descriptor, as typed in
// an editor. The tabs in the inputs are real tab bytes, so the run has to turn the two characters
// into one for the fields to split.
constexpr const char* kTabLayout =
    "DEL=\\t\nREFN=1\nNAME=2,3,LFM\nSEX=4\nFATHER=5\nMOTHER=6\nEVENT=BIRT,7,8\nEND\n";

// One conversion and what it must give. The rows fill the members by position, so a new member
// belongs at the end with a default, as notShown has; elsewhere it would shift the values of the
// existing rows.
struct Export {
    const char* what;
    // The exact bytes of the input, line ends and encoding included. A hex escape takes in all hex
    // digits after it, so a literal is broken where the next letter is one of a to f: "S\xF6" and
    // "derlund" stand apart because "\xF6d" would be read as one escape.
    std::string input;
    std::string descriptor;
    // Options for the run. The date order matters to the expected lines: 1850-03-12 with
    // --dates=ymd becomes 12 MAR 1850, and 1.4.1852 with --dates=dmy becomes 1 APR 1852.
    std::vector<std::string> args;
    // 1 stands in the rows where no line could be converted. Skipped records and warnings leave it
    // at 0, even with 2 of 3 lines skipped.
    int status;
    // Fragments, not whole messages: a text that names a file is cut before and after the name,
    // because the folder differs from run to run. An empty list checks nothing.
    std::vector<std::string> shown;  // on the console, in order
    // Whole lines without their line ends, in any order, since each is searched for from the start
    // of the file.
    std::vector<std::string> lines;  // in the GEDCOM file (none when it is not written)
    // Texts that must be absent from the console, for a note that would be wrong in this row. With
    // --csv, for example, the hint about double quotes must not appear.
    std::vector<std::string> notShown = {};
};

// Stops where the input's name follows. The count is part of the text, so it fits inputs of
// exactly three non-empty lines; a failing row with another number of lines needs a text of its
// own.
const std::string kNothing = "\n\n*** Nothing converted: none of the 3 non-empty lines of ";

// Expected record numbers come from the digits of the identifier: P0004 gives @I004@, and I1 and
// P1 are both 1, so the second is skipped. "1 001" to "1 004" all read as 1 as well, which keeps
// the first line and makes 3 of 4 repeats. A header row counts as record 1 and is skipped because
// "ID" holds no number.
std::vector<Export> Exports() {
    const std::string kSheetRows = "ID,Surname,Given,Sex,Father,Mother,Born,Place\r\n";
    return {
        {"CSV UTF-8: byte-order mark, CR LF, a header row, quoted places",
         "\xEF\xBB\xBF" + kSheetRows +
             "1,Lind,Carl,M,,,1850-03-12,\"Holm, Dalen\"\r\n"
             "2,Berg,H\xC3\xA9l\xC3\xA8ne,F,,,,\r\n3,Lind,Ann,F,1,2,,\r\n",
         kCommaLayout,
         {"--csv", "--dates=ymd"},
         0,
         {".... No usable reference number, record skipped: 1 (record 1)\n"},
         {"1 CHAR UTF-8", "1 NAME Carl /Lind/", "2 DATE 12 MAR 1850", "2 PLAC Holm, Dalen",
          "1 NAME H\xC3\xA9l\xC3\xA8ne /Berg/", "1 FAMC @F001@"}},
        {"CSV in Windows-1252",
         "1,Lind,Carl,M,,,,\r\n2,Berg,H\xE9l\xE8ne,F,,,,\r\n3,S\xF6"
         "derlund,Ann,F,1,2,,\r\n",
         kCommaLayout,
         {"--csv"},
         0,
         {".... Totals: 3 individual records, 1 family record\n"},
         {"1 CHAR UTF-8", "1 NAME H\xC3\xA9l\xC3\xA8ne /Berg/",
          "1 NAME Ann /S\xC3\xB6"
          "derlund/"}},
        {"semicolons and day.month.year",
         "1;Lind;Carl;M;;;12.03.1850;Holm\n2;Berg;Eva;F;;;1.4.1852;\n3;Lind;Ann;F;1;2;;\n",
         kSemicolonLayout,
         {"--dates=dmy"},
         0,
         {},
         {"2 DATE 12 MAR 1850", "2 DATE 1 APR 1852", "1 HUSB @I001@"}},
        {"semicolons read with DEL=,",
         "1;Lind;Carl;M;;;12.03.1850;Holm\n2;Berg;Eva;F;;;1.4.1852;\n3;Lind;Ann;F;1;2;;\n",
         kCommaLayout,
         {},
         1,
         {"*** ERROR: No Fields found on record 1 of ", kNothing,
          "\n    3 of 3 lines hold \";\" and 0 the delimiter \",\" that DEL gives (DEL=; would "
          "split them)\n",
          "\n*** ASCII to GEDCOM conversion failed: no output file was written\n"},
         {}},
        {"tab-separated, DEL=\\t typed as two characters",
         "ID\tSurname\tGiven\n1\tLind\tCarl\tM\n2\tBerg\tEva\tF\n3\tLind\tAnn\tF\t1\t2\n",
         kTabLayout,
         {},
         0,
         {},
         {"1 NAME Carl /Lind/", "1 CHIL @I003@"}},
        {"tab-separated read with DEL=,",
         "1\tLind\tCarl\n2\tBerg\tEva\n3\tLind\tAnn\n",
         kCommaLayout,
         {},
         1,
         {kNothing,
          "\n    3 of 3 lines hold a tab and 0 the delimiter \",\" that DEL gives "
          "(DEL=\\t would split them)\n"},
         {}},
        {"CR line ends",
         "1,Lind,Carl,M\r2,Berg,Eva,F\r3,Lind,Ann,F,1,2\r",
         kCommaLayout,
         {},
         0,
         {"\nTotal Records Processed: 3\n"},
         {"1 NAME Carl /Lind/", "1 NAME Eva /Berg/", "1 FAMC @F001@"}},
        {"identifiers with letters",
         "I1,Lind,Carl,M\nI2,Berg,Eva,F\n@I3@,Lind,Ann,F,I1,@I2@\nP0004,Lind,Bo,M,I1,I2\n",
         kCommaLayout,
         {},
         0,
         {".... Totals: 4 individual records, 1 family record\n"},
         {"0 @I003@ INDI", "0 @I004@ INDI", "1 HUSB @I001@", "1 WIFE @I002@", "1 CHIL @I004@"}},
        {"two identifiers of one number",
         "I1,Lind,Carl,M\nP1,Berg,Eva,F\n",
         kCommaLayout,
         {},
         0,
         {".... Reference number of an earlier record, record skipped: 1 (record 2: number 1 of "
          "record 1)\n"},
         {"0 @I001@ INDI"}},
        {"numbers with text after them, parents that are no numbers",
         "1,Lind,Carl,M\n2.5,Berg,Eva,F,one,1abc\n",
         kCommaLayout,
         {},
         0,
         {".... Reference number followed by other text, read as the number before it: 2 "
          "(record 2)\n",
          ".... Father, mother or spouse name that no line gives, link left out: 1 (record 2)\n"},
         {"0 @I002@ INDI", "1 WIFE @I001@"}},
        {"names in the number column",
         "one,Lind,Carl\ntwo,Berg,Eva\nthree,Lind,Ann\n",
         kCommaLayout,
         {},
         1,
         {kNothing,
          "\n    3 of 3 lines hold no number in the REFN field (field 1), such as "
          "\"one\", \"two\", \"three\"\n"},
         {}},
        {"an empty REFN column",
         ",Lind,Carl\n,Berg,Eva\n,Lind,Ann\n",
         kCommaLayout,
         {},
         1,
         {kNothing, "\n    the REFN field (field 1) is empty on 3 of 3 lines\n"},
         {}},
        {"most lines skipped: a warning",
         "one,Lind,Carl\ntwo,Berg,Eva\n3,Lind,Ann\n",
         kCommaLayout,
         {},
         0,
         {"\n\n*** Warning: 2 of the 3 non-empty lines of ",
          "\n    2 of 3 lines hold no number in the REFN field (field 1), such as \"one\", "
          "\"two\"\n",
          "ASCII to GEDCOM conversion Complete"},
         {"0 @I003@ INDI"}},
        {"numbers written with a thousands separator",
         "1 001,Lind,Carl\n1 002,Berg,Eva\n1 003,Lind,Ann\n1 004,Lind,Bo\n",
         kCommaLayout,
         {},
         0,
         {"\n\n*** Warning: 3 of the 4 non-empty lines of ",
          "\n    3 of 4 lines with a number in the REFN field (field 1) repeat the number of an "
          "earlier line, such as \"1 002\", \"1 003\", \"1 004\" (a number written with a "
          "separator, \"1 234\" or \"1.234\", reads as the number before it)\n"},
         {"0 @I001@ INDI"}},
        {"a descriptor in lower case with a label for a tag, quiet",
         "1,Lind,Carl,M,,,1850,Holm\n",
         "del=,\nrefn=1\nname=2,3,LFM\nEvent=Birth,7,8\nBIRT=8\nend\n",
         {"-q"},
         0,
         {"line 4: EVENT label \"Birth\" is not a GEDCOM event tag of a person",
          "line 5: pass-through tag BIRT is an event or a part of one"},
         {"1 NAME Carl /Lind/", "1 EVEN", "2 TYPE Birth", "2 DATE 1850", "2 PLAC Holm"}},
        // The note is in field 4, and pass-through fields count from 0.
        {"mapped fields that no line reaches",
         "1,Lind,Carl,a note\n2,Berg,Eva\n",
         "DEL=,\nREFN=1\nNAME=2,3,LFM\nOCCU=5\nNOTE=4\nEND\n",
         {},
         0,
         {"people.DSC: OCCU is field 5, but no line of ",
          " has more than 4 fields; it stays empty\n",
          "people.DSC: NOTE=4 is field 5 (pass-through fields count from 0), but no line of ",
          " has more than 4 fields; NOTE stays empty\n"},
         {"1 NAME Carl /Lind/"}},
        // The notes after pass one show in a quiet run too.
        {"quoted fields without --csv, quiet",
         "1,\"Lind\",\"Carl, Erik\"\n",
         kCommaLayout,
         {"-q"},
         0,
         {".... Fields of ",
          " begin with a double quote: without --csv a delimiter between quotes still ends a "
          "field; --csv reads quoted fields whole\n"},
         {"1 NAME Carl /Lind/"}},
        {"quoted fields with --csv",
         "1,\"Lind\",\"Carl, Erik\"\n",
         kCommaLayout,
         {"--csv"},
         0,
         {},
         {"1 NAME Carl, Erik /Lind/"},
         {"double quote"}},
        {"only empty lines", "\n\n", kCommaLayout, {}, 0, {"Complete"}, {}, {"Nothing"}},
    };
}

}  // namespace

// The checks are EXPECT, not ASSERT, so a failing row shows all its differences and the rows after
// it still run.
TEST(SpreadsheetExports, ConvertRightOrFailWithTheReason) {
    for (const Export& e : Exports()) {
        // All rows share the checks below, so a failure could not be traced to its row without
        // this text.
        SCOPED_TRACE(e.what);
        TempDir dir;
        // A file already stands at the output's place. A refused run must leave it as it was, and
        // a converted one must replace it.
        std::string earlier = dir.Write("people.GED", "earlier");
        RunResult run = Convert(dir, e.input, e.descriptor, e.args);
        EXPECT_EQ(run.status, e.status) << run.transcript;
        // Console texts are checked before the branch on the status, so the reasons for a refusal
        // are tested as well as the notes of a finished run.
        ExpectInOrder(run.transcript, e.shown);
        for (const std::string& text : e.notShown) {
            EXPECT_EQ(run.transcript.find(text), std::string::npos) << run.transcript;
        }
        if (e.status != 0) {
            // Comparing the whole content also catches an output that was emptied or partly
            // written before the run failed.
            EXPECT_EQ(run.ged, "earlier");
            continue;
        }
        for (const std::string& line : e.lines) {
            // The line ends on both sides make this a match of a whole line: "2 DATE 1850" is not
            // found in "2 DATE 1850-03-12". They also require CR LF in the output. The first line
            // of the file has nothing before it, so it cannot be listed in a row.
            EXPECT_NE(run.ged.find("\r\n" + line + "\r\n"), std::string::npos) << line << "\nin:\n"
                                                                               << run.ged;
        }
    }
}
