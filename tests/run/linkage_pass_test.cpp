// Pass one in chunks on worker threads, held against the line-by-line reading of the same
// record reader and linkage.
#include "pass_fixture.h"

using namespace pass_fixture;
using namespace std::string_literals;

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
        // Findings about reference texts get the record numbers of their lines.
        {"reference texts",
         "I60,M,one,\n61.5,F,,70abc\n" + Good(63) + "\n@I62@,M,9999999999,I60\nP60,F\n"},
        // A file without LF: each chunk's reader finds its line starts at the CRs.
        {"CR line ends", "\xEF\xBB\xBF" + Good(46) + "\r47,\r\r48,F,,2048\r49\r" + Good(50)},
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
        {"CR line ends", Good(51) + "\r52,M,1052,2052,\"a\rb\"\r\r" + Good(53) + "\r"},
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

// Until a line names a person by name, the workers read the lines without the keys of their
// people's own names; from such a line on the linkage keeps them, and a chunk read ahead without
// them is read again (every chunk, with NameKeysAlwaysLate). Parents and spouses named after
// the first name, and the one before it, are found as line by line.
TEST(Passes, OwnNamesReadAgainWhereTheWorkersLeftThemOut) {
    const char* layout =
        "DEL=|\nREFN=1\nNAME=2,,3,FML\nSEX=4\nFATHER=5\nMOTHER=6\nSPOUSE=7\n"
        "EVENT=BIRT,8\nEND\n";
    std::string input;
    for (int n = 1; n <= 300; ++n)
        input += std::to_string(n) + "|" + LetterName(n) + "|Lind|M||||1800\n";
    input += "301|Kid|Lind|F|" + LetterName(150) + " Lind|||1830\n";
    for (int n = 302; n <= 600; ++n) {
        input += std::to_string(n) + "|" + LetterName(n) + "|Berg|" + (n % 2 == 1 ? "M" : "F") +
                 "||||1801\n";
    }
    for (int k = 0; k < 140; ++k) {
        const int father = 303 + 2 * k, mother = 304 + 2 * k;
        input += std::to_string(700 + k) + "|Kid|Berg|M|" + LetterName(father) + " Berg|" +
                 LetterName(mother) + " Berg|" +
                 (k % 3 == 0 ? LetterName(mother + 2) + " Berg" : "") + "|1830\n";
    }
    TempDir dir;
    const std::string file = dir.Write("people.txt", input);
    const std::string descriptor = dir.Write("people.DSC", layout);
    auto finished = [](GEDCOM_FILE& gedcom) {
        gedcom.FinishLinkage(1);
        std::vector<std::string> state;
        for (const FAMILY& f : gedcom.Families()) state.push_back(Describe(f));
        for (const Finding& f : gedcom.Findings()) state.push_back(Describe(f));
        return state;
    };
    std::vector<std::string> expected;
    {
        auto in = OpenInput(file, descriptor, false);
        auto gedcom = OpenOutput(in->file.get());
        for (int status = in->file->ReadAndParseRecord(); !PassEnded(status);
             status = in->file->ReadAndParseRecord()) {
            if (status == SUCCESS) gedcom->CreateFamilyLinkage(in->file.get());
        }
        expected = finished(*gedcom);
    }
    auto has = [&](const std::string& text) {
        return std::any_of(expected.begin(), expected.end(),
                           [&](const std::string& s) { return s.find(text) != std::string::npos; });
    };
    ASSERT_TRUE(has(": W304 H303 C700")) << "the parents by name are linked line by line";
    ASSERT_TRUE(has(": W150 H0 C301") || has(": W0 H150 C301"));
    ASSERT_TRUE(has(": W306 H700"));  // a spouse by name
    for (bool late : {false, true}) {
        for (int threads : {0, 3}) {
            for (std::size_t size : {std::size_t{700}, std::size_t{1} << 20}) {
                SCOPED_TRACE(std::string(late ? "always late, " : "") + "threads " +
                             std::to_string(threads) + ", chunks of " + std::to_string(size));
                auto in = OpenInput(file, descriptor, false);
                auto gedcom = OpenOutput(in->file.get());
                PassSettings settings{threads, size};
                settings.NameKeysAlwaysLate = late;
                LinkagePass pass(in->file.get(), gedcom.get(), settings);
                int status = pass.Next();
                for (; !PassEnded(status); status = pass.Next()) {
                    if (status == SUCCESS) pass.Take();
                }
                ASSERT_EQ(status, ERROR_EOF);
                ASSERT_EQ(pass.AddEarlierNames(), SUCCESS);
                EXPECT_EQ(finished(*gedcom), expected);
            }
        }
    }
}
