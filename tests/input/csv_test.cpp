#include <gtest/gtest.h>

#include <optional>

#include "input/ascfile.h"
#include "test_util.h"

namespace {

// What one read gave: its status, its record number and fields 1 to 3 ("-" for absent).
struct Read {
    int status;
    int record;
    std::string fields;
    int unclosedLine;
    bool operator==(const Read&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Read& r) {
    return os << "{" << r.status << ", " << r.record << ", \"" << r.fields << "\", "
              << r.unclosedLine << "}";
}

// Reads every record of `input` with three pass-through fields and the given delimiter.
std::vector<Read> ReadAll(const std::string& input, bool csv, char delimiter = ',') {
    TempDir dir;
    std::string descriptor = std::string("DEL=") + delimiter + "\nA=0\nB=1\nC=2\nEND\n";
    std::string in = dir.Write("in.txt", input);
    std::string dsc = dir.Write("in.DSC", descriptor);
    FakeConsole console;
    int error = SUCCESS;
    InputSettings settings;
    settings.Csv = csv;
    ASCII_FILE file(in.c_str(), dsc.c_str(), &error, &console, settings);
    EXPECT_EQ(error, SUCCESS);
    std::vector<Read> reads;
    for (int guard = 0; guard < 100; ++guard) {
        int status = file.ReadAndParseRecord();
        if (status == ERROR_EOF) break;
        std::string fields;
        for (int i = 0; i < 3; ++i) {
            std::string label, value;
            file.getGedcom(i, &label, &value);
            if (i > 0) fields += "|";
            fields += value.empty() ? "-" : value;
        }
        reads.push_back({status, file.getRecordNumber(), fields, file.getUnclosedQuoteLine()});
    }
    return reads;
}

TEST(CsvReading, SplitsRecordsByQuotingRules) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<Read> expected;
    };
    const Case cases[] = {
        {"quoted delimiter", "1,\"Holm, Dale\",x\n", {{SUCCESS, 1, "1|Holm, Dale|x", 0}}},
        {"doubled quote",
         "1,\"called \"\"Smed\"\"\",\"\"\"\"\n",
         {{SUCCESS, 1, "1|called \"Smed\"|\"", 0}}},
        {"empty quoted field is absent", "\"\",\" \",\n", {{SUCCESS, 1, "-| |-", 0}}},
        {"quote inside an unquoted field is a character",
         "1,O\"Neill,x\"y\n",
         {{SUCCESS, 1, "1|O\"Neill|x\"y", 0}}},
        {"text after the closing quote is kept", "1,\"ab\"c,d\n", {{SUCCESS, 1, "1|abc|d", 0}}},
        {"a quoted field spans lines; the counter counts records",
         "1,\"first\nsecond\",x\n2,y,z\n",
         {{SUCCESS, 1, "1|first\nsecond|x", 0}, {SUCCESS, 2, "2|y|z", 0}}},
        {"CR LF line ends, also inside quotes, and a byte-order mark",
         "\xEF\xBB\xBF"
         "1,\"a\r\nb\",c\r\n2,d,e\r\n",
         {{SUCCESS, 1, "1|a\nb|c", 0}, {SUCCESS, 2, "2|d|e", 0}}},
        {"last record without a line end", "1,\"a,b\"", {{SUCCESS, 1, "1|a,b|-", 0}}},
        {"empty line",
         "1,a,b\n\n2,c,d\n",
         {{SUCCESS, 1, "1|a|b", 0}, {ERROR_EOL, 2, "-|-|-", 0}, {SUCCESS, 3, "2|c|d", 0}}},
        {"no delimiter outside quotes", "\"1,2,3\"\n", {{ERROR_NO_FIELDS, 1, "-|-|-", 0}}},
        // A quote never closed is taken as a stray one: its line is split as it stands, and
        // the lines after it are records of their own.
        {"quote open at the end of the file",
         "1,a,b\n2,\"Lind,Carl\n3,c,d\n",
         {{SUCCESS, 1, "1|a|b", 0}, {SUCCESS, 2, "2|Lind|Carl", 2}, {SUCCESS, 3, "3|c|d", 0}}},
        {"quote open on the last line", "1,\"a,b", {{SUCCESS, 1, "1|a|b", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadAll(c.input, true), c.expected);
    }
}

TEST(CsvReading, LineNumberOfAnUnclosedQuoteCountsLinesNotRecords) {
    std::vector<Read> reads = ReadAll("1,\"a\nb\",c\n2,\"open,x\n", true);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[1], (Read{SUCCESS, 2, "2|open|x", 3}));
}

TEST(CsvReading, SemicolonDelimiter) {
    EXPECT_EQ(ReadAll("1;\"Holm; Dale\";\"a,b\"\n", true, ';'),
              (std::vector<Read>{{SUCCESS, 1, "1|Holm; Dale|a,b", 0}}));
}

TEST(CsvReading, WithoutTheOptionQuotesAreOnlyStrippedAtTheEnds) {
    EXPECT_EQ(ReadAll("1,\"Holm, Dale\",x\n", false),
              (std::vector<Read>{{SUCCESS, 1, "1|Holm| Dale", 0}}));
}

TEST(CsvReading, RecordOfSeveralLinesOverTheLimitIsTakenForAStrayQuote) {
    // The quote closes only on the last line, more than 1 MiB on: it is taken for a stray one
    // and the reading goes on with the next line, so nothing is lost.
    std::string input = "1,\"open,x\n";
    std::string filler = std::string(100000, 'a') + ",b\n";
    while (input.size() <= LineReader::kMaxLine + 2000) input += filler;
    input += "2,\"again,y\n";
    std::vector<Read> reads = ReadAll(input, true);
    ASSERT_GE(reads.size(), 2u);
    EXPECT_EQ(reads[0], (Read{SUCCESS, 1, "1|open|x", 1}));
    EXPECT_EQ(reads[1], (Read{SUCCESS, 2, std::string(100000, 'a') + "|b|-", 0}));
    // Every record is one line here, so the second stray quote stands on line n of record n.
    int n = static_cast<int>(reads.size());
    EXPECT_EQ(reads.back(), (Read{SUCCESS, n, "2|again|y", n}));
}

TEST(CsvReading, ConversionReportsTheUnclosedQuoteAndKeepsTheRecord) {
    TempDir dir;
    RunResult r = Convert(dir, "1,\"Lind,Carl,M\n2,Holm,Anna,F\n",
                          "DEL=,\nREFN=1\nNAME=2,3,LFM\nSEX=4\nEND\n", {"--csv"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.transcript.find("\n\n*** Record 1 (line 1): a quote is not closed before the end "
                                "of the file or within 1 MiB; the line is read as it stands, "
                                "split at every delimiter\n"),
              std::string::npos)
        << r.transcript;
    EXPECT_NE(r.ged.find("0 @I001@ INDI\r\n1 NAME Carl /Lind/\r\n1 SEX M\r\n"), std::string::npos);
    EXPECT_NE(r.ged.find("0 @I002@ INDI\r\n1 NAME Anna /Holm/\r\n1 SEX F\r\n"), std::string::npos);
}

}  // namespace
