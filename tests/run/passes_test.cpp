// The two passes that read the input in chunks on worker threads, held against the
// line-by-line reading of the same record reader, linkage and record writer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/mystddef.h"
#include "engine/ordered_work.h"
#include "fake_console.h"
#include "gedcom/family.h"
#include "gedcom/gedcom_file.h"
#include "input/ascfile.h"
#include "input_fixture.h"
#include "run/linkage_pass.h"
#include "run/record_pass.h"
#include "run/rowkin.h"
#include "test_util.h"

using namespace std::string_literals;

namespace {

// ---------------------------------------------------------------------------------------------
// Opening the two sides of a conversion

// The input and descriptor already written, opened again for one run.
std::unique_ptr<LoadedInput> OpenInput(const std::string& input, const std::string& descriptor,
                                       bool csv) {
    auto loaded = std::make_unique<LoadedInput>();
    loaded->inputPath = input;
    loaded->descriptorPath = descriptor;
    loaded->file = std::make_unique<ASCII_FILE>(input.c_str(), descriptor.c_str(), &loaded->error,
                                                &loaded->console, InputSettings{csv});
    EXPECT_EQ(loaded->error, SUCCESS);
    return loaded;
}

// The output beside the input (people.GED), dated kTestDate.
std::unique_ptr<GEDCOM_FILE> OpenOutput(ASCII_FILE* ascii) {
    int error = SUCCESS;
    auto gedcom =
        std::make_unique<GEDCOM_FILE>(*ascii, OutputSettings{}, &error, ascii->getConsole());
    EXPECT_EQ(error, SUCCESS);
    gedcom->WriteHeader(kProgramInfo,
                        HeaderFacts{kTestDate, ascii->InputIsUtf8(1), gedcom->getOutputName()});
    return gedcom;
}

bool PassEnded(int status) {
    return status == ERROR_EOF || status == ERROR_FILE_READ || status == ERROR_INPUT_CHANGED;
}

// A family as "ID: W<mother> H<father> C<child>...".
std::string Describe(const FAMILY& f) {
    std::string text = std::to_string(f.getID()) + ": W" + std::to_string(f.getMother()) + " H" +
                       std::to_string(f.getFather());
    for (int child : f.Children()) text += " C" + std::to_string(child);
    return text;
}

std::string Describe(const Finding& f) {
    return std::to_string(static_cast<int>(f.Kind)) + "/" + std::to_string(f.Record) + "/" +
           std::to_string(f.RefN) + "/" + std::to_string(f.Other);
}

// What linking the record taken last changed: the family list and the findings, by their
// sizes and their last entries. The inputs below give every good line numbers of its own, so
// that each line opens a family of its own that shows its number, its parents and (for a line
// without parents) whether its sex text is M, other or absent.
std::string Linked(const GEDCOM_FILE& gedcom) {
    const auto& families = gedcom.Families();
    const auto& findings = gedcom.Findings();
    std::string text = "families " + std::to_string(families.size());
    if (!families.empty()) text += " last " + Describe(families.back());
    text += "; findings " + std::to_string(findings.size());
    if (!findings.empty()) text += " last " + Describe(findings.back());
    return text;
}

// What the first pass made of an input: per record its status, the line of its stray quote
// and what linking it changed; how the pass ended; and the family list and findings it left.
struct FirstPass {
    std::vector<std::string> Records;
    int End = 0;
    std::vector<std::string> Families;
    std::vector<std::string> Findings;
};

void TakeState(const GEDCOM_FILE& gedcom, FirstPass* out) {
    for (const FAMILY& f : gedcom.Families()) out->Families.push_back(Describe(f));
    for (const Finding& f : gedcom.Findings()) out->Findings.push_back(Describe(f));
}

std::string RecordText(int status, int unclosedLine, const std::string& linked) {
    return "status " + std::to_string(status) + " quote line " + std::to_string(unclosedLine) +
           (linked.empty() ? "" : " -> " + linked);
}

// The first pass as the line-by-line reading does it.
FirstPass LineByLineFirstPass(const std::string& input, const std::string& descriptor, bool csv) {
    FirstPass pass;
    auto in = OpenInput(input, descriptor, csv);
    auto gedcom = OpenOutput(in->file.get());
    ASCII_FILE& ascii = *in->file;
    for (;;) {
        int status = ascii.ReadAndParseRecord();
        if (PassEnded(status)) {
            pass.End = status;
            break;
        }
        std::string linked;
        if (status == SUCCESS) {
            gedcom->CreateFamilyLinkage(&ascii);
            linked = Linked(*gedcom);
        }
        pass.Records.push_back(RecordText(status, ascii.getUnclosedQuoteLine(), linked));
    }
    TakeState(*gedcom, &pass);
    return pass;
}

// The first pass through LinkagePass, with its chunks.
FirstPass ChunkedFirstPass(const std::string& input, const std::string& descriptor, bool csv,
                           const PassSettings& settings, std::vector<Chunk>* chunks) {
    FirstPass pass;
    auto in = OpenInput(input, descriptor, csv);
    auto gedcom = OpenOutput(in->file.get());
    LinkagePass linkage(in->file.get(), gedcom.get(), settings);
    for (;;) {
        int status = linkage.Next();
        if (PassEnded(status)) {
            pass.End = status;
            break;
        }
        std::string linked;
        int unclosed = linkage.UnclosedQuoteLine();
        if (status == SUCCESS) {
            linkage.Take();
            linked = Linked(*gedcom);
        }
        pass.Records.push_back(RecordText(status, unclosed, linked));
    }
    // The end stays the end.
    EXPECT_EQ(linkage.Next(), pass.End);
    TakeState(*gedcom, &pass);
    *chunks = linkage.Chunks();
    return pass;
}

// The chunks follow one another from the first byte of the file to its last, holding all the
// records between them, and only the last one is marked as last. True when they do.
bool ExpectTiling(const std::vector<Chunk>& chunks, std::size_t records, std::uint64_t size) {
    EXPECT_FALSE(chunks.empty());
    if (chunks.empty()) return false;
    bool ok = true;
    std::size_t held = 0;
    std::uint64_t at = 0;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        const Chunk& c = chunks[i];
        SCOPED_TRACE("chunk " + std::to_string(i));
        bool fine = c.Begin == at && c.End >= c.Begin && c.Records >= 0 &&
                    c.Last == (i + 1 == chunks.size());
        EXPECT_EQ(c.Begin, at);
        EXPECT_GE(c.End, c.Begin);
        EXPECT_GE(c.Records, 0);
        EXPECT_EQ(c.Last, i + 1 == chunks.size());
        ok = ok && fine;
        at = c.End;
        held += static_cast<std::size_t>(c.Records);
    }
    EXPECT_EQ(at, size);
    EXPECT_EQ(held, records);
    return ok && at == size && held == records;
}

// Every chunk size from 1 to 40 bytes and one that holds the whole input.
std::vector<std::size_t> SmallChunkSizes() {
    std::vector<std::size_t> sizes;
    for (std::size_t n = 1; n <= 40; ++n) sizes.push_back(n);
    sizes.push_back(std::size_t{1} << 20);
    return sizes;
}

struct ChunkCase {
    const char* what;
    std::string input;
    int tooLong = 0;  // records that the line-by-line reading finds too long
};

// Runs the first pass over `input` in chunks of each size, without workers and with three,
// and holds it against the line-by-line reading.
void ExpectChunkedFirstPassAsLineByLine(const ChunkCase& c, const std::string& descriptor, bool csv,
                                        const std::vector<std::size_t>& sizes) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::string input = dir.Write("people.txt", c.input);
    std::string layout = dir.Write("people.DSC", descriptor);
    FirstPass expected = LineByLineFirstPass(input, layout, csv);
    ASSERT_EQ(expected.End, ERROR_EOF);
    const std::string tooLong = RecordText(ERROR_LINE_TOO_LONG, 0, "");
    ASSERT_EQ(std::count(expected.Records.begin(), expected.Records.end(), tooLong), c.tooLong);
    for (int threads : {0, 3}) {
        for (std::size_t size : sizes) {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", chunks of " +
                         std::to_string(size) + " bytes");
            std::vector<Chunk> chunks;
            FirstPass got =
                ChunkedFirstPass(input, layout, csv, PassSettings{threads, size}, &chunks);
            EXPECT_EQ(got.Records, expected.Records);
            EXPECT_EQ(got.End, expected.End);
            EXPECT_EQ(got.Families, expected.Families);
            EXPECT_EQ(got.Findings, expected.Findings);
            bool same = got.Records == expected.Records && got.End == expected.End &&
                        got.Families == expected.Families && got.Findings == expected.Findings;
            // One failing size tells the story; the others would repeat it.
            if (!ExpectTiling(chunks, expected.Records.size(), c.input.size()) || !same) return;
        }
    }
}

// Lines are "number,sex,father,mother,occupation".
const char* const kLinkLayout = "DEL=,\nREFN=1\nSEX=2\nFATHER=3\nMOTHER=4\nOCCU=5\nEND\n";

// A good line: number n, its parents 1000 + n and 2000 + n.
std::string Good(int n, const char* sex = "M") {
    return std::to_string(n) + "," + sex + "," + std::to_string(1000 + n) + "," +
           std::to_string(2000 + n);
}

// A line of exactly `length` bytes, a good line for number n followed by a long occupation.
std::string GoodOfLength(int n, std::size_t length) {
    std::string line = Good(n) + ",";
    line.append(length - line.size(), 'o');
    return line;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pass one in chunks

TEST(Passes, FirstPassInChunksReadsAsLineByLine) {
    const ChunkCase cases[] = {
        {"a byte-order mark", "\xEF\xBB\xBF" + Good(1) + "\n" + Good(2, "F") + "\n3,,1003,\n"},
        {"a byte-order mark before an empty line", "\xEF\xBB\xBF\n" + Good(4) + "\n"},
        {"only a byte-order mark", "\xEF\xBB\xBF"},
        {"an empty file", ""},
        // Were the CR kept, "6,\r" would have the sex text "\r" and "\r" no delimiter.
        {"CR LF line ends",
         Good(5) + "\r\n6,\r\n\r\n7,F,,2007\r\n8\r\n9,x,,\r\n" + Good(10) + "\r\n"},
        {"a CR at the very end", Good(11) + "\n12,,,\r"},
        {"empty lines", "\n\n" + Good(13) + "\n\n\n" + Good(14, "F") + "\n\n"},
        {"a line without a delimiter", Good(15) + "\n1016\n" + Good(16) + "\n"},
        {"a last line without a line end", Good(17) + "\n" + Good(18, "F")},
        {"NUL bytes",
         "19,M\0x,1019,2019\n\0\n20\0,F,1020,2020\n"s + Good(21) + "\0\n\0"s + Good(22) + "\n"},
        {"lines without a number, a repeated one and an own parent",
         Good(23) + "\n23,F,1,2\n,M,1024,2024\n0,F,,\n24,M,24,2024\n" + Good(25) + "\n"},
        {"parentless lines by sex", "26,M,,\n27,F,,\n28,,,\n29,u,,\n30,m,,\n"},
    };
    for (const ChunkCase& c : cases) {
        ExpectChunkedFirstPassAsLineByLine(c, kLinkLayout, false, SmallChunkSizes());
    }
}

TEST(Passes, FirstPassInChunksReadsCsvAsRecordByRecord) {
    const ChunkCase cases[] = {
        {"quoted delimiters", "31,\"F,x\",1031,2031\n\"32\",M,\"1032\",\"2032\",\"a,b\"\n"},
        {"line breaks inside quotes",
         "33,M,1033,2033,\"one\ntwo\"\n34,\"F\nx\",1034,2034,\n"
         "35,F,1035,2035,\"a\r\nb\r\n\"\r\n" +
             Good(36) + "\n"},
        {"a byte-order mark and CR LF line ends",
         "\xEF\xBB\xBF" + Good(37) + "\r\n38,\"F\",1038,2038\r\n\r\n" + Good(39) + "\r\n"},
        // The quote on the third line is never closed: that line is read as it stands, the
        // ones after it are records of their own.
        {"a stray quote after a record of two lines",
         Good(40) + ",\"a\nb\"\n41,\"F,1041,2041\n" + Good(42) + "\n" + Good(43, "F") + "\n"},
        {"a stray quote on the last line", Good(44) + "\n45,M,\"1045,2045\n"},
        {"empty lines and a record without a delimiter outside quotes",
         "\n" + Good(46) + "\n\"47,F\"\n\n" + Good(48) + "\n"},
        {"a last record without a line end", Good(49) + ",\"open\nstill\""},
    };
    for (const ChunkCase& c : cases) {
        ExpectChunkedFirstPassAsLineByLine(c, kLinkLayout, true, SmallChunkSizes());
    }
}

// Lines longer than LineReader::kMaxLine are passed over whole wherever the chunks begin,
// inside them or at their ends; a line of the limit itself (after its CR) is read.
TEST(Passes, FirstPassOverLongLines) {
    constexpr std::size_t kMax = LineReader::kMaxLine;
    const ChunkCase cases[] = {
        {"long lines between good ones",
         Good(50) + "\n" + std::string(kMax + 1, 'x') + "\n" + Good(51) + "\n" +
             GoodOfLength(52, kMax) + "\r\n" + Good(53, "F") + "\n" +
             std::string(kMax + kMax / 2, 'y') + "\n" + Good(54) + "\n",
         2},
        {"a long last line without a line end",
         "\xEF\xBB\xBF" + GoodOfLength(55, kMax) + "\n" + Good(56) + "\n" +
             std::string(kMax + 10, 'z'),
         1},
    };
    const std::vector<std::size_t> sizes = {
        (std::size_t{1} << 16) + 1, (std::size_t{1} << 19) + 7, kMax - 1, kMax, kMax + 1, kMax + 2,
        std::size_t{1} << 23};
    for (const ChunkCase& c : cases) {
        ExpectChunkedFirstPassAsLineByLine(c, kLinkLayout, false, sizes);
    }
}

// ---------------------------------------------------------------------------------------------
// Whole conversions in chunks

namespace {

// number, surname, given, middle, sex, father, mother, birth date, birth parish, county,
// country, occupation, death date, death parish, religion, note.
const char* const kFamilyLayout =
    "DEL=,\nREFN=1\nNAME=2,3,4,LFM\nSEX=5\nFATHER=6\nMOTHER=7\nEVENT=BIRT,8,9,10,11\n"
    "EVENT=DEAT,13,14\nOCCU=12\nRELI=14\nNOTE=15\nEND\n";

// `people` people of a family register: couples (1, 2), (3, 4) ... with four children each,
// now and then a mother without a line of her own, the first two people listed last, and 3 a
// father whose sex text says F. With a
// byte-order mark, CR LF on some lines, empty lines, repeated numbers, lines without a number
// or a delimiter, '@' in names, long notes, control characters and impossible dates. With
// `csv` the notes are quoted and hold the delimiter and line breaks, and the last line but
// one has a stray quote.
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
        text += l + (i % 5 == 0 ? "\r\n" : "\n");
        if (i % 13 == 0) text += "\n";
        if (i % 19 == 0) text += std::to_string(i - 3) + ",Again,Repeated,,M,1,2\n";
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

// The family records come from `settings`' workers, or all from the calling thread without
// settings.
Converted Finish(std::unique_ptr<GEDCOM_FILE> gedcom, const std::string& input,
                 const PassSettings* settings = nullptr) {
    Converted out;
    if (settings != nullptr) {
        WriteFamilyRecords(gedcom.get(), *settings);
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
    }
    EXPECT_EQ(status, ERROR_EOF);
    EXPECT_EQ(ascii.ResetInput(), SUCCESS);
    while (!PassEnded(status = ascii.ReadAndParseRecord())) {
        if (status == SUCCESS) gedcom->CreateIndividualRecord(&ascii);
    }
    EXPECT_EQ(status, ERROR_EOF);
    return Finish(std::move(gedcom), input);
}

// Runs `pass` to its end, taking every good record; returns how it ended.
int RunPass(PassReader* pass) {
    int status;
    while (!PassEnded(status = pass->Next())) {
        if (status == SUCCESS) pass->Take();
    }
    return status;
}

// The conversion as the driver does it, through LinkagePass and RecordPass.
Converted ChunkedConversion(const std::string& input, const std::string& descriptor, bool csv,
                            const PassSettings& settings) {
    auto in = OpenInput(input, descriptor, csv);
    ASCII_FILE& ascii = *in->file;
    auto gedcom = OpenOutput(&ascii);
    std::vector<Chunk> chunks;
    {
        LinkagePass linkage(&ascii, gedcom.get(), settings);
        EXPECT_EQ(RunPass(&linkage), ERROR_EOF);
        chunks = linkage.Chunks();
    }
    EXPECT_EQ(ascii.ResetInput(), SUCCESS);
    RecordPass records(&ascii, gedcom.get(), std::move(chunks), settings);
    EXPECT_EQ(RunPass(&records), ERROR_EOF);
    records.Finish();
    return Finish(std::move(gedcom), input, &settings);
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
        for (int threads : {0, 1, 4}) {
            for (std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{7},
                                     std::size_t{64}, std::size_t{333}, std::size_t{1} << 20}) {
                SCOPED_TRACE("threads " + std::to_string(threads) + ", chunks of " +
                             std::to_string(size) + " bytes");
                // Family records in parts of one family up to all in one part.
                std::size_t families = size < 100 ? size : 4096;
                Converted got =
                    ChunkedConversion(input, layout, csv, PassSettings{threads, size, families});
                EXPECT_TRUE(SameText(got.Ged, expected.Ged));
                EXPECT_EQ(got.Findings, expected.Findings);
                EXPECT_EQ(got.Individuals, expected.Individuals);
                EXPECT_EQ(got.Minimal, expected.Minimal);
            }
        }
    }
}

// The driver's --threads: the same file and the same console text however many threads, on
// an input of many chunks, and the file of the line-by-line conversion.
TEST(Passes, ThreadsOptionGivesTheSameRun) {
    TempDir dir;
    std::string text = FamilyInput(3000, false);
    ASSERT_GT(text.size(), std::size_t{250} << 10);
    for (int threads : {1, 2, 5}) {
        ASSERT_LT(DefaultPassSettings(threads, text.size()).ChunkBytes, text.size() / 8);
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
