// The passes read in chunks on worker threads: whatever the chunk size and the number of
// threads, they must give the records, statuses and linkage input that reading the file line
// by line gives, and the driver the same output for any --threads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_fixture.h"
#include "passes.h"
#include "rowkin.h"
#include "test_util.h"

namespace {

// Field 1 is the reference number, 2 and 3 the name, 4 the sex, 5 the father and 6 the mother. The
// row "3,C,c,M,2,1" is thus person 3 with father 2 and mother 1.
const char* const kLayout = "DEL=,\nREFN=1\nNAME=2,3,LFM\nSEX=4\nFATHER=5\nMOTHER=6\nEND\n";

ProgramInfo kInfo = {"ROWKIN", "test", "V0", "author", "a1", "a2", "phone"};

// What pass one makes of an input: the status of every record, the line of every stray quote,
// and the families, one text each.
struct PassOne {
    std::vector<int> statuses;
    // Runs parallel to `statuses`, with 0 for a record that did not parse, so both vectors have
    // one entry per record. The end of the file is not recorded in either.
    std::vector<int> unclosed;
    std::vector<std::string> families;
};

// Family 7 with father 2, mother 1 and child 3 becomes "7:2+1: 3". The order of families and of
// children is kept, so a chunked pass that links the same people in another order fails the
// comparison.
std::vector<std::string> Describe(const GEDCOM_FILE& gedcom) {
    std::vector<std::string> families;
    for (const FAMILY& f : gedcom.Families()) {
        std::string text = std::to_string(f.getID()) + ":" + std::to_string(f.getFather()) + "+" +
                           std::to_string(f.getMother()) + ":";
        for (int child : f.Children()) text += " " + std::to_string(child);
        families.push_back(text);
    }
    return families;
}

// Gives the reference result: one record at a time, with each good record linked before the next
// is read, because the linkage takes the file's current record.
PassOne LineByLine(const TempDir& dir, const std::string& input, bool csv) {
    auto in = LoadInput(dir, kLayout, input);
    in->file->setCsv(csv);
    int error = SUCCESS;
    GEDCOM_FILE gedcom(in->file.get(), &kInfo, &error, LocalDate{1, 1, 2000});
    EXPECT_EQ(error, SUCCESS);
    PassOne seen;
    for (int status; (status = in->file->ReadAndParseRecord()) != ERROR_EOF;) {
        seen.statuses.push_back(status);
        seen.unclosed.push_back(status == SUCCESS ? in->file->getUnclosedQuoteLine() : 0);
        if (status == SUCCESS) gedcom.CreateFamilyLinkage(in->file.get());
    }
    seen.families = Describe(gedcom);
    gedcom.Discard();
    return seen;
}

// Through LinkagePass; also checks that its chunks tile the file.
PassOne InChunks(const TempDir& dir, const std::string& input, bool csv,
                 const PassSettings& settings) {
    auto in = LoadInput(dir, kLayout, input);
    in->file->setCsv(csv);
    int error = SUCCESS;
    GEDCOM_FILE gedcom(in->file.get(), &kInfo, &error, LocalDate{1, 1, 2000});
    EXPECT_EQ(error, SUCCESS);
    PassOne seen;
    {
        // The inner block ends the pass, which was given pointers to the file and to `gedcom`,
        // before the families are described.
        LinkagePass pass(in->file.get(), &gedcom, settings);
        int status;
        // A read error also ends the loop, and the check after it then reports the wrong status
        // instead of the test running on.
        while ((status = pass.Next()) != ERROR_EOF && status != ERROR_FILE_READ) {
            seen.statuses.push_back(status);
            seen.unclosed.push_back(status == SUCCESS ? pass.UnclosedQuoteLine() : 0);
            if (status == SUCCESS) pass.Take();
        }
        EXPECT_EQ(status, ERROR_EOF);
        std::uint64_t end = 0;
        std::size_t records = 0;
        for (const Chunk& chunk : pass.Chunks()) {
            // Each chunk must begin where the one before it ended, starting from byte 0, so a gap
            // or an overlap shows here. The last end must then equal the input's size.
            EXPECT_EQ(chunk.Begin, end);
            end = chunk.End;
            // Records that failed to parse count too, as the sum is compared with all the statuses
            // seen.
            records += static_cast<std::size_t>(chunk.Records);
        }
        EXPECT_EQ(records, seen.statuses.size());
        EXPECT_EQ(end, input.size());
    }
    seen.families = Describe(gedcom);
    gedcom.Discard();
    return seen;
}

}  // namespace

TEST(ChunkedPasses, RecordsAreThoseOfTheLineReaderForAnyChunkSize) {
    const std::string longLine = "9,Long," + std::string(LineReader::kMaxLine + 10, 'x') + ",M\n";
    struct Case {
        const char* what;
        // A std::string, because one case holds a NUL byte and gives its length explicitly: 12
        // bytes for the first line and 10 for the second make 22.
        std::string input;
        bool csv;
    } cases[] = {
        {"plain lines", "1,A,a,F,,\n2,B,b,M,,\n3,C,c,M,2,1\n", false},
        {"byte-order mark, CR LF, empty lines, no final line end",
         "\xEF\xBB\xBF"
         "1,A,a,F,,\r\n\r\n\n2,B,b,M,,\r\nno delimiter\n3,C,c,M,2,1",
         false},
        {"NUL bytes", std::string("1,A\0a,a,F,,\n2,B,b,M,,\n", 22), false},
        {"a line over the limit", "1,A,a,F,,\n" + longLine + "3,C,c,M,,1\n", false},
        {"CSV with quoted line breaks", "1,\"A,\nx\",a,F,,\n2,\"B\"\"b\",b,M,,\n3,C,c,M,2,1\n",
         true},
        {"CSV with a stray quote", "1,A,a,F,,\n2,\"B,b,M,,\n3,C,c,M,2,1\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const PassOne expected = LineByLine(dir, c.input, c.csv);
        // An empty reference would let a pass that reads nothing succeed.
        ASSERT_FALSE(expected.statuses.empty());
        std::vector<std::size_t> sizes;
        const bool big = c.input.size() > 4096;
        // Small inputs are tried with every size from 1 to 40 bytes, so that chunk limits meet
        // line ends, quotes and the byte-order mark in many positions. The long input takes
        // multiples of 33,331 instead, up to 1,333,240 bytes.
        for (std::size_t n = 1; n <= 40; ++n) sizes.push_back(big ? n * 33331 : n);
        sizes.push_back(std::size_t{1} << 20);
        for (std::size_t chunk : sizes) {
            for (int threads : {0, 3}) {
                SCOPED_TRACE(testing::Message() << "chunk " << chunk << ", threads " << threads);
                PassOne got = InChunks(dir, c.input, c.csv, {threads, chunk});
                EXPECT_EQ(got.statuses, expected.statuses);
                EXPECT_EQ(got.unclosed, expected.unclosed);
                EXPECT_EQ(got.families, expected.families);
            }
        }
    }
}

TEST(ChunkedPasses, TheOutputIsTheSameForAnyNumberOfThreads) {
    // Some 300 KB of families: many chunks at the smallest chunk size.
    std::string input;
    for (int i = 1; i <= 6000; ++i) {
        int father = i > 40 ? i / 3 : 0, mother = i > 40 ? i / 3 + 1 : 0;
        input += std::to_string(i) + ",Name" + std::to_string(i % 97) + ",Given" +
                 std::to_string(i) + (i % 2 ? ",M," : ",F,") +
                 (father ? std::to_string(father) : "") + "," +
                 (mother ? std::to_string(mother) : "") + (i % 500 == 0 ? "\n\n" : "\n");
    }
    std::string firstGed, firstConsole;
    for (const char* threads : {"1", "2", "5"}) {
        SCOPED_TRACE(threads);
        TempDir dir;
        std::string in = dir.Write("people.txt", input);
        std::string dsc = dir.Write("people.DSC", kLayout);
        FakeConsole console;
        EXPECT_EQ(RunConversion({"--threads", threads, in, dsc}, &console, LocalDate{1, 1, 2000}),
                  EXIT_COMPLETE);
        std::string ged = ReadFile(dir / "people.GED");
        std::string text = console.Transcript();
        // The names of the temporary directories differ; the rest may not.
        ged = Body(ged);
        // The search starts again from the beginning after each replacement, which ends because
        // "DIR" does not contain the path.
        for (std::size_t at; (at = text.find(dir.path())) != std::string::npos;) {
            text.replace(at, dir.path().size(), "DIR");
        }
        if (firstGed.empty()) {
            firstGed = ged;
            firstConsole = text;
            // The first run sets the reference. The size check keeps the later comparisons from
            // passing on output that is nearly empty.
            EXPECT_GT(ged.size(), 100000u);
        } else {
            EXPECT_EQ(ged, firstGed);
            EXPECT_EQ(text, firstConsole);
        }
    }
}
