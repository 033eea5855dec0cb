// Whole conversions in chunks on worker threads, held against the line-by-line conversion
// through the same record reader, linkage and record writer.
#include "pass_fixture.h"

#if defined(__linux__)
#include <sched.h>
#endif

using namespace pass_fixture;
using namespace std::string_literals;

namespace {

// number, surname, given, middle, sex, father, mother, birth date, birth parish, county,
// country, occupation, death date, death parish, religion, note.
const char* const kFamilyLayout =
    "DEL=,\nREFN=1\nNAME=2,3,4,LFM\nSEX=5\nFATHER=6\nMOTHER=7\nEVENT=BIRT,8,9,10,11\n"
    "EVENT=DEAT,13,14\nOCCU=12\nRELI=14\nNOTE=15\nSPOUSE=17\nEVENT=MARR,18\nEND\n";

// `people` people of a family register: couples (1, 2), (3, 4) ... with four children each,
// now and then a mother without a line of her own, the first two people listed last, and 3 a
// father whose sex text says F. With a
// byte-order mark, CR LF on some lines, empty lines, repeated numbers, lines without a number
// or a delimiter, '@' in names, long notes, control characters and impossible dates. With
// `csv` the notes are quoted and hold the delimiter and line breaks, and the last line but
// one has a stray quote. The couples marry, some twice, each line with its marriage date or
// none, and now and then another date than the spouse's line gives.
std::string FamilyInput(int people, bool csv) {
    const char* surnames[] = {"Lind", "Holm", "Berg", "Dahl", "Ek@sund", "Nord"};
    const char* dates[] = {"4 FEB 1820", "1818", "12 AUG 1822", "ABT 1830", "31 FEB 1850"};
    std::string text = "\xEF\xBB\xBF";
    auto line = [&](int i) {
        int father = i > 6 ? 2 * ((i - 7) / 4) + 1 : 0;
        std::string l = std::to_string(i) + "," + surnames[i % 6] + ",Given" + std::to_string(i) +
                        "," + (i % 3 == 0 ? "Mid" : "") + "," + (i == 3 || i % 2 == 0 ? "F" : "M") +
                        "," + (father != 0 ? std::to_string(father) : "") + "," +
                        (father == 0 ? "" : std::to_string(i % 9 == 0 ? 9000 + i : father + 1)) +
                        "," + dates[i % 5] + ",Parish" + std::to_string(i % 7) + ",County,Land," +
                        (i % 4 == 0 ? "Smith" : "") + "," + (i % 6 == 0 ? "1890" : "") +
                        ",Parish,Lutheran,";
        if (i % 11 == 0) {
            std::string note;
            for (int k = 0; k < 60; ++k) {
                note += "word" + std::to_string(k) + (k == 7 ? "\a" : "\t");
            }
            l += csv ? "\"" + note + ", and\nmore\"" : note;
        } else if (csv && i % 4 == 1) {
            l += "\"short, quoted\r\nnote\"";
        }
        if (i % 2 == 1) {
            l += i % 7 == 0 ? "," + std::to_string(i + 1) + ";" + std::to_string(i + 3) +
                                  ",1 MAY 1845;2 JUN 1850"
                            : "," + std::to_string(i + 1) + ",1 MAY 1845";
        } else {
            l += "," + std::to_string(i - 1) + (i % 10 == 0 ? ",3 MAR 1846" : ",");
        }
        text += l + (i % 5 == 0 ? "\r\n" : "\n");
        if (i % 13 == 0) text += "\n";
        // A number given before takes nothing of its line, its spouse and marriage neither.
        if (i % 19 == 0) {
            text += std::to_string(i - 3) + ",Again,Repeated,,M,1,2,,,,,,,,,,5,7 JUL 1877\n";
        }
        if (i % 23 == 0) text += "no delimiter here\n,Nobody,,,,1,2\n";
    };
    for (int i = 3; i <= people; ++i) line(i);
    line(1);
    line(2);
    // A quote that no later one closes: its line is read as it stands.
    if (csv) text += "9001,\"Stray,Quote,,M,1,2\n9002,After,It,,F,1,2\n";
    return text;
}

// Texts of many lines compared by their first difference, which says more than a diff of
// thousands of lines (and takes no time to make).
testing::AssertionResult SameText(const std::string& got, const std::string& expected) {
    if (got == expected) return testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
    std::size_t begin = at == 0 ? std::string::npos : expected.rfind('\n', at - 1);
    begin = begin == std::string::npos ? 0 : begin + 1;
    auto lineAt = [&](const std::string& text) {
        return text.substr(begin, text.find('\n', at) - begin);
    };
    return testing::AssertionFailure()
           << "sizes " << got.size() << " and " << expected.size() << ", first difference at byte "
           << at << ":\n  got      \"" << lineAt(got) << "\"\n  expected \"" << lineAt(expected)
           << "\"";
}

// What a conversion wrote: the file, the findings with their texts, and the totals.
struct Converted {
    std::string Ged;
    std::vector<std::string> Findings;
    int Individuals = 0;
    int Minimal = 0;
};

// The family records come from `settings`' workers (those of `pass` where it made them ahead),
// or all from the calling thread without settings. The pass ends here, before the file.
Converted Finish(std::unique_ptr<GEDCOM_FILE> gedcom, const std::string& input,
                 const PassSettings* settings = nullptr,
                 std::unique_ptr<RecordPass> pass = nullptr) {
    Converted out;
    if (settings != nullptr) {
        WriteFamilyRecords(gedcom.get(), *settings, pass.get());
        pass.reset();
    } else {
        gedcom->CreateFamilyRecords();
    }
    EXPECT_EQ(gedcom->Close(), SUCCESS);
    for (const Finding& f : gedcom->Findings()) out.Findings.push_back(Describe(f));
    for (const std::string& t : gedcom->FindingTexts()) out.Findings.push_back(t);
    out.Individuals = gedcom->getIndividualRecords();
    out.Minimal = gedcom->getMinimalRecords();
    gedcom.reset();
    std::string ged = input.substr(0, input.rfind('.')) + ".GED";
    out.Ged = ReadFile(ged);
    unlink(ged.c_str());
    return out;
}

// The line-by-line conversion: both passes through ReadAndParseRecord.
Converted LineByLineConversion(const std::string& input, const std::string& descriptor, bool csv) {
    auto in = OpenInput(input, descriptor, csv);
    ASCII_FILE& ascii = *in->file;
    auto gedcom = OpenOutput(&ascii);
    int status;
    while (!PassEnded(status = ascii.ReadAndParseRecord())) {
        if (status == SUCCESS) gedcom->CreateFamilyLinkage(&ascii);
        // The driver counts such a line in the report.
        if (status == ERROR_NO_FIELDS) {
            gedcom->AddFinding(Finding{FindingKind::NO_FIELDS, ascii.getRecordNumber(), 0, 0});
        }
    }
    EXPECT_EQ(status, ERROR_EOF);
    EXPECT_EQ(ascii.ResetInput(), SUCCESS);
    while (!PassEnded(status = ascii.ReadAndParseRecord())) {
        if (status == SUCCESS) gedcom->CreateIndividualRecord(&ascii);
    }
    EXPECT_EQ(status, ERROR_EOF);
    return Finish(std::move(gedcom), input);
}

// Runs `pass` to its end, taking every good record (plain ones in runs of up to `run`, when it
// is not 0); returns how it ended.
int RunPass(PassReader* pass, int run = 0) {
    int status;
    for (;;) {
        if (run > 0 && pass->TakePlain(run) > 0) continue;
        if (PassEnded(status = pass->Next())) break;
        if (status == SUCCESS) pass->Take();
    }
    return status;
}

// The conversion as the driver does it, through LinkagePass and RecordPass.
Converted ChunkedConversion(const std::string& input, const std::string& descriptor, bool csv,
                            const PassSettings& settings, int run = 0) {
    auto in = OpenInput(input, descriptor, csv);
    ASCII_FILE& ascii = *in->file;
    auto gedcom = OpenOutput(&ascii);
    std::vector<Chunk> chunks;
    {
        LinkagePass linkage(&ascii, gedcom.get(), settings);
        EXPECT_EQ(RunPass(&linkage, run), ERROR_EOF);
        chunks = linkage.Chunks();
    }
    EXPECT_EQ(ascii.ResetInput(), SUCCESS);
    auto records = std::make_unique<RecordPass>(&ascii, gedcom.get(), std::move(chunks), settings);
    // Not before the pass has read every record: its next results are the chunks'.
    EXPECT_FALSE(records->MakesFamilies());
    EXPECT_EQ(RunPass(records.get(), run), ERROR_EOF);
    records->Finish();
    // With workers, they made the family records ahead.
    EXPECT_EQ(records->MakesFamilies(), settings.Threads > 0);
    return Finish(std::move(gedcom), input, &settings, std::move(records));
}

}  // namespace

TEST(Passes, ConversionInChunksWritesTheSameFile) {
    for (bool csv : {false, true}) {
        SCOPED_TRACE(csv ? "CSV" : "plain");
        TempDir dir;
        std::string input = dir.Write("people.txt", FamilyInput(40, csv));
        std::string layout = dir.Write("people.DSC", kFamilyLayout);
        Converted expected = LineByLineConversion(input, layout, csv);
        // The fixture holds what it should: records, minimal ones, findings and CONC lines.
        ASSERT_GT(expected.Individuals, 30);
        ASSERT_GT(expected.Minimal, 0);
        ASSERT_GT(expected.Findings.size(), 5u);
        ASSERT_NE(expected.Ged.find("@@"), std::string::npos);
        ASSERT_NE(expected.Ged.find("\r\n2 CONC "), std::string::npos);
        ASSERT_NE(expected.Ged.find("\r\n1 MARR\r\n2 DATE 2 JUN 1850\r\n"), std::string::npos);
        ASSERT_EQ(expected.Ged.find("7 JUL 1877"), std::string::npos);
        for (int threads : {0, 1, 4}) {
            for (std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{7},
                                     std::size_t{64}, std::size_t{333}, std::size_t{1} << 20}) {
                // Plain records one at a time, and in runs of up to 3 (in both passes).
                for (int run : {0, 3}) {
                    SCOPED_TRACE("threads " + std::to_string(threads) + ", chunks of " +
                                 std::to_string(size) + " bytes, runs of " + std::to_string(run));
                    // Family records in parts of one family up to all in one part, and the
                    // minimal records in parts of as many people.
                    std::size_t parts = size < 100 ? size : 4096;
                    Converted got = ChunkedConversion(
                        input, layout, csv, PassSettings{threads, size, parts, parts}, run);
                    EXPECT_TRUE(SameText(got.Ged, expected.Ged));
                    EXPECT_EQ(got.Findings, expected.Findings);
                    EXPECT_EQ(got.Individuals, expected.Individuals);
                    EXPECT_EQ(got.Minimal, expected.Minimal);
                }
            }
        }
    }
}

#if defined(__linux__)
// A run confined to a few processors starts workers for those it has, not for the machine's.
TEST(Passes, DefaultThreadsFollowTheProcessorsAllowed) {
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof(saved), &saved), 0);
    if (CPU_COUNT(&saved) < 2) GTEST_SKIP() << "one processor only";
    for (int allowed : {1, 2}) {
        cpu_set_t few;
        CPU_ZERO(&few);
        int taken = 0;
        for (std::size_t cpu = 0; cpu < CPU_SETSIZE && taken < allowed; ++cpu) {
            if (CPU_ISSET(cpu, &saved)) {
                CPU_SET(cpu, &few);
                ++taken;
            }
        }
        ASSERT_EQ(sched_setaffinity(0, sizeof(few), &few), 0);
        PassSettings settings = DefaultPassSettings(0, std::size_t{100} << 20);
        ASSERT_EQ(sched_setaffinity(0, sizeof(saved), &saved), 0);
        EXPECT_EQ(settings.Threads, allowed);
        EXPECT_EQ(settings.RecordThreads, allowed);
    }
}
#endif

// The driver's --threads: the same file and the same console text however many threads, on
// an input of many chunks, and the file of the line-by-line conversion.
TEST(Passes, ThreadsOptionGivesTheSameRun) {
    TempDir dir;
    std::string text = FamilyInput(3000, false);
    ASSERT_GT(text.size(), std::size_t{250} << 10);
    for (int threads : {1, 2, 5}) {
        PassSettings settings = DefaultPassSettings(threads, text.size());
        ASSERT_LT(settings.ChunkBytes, text.size() / 8);
        // The number asked for holds for both passes: more may be the machine's default only.
        EXPECT_EQ(settings.Threads, threads);
        EXPECT_EQ(settings.RecordThreads, threads);
    }
    std::string input = dir.Write("people.txt", text);
    std::string layout = dir.Write("people.DSC", kFamilyLayout);
    std::string expected = LineByLineConversion(input, layout, false).Ged;
    ASSERT_FALSE(expected.empty());
    RunResult first;
    for (int threads : {1, 2, 5}) {
        SCOPED_TRACE("--threads " + std::to_string(threads));
        FakeConsole console;
        RunResult r;
        r.status = RunConversion({"--threads", std::to_string(threads), input, layout}, &console,
                                 kTestDate);
        r.screen = console.ScreenText();
        r.transcript = console.Transcript();
        r.ged = ReadFile(dir / "people.GED");
        EXPECT_EQ(r.status, EXIT_COMPLETE);
        EXPECT_TRUE(SameText(r.ged, expected));
        if (threads == 1) {
            first = r;
            continue;
        }
        EXPECT_TRUE(SameText(r.transcript, first.transcript));
        EXPECT_TRUE(SameText(r.screen, first.screen));
    }
}

// A change to the input between the passes ends the second pass with ERROR_INPUT_CHANGED,
// also when the size and the time of the file stay what they were and only the lines moved.
// Long for its table of changes, each tried on the per-line and the chunked second pass.
TEST(Passes, SecondPassSeesAChangedInput) {
    std::string text;
    for (int n = 1; n <= 40; ++n) text += Good(n, n % 2 == 0 ? "F" : "M") + ",x\n";
    struct Case {
        const char* what;
        bool csv;
        std::string after;  // the input's new content ("" for none written)
        bool keepTime;      // the time of the file set back to what it was
        bool newTime;       // the time of the file moved on, nothing else changed
        int expected;
    };
    std::string splitLine = text;
    splitLine[splitLine.size() / 2] = '\n';
    std::string joinedLines = text;
    joinedLines[joinedLines.find('\n', joinedLines.size() / 3)] = ',';
    // Two quotes that open a field on one line and close it two lines on.
    std::string opened = text;
    std::size_t quote = opened.rfind(",x\n", opened.size() / 2) + 1;
    opened[quote] = '"';
    opened[opened.find(",x\n", opened.find(",x\n", quote) + 1) + 1] = '"';
    const Case cases[] = {
        {"unchanged", false, "", false, false, ERROR_EOF},
        {"unchanged CSV", true, "", false, false, ERROR_EOF},
        {"a line appended", false, text + Good(99) + "\n", false, false, ERROR_INPUT_CHANGED},
        {"the last line cut short", false, text.substr(0, text.size() - 4), false, false,
         ERROR_INPUT_CHANGED},
        {"cut to half", false, text.substr(0, text.size() / 2), false, false, ERROR_INPUT_CHANGED},
        {"a line end added, size and time kept", false, splitLine, true, false,
         ERROR_INPUT_CHANGED},
        {"a line end taken out, size and time kept", false, joinedLines, true, false,
         ERROR_INPUT_CHANGED},
        {"a quote opened over the lines, size and time kept", true, opened, true, false,
         ERROR_INPUT_CHANGED},
        {"only the time moved on", false, "", false, true, ERROR_INPUT_CHANGED},
    };
    for (const Case& c : cases) {
        for (int threads : {0, 3}) {
            for (std::size_t size : {std::size_t{16}, std::size_t{100}, std::size_t{1} << 20}) {
                SCOPED_TRACE(std::string(c.what) + ", threads " + std::to_string(threads) +
                             ", chunks of " + std::to_string(size) + " bytes");
                TempDir dir;
                std::string input = dir.Write("people.txt", text);
                std::string layout = dir.Write("people.DSC", kLinkLayout);
                auto in = OpenInput(input, layout, c.csv);
                auto gedcom = OpenOutput(in->file.get());
                PassSettings settings{threads, size};
                std::vector<Chunk> chunks;
                {
                    LinkagePass linkage(in->file.get(), gedcom.get(), settings);
                    ASSERT_EQ(RunPass(&linkage), ERROR_EOF);
                    chunks = linkage.Chunks();
                }
                struct stat before;
                ASSERT_EQ(stat(input.c_str(), &before), 0);
                if (!c.after.empty()) {
                    // In place, so that the open input sees it.
                    int fd = open(input.c_str(), O_WRONLY | O_TRUNC);
                    ASSERT_GE(fd, 0);
                    ASSERT_EQ(write(fd, c.after.data(), c.after.size()),
                              static_cast<ssize_t>(c.after.size()));
                    close(fd);
                }
                if (c.keepTime || c.newTime) {
                    timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
                    if (c.newTime) times[1].tv_sec += 2;
                    ASSERT_EQ(utimensat(AT_FDCWD, input.c_str(), times, 0), 0);
                }
                if (c.keepTime) {
                    struct stat now;
                    ASSERT_EQ(stat(input.c_str(), &now), 0);
                    ASSERT_EQ(now.st_size, before.st_size);
                    ASSERT_EQ(now.st_mtim.tv_sec, before.st_mtim.tv_sec);
                    ASSERT_EQ(now.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
                }
                RecordPass records(in->file.get(), gedcom.get(), std::move(chunks), settings);
                EXPECT_EQ(RunPass(&records), c.expected);
                records.Finish();
            }
        }
    }
}
