/*
 * Checks the data-quality report of a conversion in its three forms: the summary on the console,
 * the full text and the CSV file. Some tests send a few input lines through a whole run and look
 * at the exit status, the transcript and the files left behind. Others build a QualityReport
 * directly from findings, their texts and totals, which allows combinations that are awkward to
 * reach from input. Wording, order and counts are compared literally, so a changed message has to
 * be changed here too. Tests that need files make their own TempDir and so do not depend on each
 * other.
 */
#include "run/report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>

#include "common/utility.h"
#include "run/rowkin.h"
#include "test_util.h"

namespace {

// Fields: 1 number, 2 name, 3 sex, 4 father, 5 mother, 6 birth date.
const char kDescriptor[] = "DEL=,\nREFN=1\nNAME=2\nSEX=3\nFATHER=4\nMOTHER=5\nEVENT=BIRT,6\nEND\n";

// A format for StringPrintf: the one %d takes the number of input lines read, skipped ones
// included, not the number of individuals written.
const char kClosing[] = "\nTotal Records Processed: %d\n\nASCII to GEDCOM conversion Complete\n";

// The size check has to come first: with a text shorter than the tail the unsigned subtraction
// would wrap round and compare would throw std::out_of_range.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Long for its table of cases, one row per case.
TEST(QualityReport, EachKindIsCountedWithItsFirstRecords) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> args;
        std::string report;  // the console lines before the closing report
    };
    // Two rows worth tracing: in "parents without lines" persons 2 and 3 have lines and 7, 8 and 9
    // do not, giving 2 + 3 = 5 individuals, and the couple 7 and 8 and the lone father 9 make 2
    // families. In "more records than shown" seven lines fail, five are listed and "2 more" stands
    // for the rest; in this table only that shortened list brings the hint about --report.
    const Case cases[] = {
        {"nothing to report",
         "1,Ann,F\n2,Bo,M,,1\n",
         {},
         ".... Totals: 2 individual records, 1 family record\n"},
        {"header row",
         "Number,Name,Sex\n1,Ann,F\n2,Bo,M,,1\n",
         {},
         ".... No usable reference number, record skipped: 1 (record 1)\n"
         ".... Totals: 2 individual records, 1 family record\n"},
        {"repeated number",
         "1,Ann,F\n2,Bo,M,,1\n1,Cid,M\n",
         {},
         ".... Reference number of an earlier record, record skipped: 1 (record 3: number 1 of "
         "record 1)\n"
         ".... Totals: 2 individual records, 1 family record\n"},
        {"own mother",
         "1,Ann,F,,1\n2,Bo,M,,1\n",
         {},
         ".... Named as its own father or mother, link left out: 1 (record 1)\n"
         ".... Totals: 2 individual records, 1 family record\n"},
        {"female father",
         "1,Ann,F\n2,Bo,M,1\n",
         {},
         ".... Named as a father, sex text says female: 1 (record 1)\n"
         ".... Totals: 2 individual records, 1 family record\n"},
        {"male mother",
         "1,Bo,m\n2,Ann,F,,1\n",
         {},
         ".... Named as a mother, sex text says male: 1 (record 1)\n"
         ".... Totals: 2 individual records, 1 family record\n"},
        // A parent alone is no family, and nothing to report.
        {"lone parent",
         "1,Ann,F\n2,Bo,M\n",
         {},
         ".... Totals: 2 individual records, 0 family records\n"},
        {"impossible dates",
         "1,Ann,F,,,31/02/1850\n2,Bo,M,,1,32/1/1870\n",
         {"--dates=dmy"},
         ".... Not a real date, written as a date phrase: 2 (records 1, 2)\n"
         ".... Totals: 2 individual records, 1 family record\n"},
        {"parents without lines",
         "2,Bo,M,7,8\n3,Cid,M,9\n",
         {},
         ".... No line of its own, minimal record written: 3 (numbers 7, 8, 9)\n"
         ".... Totals: 5 individual records (3 minimal), 2 family records\n"},
        {"more records than shown",
         "a,b\na,b\na,b\na,b\na,b\na,b\na,b\n1,Ann\n",
         {},
         ".... No usable reference number, record skipped: 7 (records 1, 2, 3, 4, 5 and 2 "
         "more)\n"
         ".... Totals: 1 individual record, 0 family records\n"
         ".... --report FILE writes the full list\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each row, so that no output of an earlier row can be taken for this
        // one's.
        TempDir dir;
        RunResult r = Convert(dir, c.input, kDescriptor, c.args);
        EXPECT_EQ(r.status, 0);
        // Every input in the table ends with a line break, so counting them gives the number of
        // records; the last row has 8 although only one individual comes out of it.
        int lines = static_cast<int>(std::count(c.input.begin(), c.input.end(), '\n'));
        // The line break in front makes the first expected line start a console line of its own.
        // Only the end is compared, because the text of the two passes comes before it.
        std::string tail = "\n" + c.report + StringPrintf(kClosing, lines);
        EXPECT_TRUE(EndsWith(r.transcript, tail)) << r.transcript << "\nshould end with\n" << tail;
    }
}

TEST(QualityReport, SummaryNamesARecordOnceAndSortsByRecord) {
    // A finding is its kind, the record, the person's number and, for a date, an index into the
    // list of texts: the second one, with index 1, belongs to "DEAT 0/1/1900". Record 9 is given
    // first and twice to test both sorting and repetition.
    QualityReport report({{FindingKind::IMPOSSIBLE_DATE, 9, 5, 0},
                          {FindingKind::IMPOSSIBLE_DATE, 2, 1, 1},
                          {FindingKind::IMPOSSIBLE_DATE, 9, 5, 2}},
                         {"BIRT 31/02/1850", "DEAT 0/1/1900", "BURI 0/1/1900"}, {2, 0, 0});
    // The count is of findings, 3, while the list is of records, so record 9 is named once.
    EXPECT_EQ(report.Summary(),
              ".... Not a real date, written as a date phrase: 3 (records 2, 9)\n"
              ".... Totals: 2 individual records, 0 family records\n");
    // The full text keeps a line for each finding. Both lines of record 9 stay, in the order in
    // which they were given.
    EXPECT_NE(report.FullText("").find("Not a real date, written as a date phrase: 3\n"
                                       "  record 2: number 1, DEAT 0/1/1900\n"
                                       "  record 9: number 5, BIRT 31/02/1850\n"
                                       "  record 9: number 5, BURI 0/1/1900\n"),
              std::string::npos);
}

// Ann names herself as mother. Only that link goes: she has no FAMC and is no CHIL, yet she
// remains the WIFE in the family of Bo, whose own link to her is sound.
TEST(QualityReport, OwnParentLinkIsLeftOut) {
    TempDir dir;
    RunResult r = Convert(dir, "1,Ann,F,,1\n2,Bo,M,,1\n", kDescriptor);
    EXPECT_EQ(Body(r.ged),
              "0 @I001@ INDI\r\n1 NAME Ann//\r\n1 SEX F\r\n1 FAMS @F001@\r\n"
              "0 @I002@ INDI\r\n1 NAME Bo//\r\n1 SEX M\r\n1 FAMC @F001@\r\n"
              "0 @F001@ FAM\r\n1 WIFE @I001@\r\n1 CHIL @I002@\r\n");
}

// One person as father and mother: the family keeps one of the two links, and both report
// forms name the line, the person and the link left out.
TEST(QualityReport, FatherAndMotherOfOnePersonKeepsOneLink) {
    TempDir dir;
    // Paul is on record 2 with number 3, and Ann, number 1, is given as both parents. The family
    // keeps her as WIFE, so the CSV line has FATHER, the link left out, as its field and 1 as its
    // text.
    RunResult r =
        Convert(dir, "1,Ann,F\n3,Paul,M,1,1\n", kDescriptor, {"--report=" + (dir / "r.csv")});
    EXPECT_EQ(Body(r.ged),
              "0 @I001@ INDI\r\n1 NAME Ann//\r\n1 SEX F\r\n1 FAMS @F001@\r\n"
              "0 @I003@ INDI\r\n1 NAME Paul//\r\n1 SEX M\r\n1 FAMC @F001@\r\n"
              "0 @F001@ FAM\r\n1 WIFE @I001@\r\n1 CHIL @I003@\r\n");
    EXPECT_EQ(ReadFile(dir / "r.csv"),
              "kind,record,number,field,text\r\n"
              "\"Father and mother are one person, one link left out\",2,3,FATHER,1\r\n");
    // The opposite choice, built by hand: the first word of the text is the link left out, here
    // the mother's, and 11 is the person named twice.
    QualityReport report({{FindingKind::FATHER_AND_MOTHER, 2, 3, 0}}, {"MOTHER 11"}, {1, 0, 1});
    EXPECT_NE(report.FullText("").find("Father and mother are one person, one link left out: 1\n"
                                       "  record 2: number 3, 11 as father and mother, mother "
                                       "link left out\n"),
              std::string::npos)
        << report.FullText("");
}

// Records are counted from the header line, so person 1 is on record 2. The individuals are 1, 2,
// 3 and 4 and the minimal 8, five in all; Dag is skipped because record 3 already holds number 2.
// The families are those of Bo and Cid, whose link to himself is dropped while parent 8 stays.
// 1851 is no leap year, so 29/02/1851 is not a real date.
TEST(QualityReport, ReportFileListsEveryFinding) {
    TempDir dir;
    std::string reportName = dir / "report.txt";
    RunResult r = Convert(dir,
                          "Number,Name,Sex\n"
                          "1,Ann,F\n"
                          "2,Bo,M,1,\n"
                          "3,Cid,M,3,8,29/02/1851\n"
                          "2,Dag,F\n"
                          "4,Eva,F\n",
                          kDescriptor, {"--dates=dmy", "--report", reportName});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(EndsWith(r.transcript, "\n.... The full report is in " + reportName + "\n" +
                                           StringPrintf(kClosing, 6)))
        << r.transcript;
    // The whole file is compared, which also fixes the order of the kinds: it does not follow the
    // record numbers, as record 5 comes before record 4.
    EXPECT_EQ(ReadFile(reportName),
              std::string("Kinloom data-quality report, ") + Version + "\nInput: " + dir.path() +
                  "/people.txt\nDescriptor: " + dir.path() + "/people.DSC\nOutput: " + dir.path() +
                  "/people.GED\n"
                  "\n"
                  "No usable reference number, record skipped: 1\n"
                  "  record 1\n"
                  "Reference number of an earlier record, record skipped: 1\n"
                  "  record 5: number 2, held by record 3\n"
                  "Named as its own father or mother, link left out: 1\n"
                  "  record 4: number 3 as its own father\n"
                  "Named as a father, sex text says female: 1\n"
                  "  record 2: number 1\n"
                  "Not a real date, written as a date phrase: 1\n"
                  "  record 4: number 3, BIRT 29/02/1851\n"
                  "No line of its own, minimal record written: 1\n"
                  "  number 8: parent of the person on record 4\n"
                  "\n"
                  "Totals: 5 individual records (1 minimal), 2 family records\n");
}

// The report's temporary file is made before the conversion begins: a report that cannot be
// created fails the run before any output is written (finding 10 of issue 14).
TEST(QualityReport, AReportThatCannotBeCreatedFailsTheRunBeforeItBegins) {
    TempDir dir;
    std::string reportName = dir / "no such dir/report.txt";
    RunResult r = Convert(dir, "1,Ann,F\n", kDescriptor, {"--report", reportName});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.transcript.find("\n*** Error opening Report file " + reportName +
                                "\n    (No such file or directory)\n"),
              std::string::npos)
        << r.transcript;
    // The heading of pass one is missing from the transcript, which shows that the run stopped
    // before reading any records.
    EXPECT_EQ(r.transcript.find("Creating family Linkages"), std::string::npos);
    EXPECT_NE(r.transcript.find("conversion failed: no output file was written"),
              std::string::npos);
    EXPECT_EQ(r.ged, "");
    // Only the two inputs remain: neither a GEDCOM file nor a temporary file is left behind.
    EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"people.DSC", "people.txt"}));
}

// A report that can be created but not written (a full device) fails the run after the
// GEDCOM file is in place, as the README says.
TEST(QualityReport, AReportThatCannotBeWrittenFailsTheRunAfterTheOutput) {
    TempDir dir;
    std::string reportName = dir / "full";
    // On Linux, character device 1,7 is the one behind /dev/full: it can be opened, but writes to
    // it fail with "No space left on device". Making a node needs privileges that a test run may
    // lack, hence the skip.
    if (mknod(reportName.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
        GTEST_SKIP() << "no device node can be made here";
    }
    RunResult r = Convert(dir, "1,Ann,F\n", kDescriptor, {"--report", reportName});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.transcript.find("\n*** Error writing Report file " + reportName +
                                "\n    (No space left on device)\n"),
              std::string::npos)
        << r.transcript;
    EXPECT_NE(r.ged.find("0 TRLR\r\n"), std::string::npos);  // the GEDCOM file is complete
    struct stat st;
    ASSERT_EQ(stat(reportName.c_str(), &st), 0);
    // Renaming a temporary file over the name would have turned the device into a regular file.
    EXPECT_TRUE(S_ISCHR(st.st_mode));  // the device is still a device
    EXPECT_EQ(ListDir(dir.path()),
              (std::vector<std::string>{"full", "people.DSC", "people.GED", "people.txt"}));
}

TEST(QualityReport, AbortedRunReportsWhatWasRead) {
    TempDir dir;
    std::string reportName = dir / "report.txt";
    // The run is started by hand here, since the key press has to be queued on the console
    // beforehand.
    std::vector<std::string> args = {dir.Write("people.txt", "x,y\n2,Bo,M,1\n1,Ann,F\n"),
                                     dir.Write("people.DSC", kDescriptor), "--report", reportName};
    FakeConsole console;
    console.AddKey(2, KEY_ESC);  // after the second line of pass one
    EXPECT_EQ(RunConversion(args, &console, kTestDate), 2);
    // ESC comes after two of the three lines, so the closing count is 2 and Ann's line is never
    // read. Person 2 was met in pass one, but pass two, which would write the full record, does
    // not run; both individuals are therefore minimal.
    EXPECT_TRUE(EndsWith(console.Transcript(),
                         "\n*** USER ABORT REQUESTED\n"
                         ".... No usable reference number, record skipped: 1 (record 1)\n"
                         ".... No line of its own, minimal record written: 2 (numbers 1, 2)\n"
                         ".... Totals: 2 individual records (2 minimal), 1 family record\n"
                         ".... The full report is in " +
                             reportName + "\n" + StringPrintf(kClosing, 2)))
        << console.Transcript();
    std::string text = ReadFile(reportName);
    EXPECT_NE(text.find("The conversion was aborted: the report covers what was read.\n"),
              std::string::npos);
    // The two minimal records have different reasons: number 1 is known only as Bo's father, while
    // number 2 has a line of its own that was not reached again.
    EXPECT_NE(text.find("  number 1: parent of the person on record 2\n"
                        "  number 2: its line, record 2, was not reached\n"),
              std::string::npos)
        << text;
}

}  // namespace

// A report named *.csv is CSV (RFC 4180): values with a comma, a quote or a line break quoted,
// and values a spreadsheet would take for a formula begun with a '.
TEST(QualityReport, CsvFileForASpreadsheet) {
    // The last number of a finding depends on its kind. It is an index into the texts for dates,
    // references and parents that are no number, but for OWN_PARENT the 2 gives MOTHER, although
    // text 2 begins with FATHER. NO_FIELDS uses neither it nor the person's number, and those
    // columns stay empty.
    QualityReport report(
        {{FindingKind::IMPOSSIBLE_DATE, 9, 5, 0},
         {FindingKind::REFERENCE_WITH_TEXT, 2, 1, 1},
         {FindingKind::PARENT_NOT_NUMBER, 3, -4, 2},
         {FindingKind::NO_FIELDS, 7, 0, 0},
         {FindingKind::OWN_PARENT, 4, 3, 2},
         {FindingKind::IMPOSSIBLE_DATE, 10, 6, 3},
         {FindingKind::IMPOSSIBLE_DATE, 11, 7, 4}},
        {"BIRT =31/02/1850", "REFN 1,5", "FATHER \"@x\"", "DEAT \t=1+1", "BURI \r=2+2"},
        ReportTotals{});
    // Rows are grouped by kind and then sorted by record. The first word of a text becomes the
    // field and the rest the text. -4 gets a ' for its minus sign; a tab needs the ' but no
    // quotes, a carriage return needs both, and "@x" begins with a quote, so it gets no ' but has
    // its quotes doubled.
    EXPECT_EQ(report.CsvText(),
              "kind,record,number,field,text\r\n"
              "\"No Fields found (no delimiter on the line), record skipped\",7,,,\r\n"
              "\"Reference number followed by other text, read as the number before it\",2,1,"
              "REFN,\"1,5\"\r\n"
              "\"Father or mother text is no usable number, link left out\",3,'-4,FATHER,"
              "\"\"\"@x\"\"\"\r\n"
              "\"Named as its own father or mother, link left out\",4,3,MOTHER,\r\n"
              "\"Not a real date, written as a date phrase\",9,5,BIRT,'=31/02/1850\r\n"
              "\"Not a real date, written as a date phrase\",10,6,DEAT,'\t=1+1\r\n"
              "\"Not a real date, written as a date phrase\",11,7,BURI,\"'\r=2+2\"\r\n");
}

// The extension is matched without regard to case, and a name with another extension gets the
// plain text form.
TEST(QualityReport, ReportFileByItsExtension) {
    for (const char* name : {"people.csv", "people.CSV", "people.report"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        // The second line repeats number 1, so there is a finding to look for in either form.
        RunResult run =
            Convert(dir, "1,Ann,F,,,1850\n1,Bo,M\n", kDescriptor, {"--report=" + (dir / name)});
        ASSERT_EQ(run.status, 0) << run.transcript;
        std::string text = ReadFile(dir / name);
        bool csv = std::string(name).find(".report") == std::string::npos;
        // Searching backwards from position 0 can match only at the very start, so this tests
        // whether the file begins with the CSV heading.
        EXPECT_EQ(text.rfind("kind,record,number,field,text\r\n", 0) == 0, csv) << text;
        EXPECT_EQ(
            text.find("Reference number of an earlier record, record skipped") != std::string::npos,
            true);
    }
}
