// Fathers, mothers and spouses given by name instead of number, and lists of spouses with
// their marriage dates in one field: what links, what is told apart by the dates, and what is
// reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/name_key.h"
#include "ged_util.h"
#include "gedcom_invariants.h"
#include "run/rowkin.h"
#include "test_util.h"

namespace {

// Fields: number, given name, surname, sex, father, mother, spouses, birth, marriage date.
constexpr const char* kLayout =
    "DEL=|\nREFN=1\nNAME=2,,3,FML\nSEX=4\nFATHER=5\nMOTHER=6\nSPOUSE=7\nEVENT=BIRT,8\n"
    "EVENT=MARR,9\nEND\n";

// Rows are filled by position: one that gives report lines has to write kLayout out first to reach
// that last field.
struct Case {
    const char* what;
    std::string input;
    // The whole list is compared, order and numbering included. "1: H3 C1 C2" is the first family
    // with husband 3 and children 1 and 2; an empty list means that no family may come out.
    std::vector<std::string> families;  // FamilySummary of the output
    std::vector<std::string> shown;     // on the console, in order
    std::string layout = kLayout;
    std::vector<std::string> reported = {};  // in the full report, in order
};

// In the messages a record is the place of a line in the input and a number is its first field:
// Per, number 2 on the first line, is reported as "record 1: number 2". Names are counted per
// text, not per line. In the first row John names a spouse, and Anna and Peter each name a father
// and a mother, which makes 1 + 2 + 2 = 5.
std::vector<Case> Cases() {
    // Birth years decide the rows with a shared name. Karl, born 1820, can be a son of the John
    // Miller of 1790 but not of the one of 1840. Eva, married in 1866, goes to the one of 1840,
    // who was 26 then and not 76. Tom, born 1870, fits either Eve Two, born 1850 and 1851, so he
    // gets no link and both numbers are reported.
    return {
        {"names as written, folded: case, accents and blanks",
         "1|John|Miller|M|||Mary Smith|1840|1865\n2|Mary|Smith|F||||1845\n"
         "3|Anna|Miller|F|JÖHN   miller|mary smith||1866\n4|Peter|Miller|M| John Miller |"
         "Mary  Smith||1868\n",
         {"1: H1 W2 C3 C4 [1 MARR] [2 DATE 1865]"},
         {".... Links made by name: 5 of 5 father, mother and spouse names found their person\n"}},
        {"a parent named by name before its own line, the other by number",
         "3|Anna|Lind|F|Carl Lind|2||1866\n1|Carl|Lind|M||||1840\n2|Eva|Berg|F||||1841\n",
         {"1: H1 W2 C3"},
         {".... Links made by name: 1 of 1 father, mother and spouse names found their person\n"}},
        {"a shared name: the dates tell the father and the spouse apart",
         "1|John|Miller|M||||1790\n2|John|Miller|M||||1840\n3|Karl|Miller|M|John Miller|||1820\n"
         "4|Eva|Berg|F|||John Miller|1845|1866\n",
         {"1: H1 C3", "2: H2 W4 [1 MARR] [2 DATE 1866]"},
         {".... Links made by name: 2 of 2 father, mother and spouse names found their person\n"}},
        {"a shared name the dates do not tell apart, and a name nobody has: both reported",
         "1|Eve|Two|F||||1850\n2|Eve|Two|F||||1851\n3|Tom|Two|M||Eve Two||1870\n"
         "4|Ola|Berg|M|Hans Gone|||1850\n",
         {},
         {".... Links made by name: 0 of 2 father, mother and spouse names found their person\n",
          ".... Father, mother or spouse name that no line gives, link left out: 1 (record 4)\n",
          ".... Father, mother or spouse name of several people, link left out: 1 (record 3)\n"},
         kLayout,
         {"  record 4: number 4, FATHER Hans Gone\n",
          "  record 3: number 3, MOTHER Eve Two: numbers 1, 2\n"}},
        {"a person is not their own parent by name; a name with a middle name is found without",
         "1|Carl|Lind|M|Carl Lind|||1820\n2|Per|Lind|M|Carl Erik Lind|||1850\n"
         "3|Carl|Lind|M||||1800|Erik\n",
         {"1: H3 C1 C2"},
         {".... Links made by name: 2 of 2 father, mother and spouse names found their person\n"},
         "DEL=|\nREFN=1\nNAME=2,9,3,FML\nSEX=4\nFATHER=5\nMOTHER=6\nEVENT=BIRT,8\nEND\n"},
        {"a father and a mother by name that find one person: a woman by the whole file",
         "2|Per|Lind|M|Kim Lind|kim lind||1870\n1|Kim|Lind|F||||1840\n",
         {"1: W1 C2"},
         {".... Links made by name: 2 of 2 father, mother and spouse names found their person\n",
          ".... Father and mother are one person, one link left out: 1 (record 1)\n"},
         kLayout,
         {"  record 1: number 2, 1 as father and mother, father link left out\n"}},
        {"a father by number and a mother by name that finds him: no sex text, the father",
         "1|Kim|Lind|||||1840\n2|Per|Lind|M|1|Kim Lind||1870\n",
         {"1: H1 C2"},
         {".... Father and mother are one person, one link left out: 1 (record 2)\n"},
         kLayout,
         {"  record 2: number 2, 1 as father and mother, mother link left out\n"}},
        {"names that hold a word saying nobody is known are names still",
         "1|Unknown|Smith|M||||1800\n2|Anna|Onbekend|F||||1805\n3|Per|Smith|M|Unknown Smith|"
         "Anna Onbekend||1830\n",
         {"1: H1 W2 C3"},
         {".... Links made by name: 2 of 2 father, mother and spouse names found their person\n"}},
        {"a whole name \"Surname, Given\": found as written and in the order of the words, a "
         "spouse "
         "field of such names cut at ';' only",
         "1|Miller, John|M|||Smith, Mary; Holm, Anna|1840\n2|Smith, Mary|F|||||1845\n"
         "3|Holm, Anna|F|||||1850\n4|Miller, Karl|M|John Miller|Smith, Mary|||1870\n",
         {"1: H1 W2 C4", "2: H1 W3"},
         {".... Links made by name: 4 of 4 father, mother and spouse names found their person\n"},
         "DEL=|\nREFN=1\nNAME=2,SURNAME-COMMA\nSEX=3\nFATHER=4\nMOTHER=5\nSPOUSE=6\n"
         "EVENT=BIRT,7\nEND\n"},
        {"two spouses by name and their marriage dates, cut at ','",
         "1|Carl|Lind|M|||Eva Berg, Anna Holm||1865, 1880\n2|Eva|Berg|F\n3|Anna|Holm|F\n",
         {"1: H1 W2 [1 MARR] [2 DATE 1865]", "2: H1 W3 [1 MARR] [2 DATE 1880]"},
         {}},
        {"spouses by number cut at ',' with and without a blank, with their dates",
         "1|Carl|Lind|M|||2,3||03/05/1868,14/09/1880\n2|Eva|Berg|F\n3|Anna|Holm|F\n"
         "4|Per|Holm|M|||5, 6||1890, 1899\n5|Ida|Ek|F\n6|Siv|Ek|F\n",
         {"1: H1 W2 [1 MARR] [2 DATE 03/05/1868]", "2: H1 W3 [1 MARR] [2 DATE 14/09/1880]",
          "3: H4 W5 [1 MARR] [2 DATE 1890]", "4: H4 W6 [1 MARR] [2 DATE 1899]"},
         {".... Totals: 6 individual records, 4 family records\n"}},
        {"identifiers with letters before their digits stay numbers, cut at blanks",
         "1|Carl|Lind|M|||P2 P3\n2|Eva|Berg|F\n3|Anna|Holm|F\n",
         {"1: H1 W2", "2: H1 W3"},
         {".... Totals: 3 individual records, 2 family records\n"}},
    };
}

// Each row is a full conversion in a directory of its own, and the one run is then checked from
// several sides: families, links, general GEDCOM rules, console and report.
TEST(NamesLinking, LinkByNameOrReport) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        RunResult run = Convert(dir, c.input, c.layout, {"--report=" + (dir / "r.txt")});
        // ASSERT leaves the whole test, not just this row, because the checks below need a
        // complete output; rows after a failing one are not run.
        ASSERT_EQ(run.status, EXIT_COMPLETE) << run.transcript;
        EXPECT_EQ(FamilySummary(run.ged), c.families);
        EXPECT_EQ(LinkProblems(run.ged), std::vector<std::string>{});
        GedcomCheck check = CheckGedcomInvariants(run.ged);
        // GoogleTest evaluates the streamed message only when the check fails, so front() is not
        // called for a row that passes.
        EXPECT_TRUE(check.ok()) << check.Violations.front();
        ExpectInOrder(run.transcript, c.shown);
        ExpectInOrder(ReadFile(dir / "r.txt"), c.reported);
    }
}

// A father, mother or spouse text that says nobody is known names no one, as "?" does: it is
// no name to look up, even where a line bears it as a name. Each is written in another case,
// accents, dots or blanks than the words are kept in.
TEST(NamesLinking, TextsThatSayNobodyIsKnownNameNoOne) {
    // "N.N.", "n. n." and "NN" must count as the same word, as must "Okänd" and "OKAND". The last
    // two show that case is also folded outside the Latin letters.
    for (const char* text : {"unknown",     "UNKNOWN",  "N.N.",     "n. n.",       "NN",
                             "Unbekannt",   "INCONNU",  "inconnue", "Desconocido", "desconocida",
                             "sconosciuto", "Okänd",    "OKAND",    "UKJENT",      "ukendt",
                             "Tuntematon",  "Nieznany", "ONBEKEND", "неизвестно",  "НЕИЗВЕСТНО"}) {
        SCOPED_TRACE(text);
        const std::string t = text;
        TempDir dir;
        // Person 1 bears the text as a name: a lookup would make them father, mother and spouse.
        RunResult run = Convert(dir,
                                "1|" + t + "||M||||1800\n2|Per|Lind|M|" + t + "|||1850\n" +
                                    "3|Eva|Berg|F||" + t + "|" + t + "|1850\n",
                                kLayout);
        ASSERT_EQ(run.status, EXIT_COMPLETE) << run.transcript;
        // Person 1 has the text as given name and an empty surname, so the whole name equals the
        // text looked for. A family here would mean that it was matched.
        EXPECT_EQ(FamilySummary(run.ged), std::vector<std::string>{});
        // Father and mother texts share one count: Per's father and Eva's mother make 2. Eva's
        // spouse text has a message of its own.
        ExpectInOrder(run.transcript,
                      {".... Father or mother text is no usable number, link left out: 2 "
                       "(records 2, 3)\n",
                       ".... Spouse text is no usable number, link left out: 1 (record 3)\n"});
        // The summary must be absent, not show 0, since none of these texts counts as a name. The
        // search for "spouse name" below also catches the messages about names that no line gives
        // or that several people share.
        EXPECT_EQ(run.transcript.find("Links made by name"), std::string::npos) << run.transcript;
        EXPECT_EQ(run.transcript.find("spouse name"), std::string::npos) << run.transcript;
    }
}

// The names of the people before the first line that names a parent are read again after
// the first pass: the fathers named late in a file of many chunks are found, read as plain
// lines or CSV, on one thread or several.
TEST(NamesLinking, FindsPeopleOfLinesBeforeTheFirstName) {
    // The last child, k = 599, names father 1 + 599 * 5 = 2996, still within the 3000. One more
    // child would name 3001, which is the first child's own number, so raise both constants
    // together.
    constexpr int kFathers = 3000, kChildren = 600;
    std::string input;
    // The fathers share surname and birth year, so LetterName has to give each number a different
    // name; equal ones could not be told apart.
    for (int n = 1; n <= kFathers; ++n) {
        input += std::to_string(n) + "|" + LetterName(n) + "|Lind|M||||1800\n";
    }
    for (int k = 0; k < kChildren; ++k) {
        const int child = kFathers + 1 + k, father = 1 + k * 5;
        input += std::to_string(child) + "|Kid|Lind|F|" + LetterName(father) + " Lind|||1830\n";
    }
    // Families are expected in the order of the children's lines: k = 1 gives "2: H6 C3002".
    std::vector<std::string> expected;
    for (int k = 0; k < kChildren; ++k) {
        expected.push_back(std::to_string(k + 1) + ": H" + std::to_string(1 + k * 5) + " C" +
                           std::to_string(kFathers + 1 + k));
    }
    // One expected list serves the three runs, so neither the threads nor the way of reading may
    // change the order or numbering of families.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--threads=1"}, {"--threads=3"}, {"--threads=3", "--csv"}}) {
        SCOPED_TRACE(args.back());
        TempDir dir;
        RunResult run = Convert(dir, input, kLayout, args);
        ASSERT_EQ(run.status, EXIT_COMPLETE) << run.transcript;
        EXPECT_NE(run.transcript.find(".... Links made by name: 600 of 600 father, mother and "
                                      "spouse names found their person\n"),
                  std::string::npos)
            << run.transcript;
        EXPECT_EQ(FamilySummary(run.ged), expected);
    }
}

// Folding lowers case, drops the comma and extra blanks and turns accented letters into plain
// ones, with "ß" becoming "ss" and "Æ" becoming "ae". Cyrillic stays Cyrillic. The order of the
// words is kept, so "Miller, John" does not fold to the same text as "John Miller".
TEST(NamesLinking, FoldsNamesAsPeopleWriteThem) {
    struct Fold {
        const char* text;
        const char* folded;
    };
    for (const Fold& f : std::vector<Fold>{{"  John   MILLER ", "john miller"},
                                           {"Miller, John", "miller john"},
                                           {"Åsa Ærø Øster", "asa aero oster"},
                                           {"Kovács János", "kovacs janos"},
                                           {"Straße", "strasse"},
                                           {"Łukasz Żółć", "lukasz zolc"},
                                           {"ИВАН Петров", "иван петров"}}) {
        std::string out;
        FoldName(f.text, &out);
        EXPECT_EQ(out, f.folded) << f.text;
    }
    // A four-digit year is found at either end of a date. The year 850 has only three digits and
    // gives 0, the result for no usable year.
    EXPECT_EQ(YearOf("12.03.1850"), 1850);
    EXPECT_EQ(YearOf("1850-03-12"), 1850);
    EXPECT_EQ(YearOf("abt 12 MAR 850"), 0);
}

}  // namespace
