// Line ends: LF, CR LF, and CR alone in a file that holds no LF outside double quotes.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "input/line_reader.h"
#include "input_fixture.h"

TEST(LineEnds, CrAloneOnlyWithoutALfOutsideQuotes) {
    struct Case {
        const char* what;
        std::string text;
        char lineEnd;
    } cases[] = {
        {"LF", "1,a\n2,b\n", '\n'},
        {"CR LF", "1,a\r\n2,b\r\n", '\n'},
        {"CR alone", "1,a\r2,b\r", '\r'},
        {"a CR inside LF lines", "1,a\rx\n2,b\n", '\n'},
        {"a LF inside a quoted field of CR lines", "ID,Note\r1,\"a\nb\"\r2,b\r", '\r'},
        {"one CR line", "1,a\r", '\r'},
        {"a quoted CR inside LF lines", "1,\"a\rx\"\n", '\n'},
        {"a stray quote in CR LF lines", "1,5'11\",a\r\n2,b\r\n", '\n'},
        {"CR lines after a stray quote, no LF", "1,5'11\",a\r2,b\r", '\r'},
        // Far beyond the first block read.
        {"one LF after 100000 CR lines", std::string(100000, '\r') + "\n", '\n'},
        {"CR lines after 100000 bytes without a line end",
         std::string(100000, 'x') + "\r1,a\r2,b\r", '\r'},
        {"neither", "1,a", '\n'},
        {"empty", "", '\n'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string path = dir.Write("in.txt", c.text);
        int fd = open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(LineEndOf(fd), c.lineEnd);
        close(fd);
    }
}

// A file written with CR line ends (descriptor too) reads line by line; the CR is no part of a
// field.
TEST(LineEnds, CrLinesAreLines) {
    TempDir dir;
    auto in =
        LoadInput(dir, "DEL=,\rREFN=1\rSEX=2\rOCCU=3\rFATHER=4\rEND\r", "1,M,Smith\r\r2,F,,1\r3,M");
    ASSERT_EQ(in->error, SUCCESS);
    using F = std::vector<std::optional<std::string>>;
    ASSERT_EQ(in->file->ReadAndParseRecord(), SUCCESS);
    EXPECT_EQ(FourFields(*in->file), (F{"1", "M", "Smith", std::nullopt}));
    EXPECT_EQ(in->file->ReadAndParseRecord(), ERROR_EOL);
    ASSERT_EQ(in->file->ReadAndParseRecord(), SUCCESS);
    EXPECT_EQ(FourFields(*in->file), (F{"2", "F", std::nullopt, "1"}));
    ASSERT_EQ(in->file->ReadAndParseRecord(), SUCCESS);
    EXPECT_EQ(FourFields(*in->file), (F{"3", "M", std::nullopt, std::nullopt}));
    EXPECT_EQ(in->file->ReadAndParseRecord(), ERROR_EOF);
}
