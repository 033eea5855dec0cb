// Input that is not UTF-8: read as --encoding says, as UTF-16 after a byte-order mark or by
// its zero bytes, or in the single-byte set its letters show; bytes that cannot be decoded
// become U+FFFD and are reported with their lines; --charset=ansi writes the bytes as they come.
#include <gtest/gtest.h>

#include "ged_util.h"
#include "gedcom_invariants.h"
#include "input/decoder.h"
#include "test_util.h"

namespace {

const char* const kLayout = "DEL=;\nREFN=1\nNAME=2,3,LFM\nNOTE=3\nEND\n";

std::string Utf16(const std::string& ascii, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
        out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return out;
}

}  // namespace

// Long for its table of cases, one row per case.
TEST(Decoding, InputThatIsNotUtf8) {
    struct Case {
        const char* what;
        std::string input;
        std::vector<std::string> args;
        const char* charset;
        const char* name;  // the NAME line of person 1
        const char* note;  // in the console report, or ""
    } cases[] = {
        {"Windows-1252 letters and quotes",
         "1;Lef\xE8vre;\x93\xC9tienne\x94\n",
         {},
         "UTF-8",
         "1 NAME \xE2\x80\x9C\xC3\x89tienne\xE2\x80\x9D /Lef\xC3\xA8vre/",
         ""},
        {"a byte Windows-1252 lacks",
         "1;Lind;A\x81sa\n2;Berg;Per\n3;Ek;\x8D\x8F\n",
         {"--encoding=CP1252"},
         "UTF-8",
         "1 NAME A\xEF\xBF\xBDsa /Lind/",
         ".... Bytes that cannot be decoded, written as U+FFFD: 2 (records 1, 3)\n"},
        // A UTF-8 byte-order mark says UTF-8: the bytes that are none are the ones replaced.
        {"a UTF-8 mark and a byte that is no UTF-8",
         "\xEF\xBB\xBF"
         "1;L\xC3\xB6nn;J\xE9n\xF5\xB1\n",
         {},
         "UTF-8",
         "1 NAME J\xEF\xBF\xBDn\xEF\xBF\xBD\xEF\xBF\xBD /L\xC3\xB6nn/",
         ".... Bytes that cannot be decoded, written as U+FFFD: 1 (record 1)\n"},
        // UTF-8 but for a stray byte of another set: the stray one is replaced, not the file
        // read as another set.
        {"UTF-8 letters and one stray Windows-1252 byte",
         "1;L\xC3\xB6nn;J\xC3\xB6rg\n2;M\xC3\xBCller;J\xE9r\xC3\xB4me\n3;\xC3\x85s;\xC3\x89mile\n",
         {},
         "UTF-8",
         "1 NAME J\xC3\xB6rg /L\xC3\xB6nn/",
         ".... Bytes that cannot be decoded, written as U+FFFD: 1 (record 2)\n"},
        {"Windows-1250 without --encoding, told from its letters",
         "1;Dvo\xF8\xE1k;Anton\xEDn\n2;Nov\xE1kov\xE1;R\xF9\x9E"
         "ena\n3;\xC8"
         "ern\xFD;Ji\xF8\xED\n",
         {},
         "UTF-8",
         "1 NAME Anton\xC3\xADn /Dvo\xC5\x99\xC3\xA1k/",
         "is not UTF-8: read as CP1250: Windows-1250 (sure, "},
        {"UTF-16LE without a mark, told by its zero bytes",
         Utf16("1;Lind;Asa\n2;Berg;Per\n", false).substr(2),
         {},
         "ASCII",
         "1 NAME Asa /Lind/",
         "read as UTF-16LE: no byte-order mark, told by its zero bytes"},
        {"--encoding=CP850",
         "1;M\x81ller;J\x94rg\n",
         {"--encoding=CP850"},
         "UTF-8",
         "1 NAME J\xC3\xB6rg /M\xC3\xBCller/",
         ""},
        {"--encoding on valid UTF-8: read as it is",
         "1;L\xC3\xB6nn;Jan\n",
         {"--encoding=CP850"},
         "UTF-8",
         "1 NAME Jan /L\xC3\xB6nn/",
         ""},
        {"--encoding=ISO-8859-2",
         "1;\xA3ukasz;Jan\n",
         {"--encoding=ISO-8859-2"},
         "UTF-8",
         "1 NAME Jan /\xC5\x81ukasz/",
         ""},
        {"UTF-16LE with its mark",
         Utf16("1;Lind;Asa\n", false),
         {},
         "ASCII",
         "1 NAME Asa /Lind/",
         ""},
        {"UTF-16BE with its mark",
         Utf16("1;Lind;Asa\n", true),
         {},
         "ASCII",
         "1 NAME Asa /Lind/",
         ""},
        {"--charset=ansi",
         "1;Lef\xE8vre;Jan\n",
         {"--charset=ansi"},
         "ANSI",
         "1 NAME Jan /Lef\xE8vre/",
         ""},
        {"--charset=ansi, UTF-8 input",
         "1;L\xC3\xB6nn;Jan\n",
         {"--charset=ansi"},
         "ANSI",
         "1 NAME Jan /L\xC3\xB6nn/",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        RunResult r = Convert(dir, c.input, kLayout, c.args);
        ASSERT_EQ(r.status, 0) << r.transcript;
        EXPECT_NE(r.ged.find(std::string("\r\n1 CHAR ") + c.charset + "\r\n"), std::string::npos);
        EXPECT_EQ(GedLines(Record(r.ged, "@I001@"))[1], c.name);
        if (c.note[0] != '\0') {
            EXPECT_NE(r.transcript.find(c.note), std::string::npos) << r.transcript;
        }
        if (std::string(c.charset) != "ANSI") {
            EXPECT_EQ(CheckGedcomInvariants(r.ged).Violations, std::vector<std::string>{});
        }
    }
}

// The descriptor is decoded by the same rules: a Windows-1252 label and submitter become UTF-8.
TEST(Decoding, DescriptorThatIsNotUtf8) {
    TempDir dir;
    RunResult r = Convert(dir, "1;Lind;Asa;x\n",
                          "DEL=;\nREFN=1\nNAME=2,3,LFM\nEVENT=F\xD6"
                          "DD,4\nSUBMTR=J\xF6rg\nEND\n");
    ASSERT_EQ(r.status, 0) << r.transcript;
    EXPECT_NE(r.transcript.find(".... " + (dir / "people.DSC") + " is not UTF-8: read as CP1252\n"),
              std::string::npos)
        << r.transcript;
    EXPECT_NE(r.ged.find("\r\n1 CHAR UTF-8\r\n"), std::string::npos);
    EXPECT_NE(r.ged.find("\r\n0 @U1@ SUBM\r\n1 NAME J\xC3\xB6rg\r\n"), std::string::npos);
    // No event tag: written as EVEN with its label, decoded, as the TYPE.
    EXPECT_NE(r.ged.find("\r\n1 EVEN\r\n2 TYPE F\xC3\x96"
                         "DD\r\n2 DATE x\r\n"),
              std::string::npos)
        << r.ged;
}

// A name iconv does not know is refused on the command line.
TEST(Decoding, UnknownEncodingIsAUsageError) {
    EXPECT_FALSE(IsKnownEncoding("NO-SUCH-CHARSET"));
    EXPECT_TRUE(IsKnownEncoding("CP1252"));
    TempDir dir;
    RunResult r = Convert(dir, "1;Lind;Asa\n", kLayout, {"--encoding=NO-SUCH-CHARSET"});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(FileExists(dir / "people.GED"));
}
