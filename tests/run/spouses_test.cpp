// The SPOUSE column: couples with and without children, later marriages, both lines naming each
// other, spouses without a line or that cannot be one, and the family events of a couple.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ged_util.h"
#include "gedcom_invariants.h"
#include "run/rowkin.h"
#include "test_util.h"

namespace {

// Fields: number, surname, given name, sex, father, mother, spouses, marriage date and place.
constexpr const char* kLayout =
    "DEL=,\nREFN=1\nNAME=2,3,LFM\nSEX=4\nFATHER=5\nMOTHER=6\nSPOUSE=7\nEVENT=MARR,8,9\nEND\n";

struct Case {
    const char* what;
    std::string input;
    std::vector<std::string> families;   // FamilySummary of the output
    std::vector<std::string> shown;      // on the console, in order
    std::vector<std::string> fams = {};  // FAMS lines of person 1, in order (checked when given)
    std::vector<std::string> args = {};
};

std::vector<Case> Cases() {
    const std::string kMarr = " [1 MARR]";
    return {
        {"a couple without children, the wife's line first: her placeholder takes him",
         "2,Berg,Anna,F,,,1\n1,Lind,Carl,M,,,\n",
         {"1: H1 W2"},
         {".... Totals: 2 individual records, 1 family record\n"},
         {"1 FAMS @F001@"}},
        {"both lines name each other and give the same marriage: one family, one MARR",
         "3,Lind,Ann,F,1,2,\n1,Lind,Carl,M,,,2,1850\n2,Berg,Anna,F,,,1,1850,Holm\n",
         {"1: H1 W2 C3" + kMarr + " [2 DATE 1850] [2 PLAC Holm]"},
         {".... Totals: 3 individual records, 1 family record\n"}},
        // The couple with a child has a family from the pass; the childless one comes after it,
        // but FAMS keeps the order of the marriages.
        {"second marriages in order, a date and a place per spouse",
         "1,Lind,Carl,M,,,2;3,12.6.1845;1.5.1860,Holm;Dale\n2,Berg,Anna,F\n3,Ek,Eva,F\n"
         "4,Lind,Olof,M,1,3\n",
         {"1: H1 W3 C4" + kMarr + " [2 DATE 1 MAY 1860] [2 PLAC Dale]",
          "2: H1 W2" + kMarr + " [2 DATE 12 JUN 1845] [2 PLAC Holm]"},
         {},
         {"1 FAMS @F002@", "1 FAMS @F001@"},
         {"--dates=dmy"}},
        // Two spouses and a date of two words: the blank is the date's own, not a separator.
        {"spouses split at blanks: their dates are not, and a date of two words is the first's",
         "1,Lind,Carl,M,,,2 3,JUN 1845\n2,Berg,Anna,F\n3,Ek,Eva,F\n",
         {"1: H1 W2" + kMarr + " [2 DATE JUN 1845]", "2: H1 W3"},
         {}},
        {"spouses split at blanks, their dates at ';'",
         "1,Lind,Carl,M,,,2 3,12 JUN 1845; 1 MAY 1860\n2,Berg,Anna,F\n3,Ek,Eva,F\n",
         {"1: H1 W2" + kMarr + " [2 DATE 12 JUN 1845]",
          "2: H1 W3" + kMarr + " [2 DATE 1 MAY 1860]"},
         {}},
        {"a spouse without a line gets a minimal record, and is reported",
         "1,Lind,Carl,M,,,9,1850\n",
         {"1: H1 W9" + kMarr + " [2 DATE 1850]"},
         {".... No line of its own, minimal record written: 1 (number 9)\n",
          ".... Spouse without a line of its own: 1 (record 1)\n"}},
        // The couple of 1 and 9 has its family from their child before any spouse is linked;
        // 9 is still reported, and the childless marriage after it is made as usual.
        {"a parent without a line named as a spouse, then a second, childless marriage",
         "3,Lind,Ann,F,1,9,\n1,Lind,Carl,M,,,9 4\n4,Ek,Eva,F\n",
         {"1: H1 W9 C3", "2: H1 W4"},
         {".... No line of its own, minimal record written: 1 (number 9)\n",
          ".... Spouse without a line of its own: 1 (record 2)\n"},
         {"1 FAMS @F001@", "1 FAMS @F002@"}},
        {"two different dates for one marriage: both written, and reported",
         "1,Lind,Carl,M,,,2,1850\n2,Berg,Anna,F,,,1,1851,Holm\n",
         {"1: H1 W2" + kMarr + " [2 DATE 1850]" + kMarr + " [2 DATE 1851] [2 PLAC Holm]"},
         {".... Family event that differs from the spouse's line, both written: 1 (record 2)\n"}},
        {"a couple of one sex, named both ways round: one family, in the order of the first line",
         "2,Berg,Jon,M,,,1\n1,Lind,Carl,M,,,2\n",
         {"1: H2 W1"},
         {".... Named as a mother, sex text says male: 1 (record 2)\n",
          ".... Spouses of one sex or of unknown sex, written in the order of the line: 1 "
          "(record 1)\n"}},
        // Eva's line made her family; the couple that no line made one for comes after it.
        {"unknown sexes: the line's order; a known sex on the spouse's line decides",
         "1,Lind,Kim,,,,2\n2,Berg,Alex,,,,\n3,Ek,Sam,,,,4\n4,Ek,Eva,F\n",
         {"1: H3 W4", "2: H1 W2"},
         {".... Spouses of one sex or of unknown sex, written in the order of the line: 1 "
          "(record 1)\n"}},
        {"a spouse that is the person, a parent or a child is left out with its marriage",
         "1,Lind,Carl,M,,,3,1870\n2,Berg,Anna,F\n3,Lind,Ann,F,1,2,1;3\n",
         {"1: H1 W2 C3"},
         {".... Spouse is the person, a parent or a child, link left out: 3 (records 1, 3)\n"}},
        {"a marriage date without a spouse, and spouse texts that are no number",
         "1,Lind,Carl,M,,,,1850\n2,Berg,Anna,F,,,?;3\n3,Lind,Per,M\n4,Berg,Eva,F,,,x\n",
         {"1: H3 W2"},
         {".... Spouse text is no usable number, link left out: 1 (record 2)\n",
          ".... Family event without a usable spouse number, left out: 1 (record 1)\n",
          ".... Father, mother or spouse name that no line gives, link left out: 1 (record 4)\n"}},
    };
}

TEST(Spouses, MakeCouplesAndTheirFamilyEvents) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        RunResult run = Convert(dir, c.input, kLayout, c.args);
        ASSERT_EQ(run.status, EXIT_COMPLETE) << run.transcript;
        EXPECT_EQ(FamilySummary(run.ged), c.families);
        EXPECT_EQ(LinkProblems(run.ged), std::vector<std::string>{});
        GedcomCheck check = CheckGedcomInvariants(run.ged);
        EXPECT_TRUE(check.ok()) << check.Violations.front();
        ExpectInOrder(run.transcript, c.shown);
        if (!c.fams.empty()) {
            std::vector<std::string> fams;
            for (const std::string& line : GedLines(Record(run.ged, "@I001@"))) {
                if (line.rfind("1 FAMS ", 0) == 0) fams.push_back(line);
            }
            EXPECT_EQ(fams, c.fams);
        }
    }
}

// The report file names the records and the numbers of each new finding.
TEST(Spouses, TheReportNamesRecordsAndNumbers) {
    TempDir dir;
    RunResult run = Convert(dir,
                            "1,Lind,Carl,M,,,2;9,1850;1860\n2,Berg,Anna,F,,,1,1851\n"
                            "3,Lind,Ann,F,1,2,1\n",
                            kLayout, {"--report=" + (dir / "report.txt")});
    ASSERT_EQ(run.status, EXIT_COMPLETE) << run.transcript;
    std::string report = ReadFile(dir / "report.txt");
    for (const char* line : {
             "Spouse is the person, a parent or a child, link left out: 1\n"
             "  record 3: number 3, spouse 1\n",
             "Spouse without a line of its own: 1\n  record 1: number 1, spouse 9\n",
             "Family event that differs from the spouse's line, both written: 1\n"
             "  record 2: number 2, MARR 1851 (record 1: 1850)\n",
         }) {
        EXPECT_NE(report.find(line), std::string::npos) << line << "\nin:\n" << report;
    }
    EXPECT_EQ(FamilySummary(run.ged),
              (std::vector<std::string>{"1: H1 W2 C3 [1 MARR] [2 DATE 1850] [1 MARR] [2 DATE 1851]",
                                        "2: H1 W9 [1 MARR] [2 DATE 1860]"}));
}

// Enough couples and marriages that linking them and placing their events is split over
// threads: every kind of spouse finding, spread over the whole file, comes out the same, and in
// the same order, as on one thread.
TEST(Spouses, SeveralThreadsLinkAsOneDoes) {
    std::mt19937 random(20261226);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const int people = 40000;
    std::string input;
    for (int i = 1; i <= people; ++i) {
        const char* sexes[] = {"M", "F", "M", "F", ""};
        input += std::to_string(i) + ",Lind,P" + std::to_string(i) + "," + sexes[below(5)] + ",";
        const int father = i > 50 && below(3) > 0 ? i - 1 - below(50) : 0;
        const int mother = i > 50 && below(3) > 0 ? i - 1 - below(50) : 0;
        input += (father != 0 ? std::to_string(father) : "") + "," +
                 (mother != 0 ? std::to_string(mother) : "") + ",";
        std::string spouses, dates, places;
        for (int k = 0, n = below(3); k < n; ++k) {
            int spouse = i + below(41) - 20;  // near by, and at times the person itself
            if (below(20) == 0) spouse = people + 1 + below(people);  // no line of its own
            if (below(20) == 0 && father != 0) spouse = father;
            if (spouse < 1) spouse = i + 1;
            spouses += (k > 0 ? ";" : "") + std::to_string(spouse);
            dates += (k > 0 ? ";" : "") + std::to_string(1850 + below(3));
            places += (k > 0 ? ";" : "") + std::string(below(2) == 0 ? "Holm" : "");
        }
        input += spouses + "," + dates + "," + places + "\n";
    }
    std::vector<RunResult> runs;
    std::vector<std::string> reports;
    // The console and the report name the files, which are in another folder each time.
    auto withoutFolder = [](std::string text, const std::string& folder) {
        for (std::size_t at; (at = text.find(folder)) != std::string::npos;)
            text.erase(at, folder.size());
        return text;
    };
    for (const char* threads : {"--threads=1", "--threads=4"}) {
        TempDir dir;
        runs.push_back(Convert(dir, input, kLayout, {threads, "--report=" + (dir / "report.txt")}));
        ASSERT_EQ(runs.back().status, EXIT_COMPLETE) << runs.back().transcript;
        runs.back().transcript = withoutFolder(runs.back().transcript, dir.path());
        reports.push_back(withoutFolder(ReadFile(dir / "report.txt"), dir.path()));
    }
    for (const char* kind : {"Spouse is the person, a parent or a child", "Spouse without a line",
                             "Spouses of one sex or of unknown sex",
                             "Family event that differs from the spouse's line"}) {
        EXPECT_NE(reports[0].find(kind), std::string::npos) << kind;
    }
    EXPECT_TRUE(runs[0].ged == runs[1].ged);
    EXPECT_EQ(runs[0].transcript, runs[1].transcript);
    EXPECT_TRUE(reports[0] == reports[1]);
}

// A marriage needs a spouse column: without one the run is refused before anything is written.
TEST(Spouses, AFamilyEventWithoutASpouseFieldRefusesTheRun) {
    TempDir dir;
    std::string earlier = dir.Write("people.GED", "earlier");
    RunResult run = Convert(dir, "1,Lind,Carl,M,,,,1850\n",
                            "DEL=,\nREFN=1\nNAME=2,3,LFM\nSEX=4\nEVENT=MARR,8,9\nEND\n");
    EXPECT_EQ(run.status, EXIT_FAILED);
    EXPECT_NE(run.transcript.find("line 5: EVENT MARR is an event of a family, and the descriptor "
                                  "has no SPOUSE field"),
              std::string::npos)
        << run.transcript;
    EXPECT_EQ(ReadFile(dir / "people.GED"), "earlier");
}

}  // namespace
