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
