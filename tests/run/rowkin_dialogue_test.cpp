// The conversion run as the user sees it on the console: file names, the record counter, the
// pause and the abort, the messages for lines that are not handed on, and the closing report.
#include <gtest/gtest.h>
#include <algorithm>

#include <sys/stat.h>

#include <regex>
#include <string>
#include <vector>

#include "common/utility.h"
#include "fake_console.h"
#include "run/rowkin.h"
#include "test_util.h"

namespace {

constexpr const char* kNameLayout = "DEL=,\nREFN=1\nNAME=2\nEND\n";
// Person k with parents 100 + k and 200 + k: every line makes a family of its own.
constexpr const char* kFamilyLayout = "DEL=,\nREFN=1\nNAME=2\nFATHER=3\nMOTHER=4\nEND\n";

// `count` lines "k,Name k" (with the parents of kFamilyLayout when `parents`); the lines in
// `replaced` get the text given there instead.
std::string Lines(int count, bool parents = false,
                  const std::vector<std::pair<int, std::string>>& replaced = {}) {
    std::string text;
    for (int k = 1; k <= count; ++k) {
        std::string line = StringPrintf("%d,Name %d", k, k);
        if (parents) line += StringPrintf(",%d,%d", 100 + k, 200 + k);
        for (const auto& [number, other] : replaced) {
            if (number == k) line = other;
        }
        text += line + "\n";
    }
    return text;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The identifiers of the individual records in a GEDCOM text, in order.
std::vector<std::string> IndividualIds(const std::string& ged) {
    std::vector<std::string> ids;
    std::regex record("\r\n0 (@I[0-9]+@) INDI\r\n");
    for (std::sregex_iterator it(ged.begin(), ged.end(), record), end; it != end; ++it) {
        ids.push_back((*it)[1]);
    }
    return ids;
}

const std::string kFailedEnd =
    "\nTotal Records Processed: 0\n\n*** ASCII to GEDCOM conversion failed: no output file was "
    "written\n";

class DriverTest : public ::testing::Test {
protected:
    int Run(const std::vector<std::string>& args) { return RunConversion(args, &con, kTestDate); }
    // The screen from the heading of pass one to the report that follows the passes.
    std::string Passes() const {
        std::string screen = con.ScreenText();
        std::size_t start = screen.find("Creating family Linkages");
        std::size_t report = screen.find("\n.... ", start);
        std::size_t end = std::min(report == std::string::npos ? report : report + 1,
                                   screen.find("\nTotal Records Processed", start));
        if (start == std::string::npos || end == std::string::npos) return screen;
        return screen.substr(start, end - start);
    }

    TempDir dir;
    FakeConsole con;
};

}  // namespace

TEST_F(DriverTest, AsksForTheNamesThatAreMissing) {
    const std::string in = dir.Write("people.txt", Lines(3));
    const std::string dsc = dir.Write("people.DSC", kNameLayout);
    dir.Write("LAYOUT.DSC", kNameLayout);
    dir.Write("LAYOUT.TXT", kNameLayout);
    dir.Write("FAMILY", Lines(3));
    dir.Write("FAMILY.DSC", kNameLayout);
    dir.Write("FAMILY.OLD.TXT", Lines(3));
    ASSERT_EQ(mkdir((dir / "v1.2").c_str(), 0700), 0);
    dir.Write("v1.2/family", Lines(3));
    dir.Write("v1.2/family.DSC", kNameLayout);
    const std::string kInputPrompt = "          Enter ASCII (input) file name: ";
    const std::string kDescriptorPrompt = "Enter ASCII Record Descriptor file name: ";
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> typed;
        std::string defaulted;  // the descriptor name the message gives, or none
    } cases[] = {
        {{}, {in, dsc}, ""},
        {{in}, {dsc}, ""},
        {{in}, {""}, dsc},
        {{in}, {dir / "LAYOUT"}, dir / "LAYOUT.DSC"},
        {{in}, {dir / "LAYOUT.TXT"}, ""},
        {{in, dir / "LAYOUT"}, {}, dir / "LAYOUT.DSC"},
        {{in, ""}, {}, dsc},
        {{dir / "FAMILY"}, {""}, dir / "FAMILY.DSC"},
        {{dir / "FAMILY.OLD.TXT"}, {""}, dir / "FAMILY.DSC"},
        {{dir / "v1.2/family"}, {""}, dir / "v1.2/family.DSC"},
        {{in, dsc, "further", "arguments"}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args) + " typed " + testing::PrintToString(c.typed));
        FakeConsole console;
        for (const std::string& line : c.typed) console.AddLine(line);
        EXPECT_EQ(RunConversion(c.args, &console, kTestDate), EXIT_COMPLETE);
        const std::string& text = console.Transcript();
        if (c.args.empty()) {
            EXPECT_NE(text.find("\n" + kInputPrompt + c.typed[0] + "\n"), std::string::npos);
        } else {
            EXPECT_EQ(text.find(kInputPrompt), std::string::npos);
        }
        if (c.args.size() < 2) {
            EXPECT_NE(text.find(kDescriptorPrompt + c.typed.back() + "\n"), std::string::npos);
        } else {
            EXPECT_EQ(text.find(kDescriptorPrompt), std::string::npos);
        }
        const std::string message = ".... Description filename defaulted to " + c.defaulted + "\n";
        EXPECT_EQ(Count(text, ".... Description filename defaulted"),
                  c.defaulted.empty() ? 0u : 1u);
        if (!c.defaulted.empty()) {
            EXPECT_NE(text.find(message), std::string::npos);
        }
        EXPECT_NE(text.find("\nTotal Records Processed: 3\n"), std::string::npos);
    }
}

TEST_F(DriverTest, APromptThatMeetsTheEndOfInputEndsTheRun) {
    const std::string in = dir.Write("people.txt", Lines(3));
    dir.Write("people.DSC", kNameLayout);
    const std::vector<std::string> before = ListDir(dir.path());
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{}, "\n*** No input file name: the console input has ended\n"},
        {{in}, "\n*** No descriptor file name: the console input has ended\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        FakeConsole console;  // nothing typed
        EXPECT_EQ(RunConversion(c.args, &console, kTestDate), EXIT_FAILED);
        EXPECT_NE(console.Transcript().find(c.message + "\n" + kFailedEnd), std::string::npos);
        EXPECT_EQ(console.Transcript().find("Creating family Linkages"), std::string::npos);
        EXPECT_EQ(ListDir(dir.path()), before);
    }
}

TEST_F(DriverTest, CounterIsRewrittenInPlaceInBothPasses) {
    const std::string in = dir.Write("people.txt", Lines(25));
    const std::string dsc = dir.Write("people.DSC", kNameLayout);
    EXPECT_EQ(Run({in, dsc}), EXIT_COMPLETE);
    EXPECT_TRUE(std::regex_match(Version, std::regex(R"(V\d\.\d\d \(\d\d-[A-Z][a-z]{2}-\d{4}\))")))
        << Version;
    const std::string& text = con.Transcript();
    // Each pass prints its counter line once and rewrites the number at 10 and 20, and at
    // its end to its last record ...
    EXPECT_EQ(text, StringPrintf("\n\nKinloom -- %s\n\n", Version) +
                        "...Max Index = 1\nCreating family Linkages\n\n"
                        "++++ Record: 00001000100002000025\n\nCreating GEDCOM file\n\n"
                        "++++ Record: 00001000100002000025\n"
                        ".... Totals: 25 individual records, 0 family records\n"
                        "\nTotal Records Processed: 25\n\n"
                        "ASCII to GEDCOM conversion Complete\n");
    // ... over the old one.
    EXPECT_EQ(Passes(),
              "Creating family Linkages\n\n++++ Record: 00025\n\nCreating GEDCOM file\n\n"
              "++++ Record: 00025\n");
    EXPECT_EQ(con.PassesBegun, 2);
    EXPECT_EQ(con.PassesEnded, 2);
}

TEST_F(DriverTest, AnEmptyLineDoesNotFreezeTheCounter) {
    const std::string in = dir.Write("people.txt", Lines(25, false, {{10, ""}}));
    const std::string dsc = dir.Write("people.DSC", kNameLayout);
    EXPECT_EQ(Run({in, dsc}), EXIT_COMPLETE);
    // Pass one names the line and starts a new counter line at 11, which still reaches 20
    // (and 25 at the end); pass two passes the line over without a word.
    EXPECT_EQ(Passes(),
              "Creating family Linkages\n\n++++ Record: 00001\n\n"
              "*** Unexpected End of Line encountered on record 10\n++++ Record: 00025\n\n"
              "Creating GEDCOM file\n\n++++ Record: 00025\n");
    EXPECT_NE(con.Transcript().find("record 10\n++++ Record: 00011"), std::string::npos);
    EXPECT_EQ(Count(con.Transcript(), "Unexpected End of Line"), 1u);
    EXPECT_NE(con.Transcript().find("\nTotal Records Processed: 25\n"), std::string::npos);
}

TEST_F(DriverTest, AnyOtherKeyPausesUntilTheNextKey) {
    const std::string in = dir.Write("people.txt", Lines(25));
    const std::string dsc = dir.Write("people.DSC", kNameLayout);
    struct Case {
        int key;
        int resume;
    } cases[] = {
        {'x', 'y'},
        {' ', KEY_ESC},                // ESC while paused resumes like any key
        {KEY_SEQUENCE, KEY_SEQUENCE},  // an arrow key is no ESC
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " then " << c.resume);
        FakeConsole console;
        console.AddKey(5, c.key);  // after record 5 of pass one
        console.AddPauseKey(c.resume);
        EXPECT_EQ(RunConversion({in, dsc}, &console, kTestDate), EXIT_COMPLETE);
        std::string screen = console.ScreenText();
        EXPECT_NE(screen.find("++++ Record: 00001\n"
                              "++++ program paused: press any key to continue\n"
                              "++++ Record: 00025\n\nCreating GEDCOM file"),
                  std::string::npos)
            << screen;
        EXPECT_NE(console.Transcript().find("continue\n++++ Record: 00006"), std::string::npos);
        EXPECT_NE(screen.find("\nTotal Records Processed: 25\n"), std::string::npos);
    }
}

TEST_F(DriverTest, AbortKeepsWhatWasBuiltAndEndsWithStatusTwo) {
    const std::string in = dir.Write("people.txt", Lines(25, true));
    const std::string dsc = dir.Write("people.DSC", kFamilyLayout);
    struct Case {
        const char* what;
        int poll;  // 1 to 25 after the lines of pass one, 26 after its end, 27 to 52 in pass two
        int key;
        int pauseKey;  // read after a key that pauses, or 0
        bool passTwo;
        int total;
        int families;
        int records;  // individual records with a name, that is of lines read in pass two
    } cases[] = {
        {"ESC in pass one", 12, KEY_ESC, 0, false, 12, 12, 0},
        {"interrupt in pass one", 12, KEY_INTERRUPT, 0, false, 12, 12, 0},
        {"interrupt while paused", 3, 'p', KEY_INTERRUPT, false, 3, 3, 0},
        {"ESC after the end of pass one", 26, KEY_ESC, 0, false, 25, 25, 0},
        {"ESC in pass two", 31, KEY_ESC, 0, true, 5, 25, 5},
        {"ESC after the end of pass two", 52, KEY_ESC, 0, true, 25, 25, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeConsole console;
        console.AddKey(c.poll, c.key);
        if (c.pauseKey != 0) console.AddPauseKey(c.pauseKey);
        EXPECT_EQ(RunConversion({in, dsc}, &console, kTestDate), EXIT_ABORTED);
        const std::string& text = console.Transcript();
        EXPECT_EQ(text.find("Creating GEDCOM file") != std::string::npos, c.passTwo);
        EXPECT_NE(text.find("\n\n*** USER ABORT REQUESTED\n"), std::string::npos);
        EXPECT_NE(text.find(StringPrintf("\nTotal Records Processed: %d\n", c.total)),
                  std::string::npos);
        EXPECT_EQ(console.PassesBegun, console.PassesEnded);
        const std::string ged = ReadFile(dir / "people.GED");
        EXPECT_EQ(ged.rfind(ExpectedHeader(dir / "people.GED"), 0), 0u);
        EXPECT_TRUE(EndsWith(ged, "\r\n0 TRLR\r\n"));
        EXPECT_EQ(Count(ged, " FAM\r\n"), static_cast<std::size_t>(c.families));
        EXPECT_NE(ged.find(StringPrintf("0 @F%03d@ FAM\r\n", c.families)), std::string::npos);
        EXPECT_EQ(Count(ged, "\r\n1 NAME "), static_cast<std::size_t>(c.records));
        if (c.records > 0) {
            EXPECT_NE(
                ged.find(StringPrintf("0 @I%03d@ INDI\r\n1 NAME Name %d", c.records, c.records)),
                std::string::npos);
        }
    }
}

TEST_F(DriverTest, AFileThatCannotBeOpenedWritesNothing) {
    const std::string in = dir.Write("people.txt", Lines(3));
    const std::string dsc = dir.Write("people.DSC", kNameLayout);
    const std::string lone = dir.Write("lone.txt", Lines(3));
    const std::vector<std::string> before = ListDir(dir.path());
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> typed;
        std::string message;
    } cases[] = {
        // The descriptor is not asked for when the input cannot be opened.
        {{dir / "missing.txt"},
         {},
         "\n*** Error opening ASCII Input file " + dir / "missing.txt" +
             "\n    (No such file or directory)\n"},
        {{dir.path(), dsc},
         {},
         "\n*** Error opening ASCII Input file " + dir.path() + "\n    (it is a directory)\n"},
        {{in, dir / "missing.DSC"},
         {},
         "\n*** Error opening ASCII Record Descriptor file " + dir / "missing.DSC" +
             "\n    (No such file or directory)\n"},
        {{lone},
         {""},
         ".... Description filename defaulted to " + dir / "lone.DSC" +
             "\n\n*** Error opening ASCII Record Descriptor file " + dir / "lone.DSC" +
             "\n    (No such file or directory)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        FakeConsole console;
        for (const std::string& line : c.typed) console.AddLine(line);
        EXPECT_EQ(RunConversion(c.args, &console, kTestDate), EXIT_FAILED);
        const std::string& text = console.Transcript();
        EXPECT_TRUE(EndsWith(text, c.message + "\n" + kFailedEnd)) << text;
        EXPECT_EQ(ListDir(dir.path()), before);
    }
}

TEST_F(DriverTest, LinesThatAreNotHandedOn) {
    const std::string kHuge = "4," + std::string(std::size_t{1} << 20, 'x');
    const std::string in =
        dir.Write("people.txt", Lines(6, false, {{3, "NODELIMITER"}, {4, kHuge}, {5, ""}}));
    const std::string dsc = dir.Write("people.DSC", kNameLayout);
    EXPECT_EQ(Run({in, dsc}), EXIT_COMPLETE);
    // Pass one names each line, the line without a delimiter with the file; pass two passes
    // them over without a word.
    EXPECT_EQ(Passes(),
              "Creating family Linkages\n\n++++ Record: 00001\n\n*** ERROR: No Fields found on "
              "record 3 of " +
                  in +
                  " (possible wrong delimeter specified)\n"
                  "++++ Record: 00004\n\n*** Record 4 is longer than 1 MiB and is skipped\n"
                  "++++ Record: 00005\n\n*** Unexpected End of Line encountered on record 5\n"
                  "++++ Record: 00006\n\nCreating GEDCOM file\n\n++++ Record: 00006\n");
    EXPECT_NE(con.Transcript().find(".... No Fields found (no delimiter on the line), record "
                                    "skipped: 1 (record 3)\n"),
              std::string::npos);
    EXPECT_NE(con.Transcript().find("\nTotal Records Processed: 6\n"), std::string::npos);
    // Records only for the lines handed on.
    EXPECT_EQ(IndividualIds(ReadFile(dir / "people.GED")),
              (std::vector<std::string>{"@I001@", "@I002@", "@I006@"}));
}

TEST_F(DriverTest, AConsoleThatCannotMoveTheCursorGetsNoRewrites) {
    const std::string in =
        dir.Write("people.txt", Lines(25, false, {{3, "NODELIMITER"}, {10, ""}}));
    const std::string dsc = dir.Write("people.DSC", kNameLayout);
    con.Movable = false;  // a move fails the test
    EXPECT_EQ(Run({in, dsc}), EXIT_COMPLETE);
    const std::string& text = con.Transcript();
    EXPECT_EQ(text.find("00010"), std::string::npos);
    EXPECT_EQ(text.find("00020"), std::string::npos);
    EXPECT_NE(text.find("record 10\n++++ Record: 00011\n++++ Record: 00025\n\nCreating GEDCOM "
                        "file\n\n++++ Record: 00001\n++++ Record: 00025\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nTotal Records Processed: 25\n"), std::string::npos);
}

// On a terminal that is refreshed now and then, rewrites that would not be seen are left out;
// the counter is brought up to date before anything else is shown, so every screen is the one
// that all the rewrites give.
TEST_F(DriverTest, RewritesLeftOutBetweenRefreshesChangeNoScreen) {
    const std::string plain = dir.Write("people.txt", Lines(47));
    const std::string odd =
        dir.Write("odd.txt", Lines(47, false, {{13, "NODELIMITER"}, {25, ""}, {31, "31,\"Open"}}));
    const std::string dsc = dir.Write("people.DSC", kNameLayout);
    struct Case {
        const char* what;
        std::string input;
        std::vector<std::string> options;
        int poll;  // a key becomes pending at this poll, or 0
        int key;
    } cases[] = {
        {"plain", plain, {}, 0, 0},
        {"messages in both passes", odd, {"--csv"}, 0, 0},
        {"pause", plain, {}, 23, 'p'},
        {"abort in pass one", plain, {}, 37, KEY_ESC},
        {"abort in pass two", plain, {}, 48 + 26, KEY_ESC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.options;
        args.push_back(c.input);
        args.push_back(dsc);
        std::string everyRewrite;
        std::size_t printedByAll = 0;
        for (int showEvery : {1, 3, 0}) {
            SCOPED_TRACE(showEvery);
            FakeConsole console;
            console.ShowEvery = showEvery;
            if (c.poll != 0) {
                console.AddKey(c.poll, c.key);
                console.AddPauseKey(' ');
            }
            RunConversion(args, &console, kTestDate);
            if (showEvery == 1) {
                everyRewrite = console.ScreenText();
                printedByAll = console.Transcript().size();
            } else {
                EXPECT_EQ(console.ScreenText(), everyRewrite);
                EXPECT_LT(console.Transcript().size(), printedByAll);
            }
        }
    }
}

// Where the console tells that the coming polls of the keyboard would find nothing, the passes
// take runs of records between two polls; the console, the file and the polls counted are the
// same as when each record is taken alone.
TEST_F(DriverTest, RecordsTakenInRunsChangeNothingThatShows) {
    // Families reach over the lines: 1 to 20 have the same parents, and every later line is
    // the child of an earlier one.
    std::string family;
    for (int k = 1; k <= 120; ++k) {
        int father = k <= 20 ? 500 : k - 20;
        family += StringPrintf("%d,Name %d,%d,%d\n", k, k, father, k <= 20 ? 600 : 0);
    }
    const std::string plain = dir.Write("people.txt", family);
    std::string oddLines = family;
    oddLines.replace(oddLines.find("\n13,"), oddLines.find("\n14,") - oddLines.find("\n13,"),
                     "\nNODELIMITER");
    oddLines.replace(oddLines.find("\n25,"), oddLines.find("\n26,") - oddLines.find("\n25,"), "\n");
    oddLines.replace(oddLines.find("\n77,"), 4, "\n77,\"Open,");
    const std::string odd = dir.Write("odd.txt", oddLines);
    const std::string dsc = dir.Write("people.DSC", kFamilyLayout);
    struct Case {
        const char* what;
        std::string input;
        std::vector<std::string> options;
        int poll;  // a key becomes pending at this poll, or 0
        int key;
        int interruptAt;  // for a quiet run, or 0
    } cases[] = {
        {"plain", plain, {}, 0, 0, 0},
        {"messages and an unclosed quote", odd, {"--csv"}, 0, 0, 0},
        {"pause in pass one", plain, {}, 23, 'p', 0},
        {"abort in pass one", plain, {}, 97, KEY_ESC, 0},
        {"abort in pass two", plain, {}, 121 + 75, KEY_ESC, 0},
        {"quiet", plain, {"-q"}, 0, 0, 0},
        {"interrupt in a quiet pass one", plain, {"-q"}, 0, 0, 71},
    };
    for (const Case& c : cases) {
        for (bool movable : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.what << (movable ? " on a terminal" : ""));
            std::vector<std::string> args = c.options;
            args.push_back(c.input);
            args.push_back(dsc);
            std::string transcript, ged;
            int polls = 0, interruptChecks = 0;
            for (bool runs : {false, true}) {
                FakeConsole console;
                console.Movable = movable;
                console.SkipsPolls = runs;
                console.InterruptAt = c.interruptAt;
                if (c.poll != 0) {
                    console.AddKey(c.poll, c.key);
                    console.AddPauseKey(' ');
                }
                int status = RunConversion(args, &console, kTestDate);
                EXPECT_EQ(status,
                          c.key == KEY_ESC || c.interruptAt != 0 ? EXIT_ABORTED : EXIT_COMPLETE);
                if (!runs) {
                    transcript = console.Transcript();
                    ged = ReadFile(dir / (c.input == odd ? "odd.GED" : "people.GED"));
                    polls = console.Polls();
                    interruptChecks = console.InterruptChecks;
                    EXPECT_EQ(console.SkippedPolls, 0);
                    continue;
                }
                EXPECT_EQ(console.Transcript(), transcript);
                EXPECT_EQ(ReadFile(dir / (c.input == odd ? "odd.GED" : "people.GED")), ged);
                EXPECT_EQ(console.Polls(), polls);
                EXPECT_EQ(console.InterruptChecks, interruptChecks);
                // Most polls were left out: the records went in runs.
                EXPECT_GT(console.SkippedPolls, (polls + interruptChecks) / 2);
            }
        }
    }
}
