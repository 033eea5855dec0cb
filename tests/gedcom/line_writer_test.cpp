// The form of every output line: the 255-character limit with CONC continuation lines, the
// '@' escape, control characters, texts of any length and the character set of the header.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "ged_util.h"
#include "gedcom/line_writer.h"
#include "gedcom_invariants.h"
#include "run/rowkin.h"
#include "test_util.h"

namespace {

std::string Repeat(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// Checks the physical lines of `ged`: at most 255 characters with CR LF, no pieces that cut
// an "@@" or a UTF-8 character; when `blankRule`, no cut next to a blank; when `pointerRule`,
// no piece of a continued value that begins and ends with '@' (which readers take for a
// pointer).
void CheckLineForm(const std::string& ged, bool blankRule, bool pointerRule = true) {
    std::vector<std::string> lines = GedLines(ged);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        SCOPED_TRACE(line);
        EXPECT_LE(line.size() + 2, 255u);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
        // The value part: after level and tag (and a cross-reference on level 0 lines).
        std::size_t tagEnd = line.find(' ', line.find(' ') + 1);
        if (tagEnd == std::string::npos) continue;
        std::string value = line.substr(tagEnd + 1);
        if (line.rfind("0 @", 0) != 0) {
            for (std::size_t at = value.find('@'); at != std::string::npos;
                 at = value.find('@', at)) {
                std::size_t run = value.find_first_not_of('@', at);
                if (run == std::string::npos) run = value.size();
                bool pointer = value.size() > 2 && value.front() == '@' && value.back() == '@' &&
                               value.find('@', 1) == value.size() - 1;
                if (!pointer) {
                    EXPECT_EQ((run - at) % 2, 0u) << "odd run of @ at " << at;
                }
                at = run;
            }
        }
        auto isConc = [&](std::size_t n) {
            std::size_t blank = n < lines.size() ? lines[n].find(' ') : std::string::npos;
            return blank != std::string::npos && lines[n].compare(blank, 6, " CONC ") == 0;
        };
        if (pointerRule && (isConc(i) || isConc(i + 1)) && value.size() > 1) {
            EXPECT_FALSE(value.front() == '@' && value.back() == '@') << "looks like a pointer";
        }
        if (!isConc(i) || value.empty()) continue;
        EXPECT_NE(static_cast<unsigned char>(value[0]) & 0xC0, 0x80u)
            << "piece starts inside a UTF-8 character";
        if (blankRule) {
            const std::string& before = lines[i - 1];
            EXPECT_FALSE(value[0] == ' ' || before.back() == ' ')
                << "cut next to a blank after: " << before;
        }
    }
}

}  // namespace

// Long values are continued on CONC lines one level deeper; the pieces joined give the value.
// Each value is written at level 1 (a NOTE) and at level 2 (the place of a BIRT).
TEST(GedcomLines, LongValuesAreContinued) {
    const char* layout = "DEL=|\nREFN=1\nEVENT=BIRT,,2\nNOTE=2\nEND\n";
    struct Case {
        const char* what;
        std::string value;
        bool blankRule;    // every stretch of the value has two non-blank characters in a row
        bool pointerRule;  // and no stretch of a line's length is all '@'
    } cases[] = {
        {"one long word", Repeat("x", 700), true, true},
        {"words", Repeat("words ", 130), true, true},
        {"two-byte characters", Repeat("\xC3\xA5", 400), true, true},
        {"three-byte characters", Repeat("\xE2\x82\xAC", 300), true, true},
        {"four-byte characters", Repeat("\xF0\x9F\x98\x80", 200), true, true},
        {"odd start before two-byte characters", "x" + Repeat("\xC3\xA5", 400), true, true},
        {"only '@'", Repeat("@", 301), true, false},
        {"'@' after one letter", "x" + Repeat("@", 301), true, false},
        {"an '@' at the cut", Repeat("x", 245) + "@" + Repeat("y", 300), true, true},
        // Cut at the longest, the second piece would run from one '@' to the next.
        {"a piece from '@' to '@'", Repeat("x", 246) + "@" + Repeat("y", 242) + "@zzz", true, true},
        {"a value that begins with '@'", "@" + Repeat("y", 242) + "@" + Repeat("z", 30), true,
         true},
        {"short runs of '@'", Repeat("ab" + Repeat("@", 60) + " ", 10), true, true},
        {"blanks only around single letters", Repeat("a ", 300), false, true},
        {"a long run of blanks", "a" + Repeat(" ", 600) + "b", false, true},
        {"fits exactly at level 1", Repeat("z", 246), true, true},
        {"one character too many at level 1", Repeat("z", 247), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        RunResult r = Convert(dir, "1|" + c.value + "|" + c.value + "\n", layout);
        EXPECT_EQ(r.status, EXIT_COMPLETE);
        CheckLineForm(r.ged, c.blankRule, c.pointerRule);
        std::vector<std::string> whole = Unfolded(r.ged);
        std::string note, place;
        for (const std::string& line : whole) {
            if (line.rfind("1 NOTE ", 0) == 0) note = line.substr(7);
            if (line.rfind("2 PLAC ", 0) == 0) place = line.substr(7);
        }
        EXPECT_EQ(Unescape(note), c.value);
        EXPECT_EQ(Unescape(place), c.value);
        bool continued = r.ged.find("\r\n2 CONC ") != std::string::npos;
        EXPECT_EQ(continued, 7 + note.size() + 2 > 255);
    }
}

// Texts of any length reach the output whole: dates, tags, names, occupations, places and
// pass-through values.
TEST(GedcomLines, LongTextsAreNotCut) {
    std::string date = "ABT 12 MARCH 1850, OR SOME YEARS LATER, THE BOOK IS UNCLEAR";
    std::string tag = "_MILITARY_SERVICE_RECORD";
    std::string given = Repeat("Ann", 100), surname = Repeat("Lind", 80);
    std::string occupation = Repeat("weaver and ", 30);
    std::string place = Repeat("Holm, ", 100) + "Dale";
    std::string note = Repeat("A very long note. ", 300);
    std::string layout =
        "DEL=|\nREFN=1\nNAME=2,3,LFM\nOCCU=4\nEVENT=" + tag + ",5,6\nNOTE=6\nEND\n";
    TempDir dir;
    RunResult r = Convert(dir,
                          "1|" + surname + "|" + given + "|" + occupation + "|" + date + "|" +
                              place + "|" + note + "\n",
                          layout);
    EXPECT_EQ(r.status, EXIT_COMPLETE);
    CheckLineForm(r.ged, true);
    std::vector<std::string> whole = Unfolded(Record(r.ged, "@I001@"));
    EXPECT_EQ(whole,
              (std::vector<std::string>{"0 @I001@ INDI", "1 NAME " + given + " /" + surname + "/",
                                        "1 SEX U", "1 OCCU " + occupation, "1 " + tag,
                                        "2 DATE " + date, "2 PLAC " + place, "1 NOTE " + note}));
}

// Every '@' of a value is doubled; the pointers keep their single '@'.
TEST(GedcomLines, AtSignsInValuesAreDoubled) {
    const char* layout =
        "DEL=,\nREFN=1\nNAME=2,3,LFM\nSEX=4\nFATHER=5\nMOTHER=6\nEVENT=RESI,7,8\nNOTE=8\nEND\n";
    TempDir dir;
    RunResult r = Convert(dir, "13,@Lind@,Carl@,M,11,12,@1850,@home@,a@b @@ c@\n", layout);
    EXPECT_EQ(Record(r.ged, "@I013@"),
              "0 @I013@ INDI\r\n1 NAME Carl@@ /@@Lind@@/\r\n1 SEX M\r\n1 RESI\r\n"
              "2 DATE @@1850\r\n2 PLAC @@home@@\r\n1 NOTE a@@b @@@@ c@@\r\n1 FAMC @F001@\r\n");
    EXPECT_EQ(LinkProblems(r.ged), std::vector<std::string>{});
}

// NUL, a lone CR and the other C0 controls but tab would break the line form: written as
// blanks. Tab and DEL stay.
TEST(GedcomLines, ControlCharactersBecomeBlanks) {
    const char* layout = "DEL=,\nREFN=1\nNAME=2,3,LFM\nEVENT=BIRT,4,5\nNOTE=5\nEND\n";
    const char input[] = "13,Li\x01nd,A\tB,18\r50,Ho\x1blm,n\0u\x0bl\x0cl\x1f.\x7f\n";
    TempDir dir;
    RunResult r = Convert(dir, std::string(input, sizeof input - 1), layout);
    EXPECT_EQ(Record(r.ged, "@I013@"),
              "0 @I013@ INDI\r\n1 NAME A\tB /Li nd/\r\n1 SEX U\r\n1 BIRT\r\n2 DATE 18 50\r\n"
              "2 PLAC Ho lm\r\n1 NOTE n u l l .\x7f\r\n");
    CheckLineForm(r.ged, false);
}

// "1 CHAR ASCII" for input of bytes below 128, "1 CHAR UTF-8" for anything else: input that is
// not UTF-8 is read as Windows-1252.
TEST(GedcomLines, CharacterSet) {
    // The input is scanned in chunks of 1 MiB: here a character straddles the first boundary.
    std::string straddling =
        "1,Lind," + std::string((std::size_t{1} << 20) - 11, 'a') + "\n" + "2,\xC3\xA5sa\n";
    struct Case {
        const char* what;
        std::string input;
        const char* charset;
    } cases[] = {
        {"ASCII", "1,Lind,Carl\n", "ASCII"},
        {"UTF-8", "1,L\xC3\xB6nn,\xC3\x85sa\n", "UTF-8"},
        {"UTF-8 with a byte order mark",
         "\xEF\xBB\xBF"
         "1,Lind,\xE2\x82\xAC\n",
         "UTF-8"},
        {"Latin-1", "1,L\xF6nn,\xC5sa\n", "UTF-8"},
        {"UTF-8 and one Latin-1 byte", "1,L\xC3\xB6nn,\xC5sa\n", "UTF-8"},
        {"an overlong form", "1,L\xC0\xAFnn,Asa\n", "UTF-8"},
        {"a character cut by the end", "1,Lind,Asa\xC3", "UTF-8"},
        {"UTF-8 across a chunk boundary", straddling, "UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        RunResult r = Convert(dir, c.input, "DEL=,\nREFN=1\nNAME=2,3,LFM\nEND\n");
        EXPECT_EQ(r.ged.substr(0, ExpectedHeader(dir / "people.GED", c.charset).size()),
                  ExpectedHeader(dir / "people.GED", c.charset));
        EXPECT_EQ(CheckGedcomInvariants(r.ged).Violations, std::vector<std::string>{});
    }
}

// The writer's own forms of a line (a head made once, a value in parts, a value known to be
// plain) give the very lines of WriteLine(level, tag, value), whichever path they take: the
// fast path for a plain value that fits, the careful one for everything else.
TEST(GedcomLines, HeadsAndPartsGiveTheLinesOfWriteLine) {
    struct Case {
        const char* what;
        int level;
        std::string tag;
        std::vector<std::string> parts;
    } cases[] = {
        {"a short name", 1, "NAME", {"Carl", " ", "Johan", " /", "Lind", "/"}},
        {"no parts at all", 2, "PLAC", {}},
        {"empty parts", 1, "NAME", {"", "//"}},
        {"one character short of the limit", 1, "NOTE", {Repeat("x", 200), Repeat("y", 45)}},
        {"exactly at the limit", 1, "NOTE", {Repeat("x", 200), Repeat("y", 46)}},
        {"one character past it", 1, "NOTE", {Repeat("x", 200), Repeat("y", 47)}},
        {"a long place", 2, "PLAC", {Repeat("Holm", 50), ", ", Repeat("Dale", 50)}},
        {"'@' in a part", 1, "NAME", {"a@b", " /", "@@", "/"}},
        {"control characters", 1, "OCCU", {"we\x01ver", "\tand\r", "\nmore"}},
        {"a tag with a control character", 1, "_X\x02Y", {"value"}},
        {"level ten", 10, "NOTE", {Repeat("z", 300)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string joined;
        for (const std::string& part : c.parts) joined += part;
        GedcomWriter expected;
        expected.WriteLine(c.level, c.tag, joined);
        std::string want(expected.Data(), expected.Size());

        std::vector<std::string_view> views(c.parts.begin(), c.parts.end());
        bool plain = std::none_of(joined.begin(), joined.end(), [](char ch) {
            return ch == '@' || static_cast<unsigned char>(ch) < 0x20;
        });
        LineHead head(c.level, c.tag);
        GedcomWriter parts, value, unknown;
        parts.WriteParts(head, views, plain);
        value.WriteLine(head, joined, plain);
        unknown.WriteLine(head, joined, false);
        EXPECT_EQ(std::string(parts.Data(), parts.Size()), want);
        EXPECT_EQ(std::string(value.Data(), value.Size()), want);
        EXPECT_EQ(std::string(unknown.Data(), unknown.Size()), want);
    }
}

// A line break in a text starts a CONT line at the next level; a long line of it is continued
// on CONC lines at that same level; a lone CR is no line break. Without a line break the text
// is the line WriteLine makes.
TEST(GedcomLines, LineBreaksInATextAreContLines) {
    std::string longLine = Repeat("x", 300);
    struct Case {
        const char* what;
        std::string value;
        std::string lines;
    } cases[] = {
        {"one line", "a b", "1 NOTE a b\r\n"},
        {"LF and CR LF", "first\nsecond\r\nthird",
         "1 NOTE first\r\n2 CONT second\r\n2 CONT third\r\n"},
        {"empty lines", "\nmid\n\n", "1 NOTE\r\n2 CONT mid\r\n2 CONT\r\n2 CONT\r\n"},
        {"a lone CR", "a\rb\nc@d", "1 NOTE a b\r\n2 CONT c@@d\r\n"},
        {"a long line after a break", "x\n" + longLine,
         "1 NOTE x\r\n2 CONT " + Repeat("x", 246) + "\r\n2 CONC " + Repeat("x", 54) + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GedcomWriter out;
        out.WriteText(LineHead(1, "NOTE"), c.value, false);
        EXPECT_EQ(std::string(out.Data(), out.Size()), c.lines);
    }
}

// In a CSV file: a line break in a NOTE or pass-through value goes onto CONT lines, one in a
// name, date or place becomes a blank.
TEST(GedcomLines, LineBreaksOfCsvFields) {
    const char* layout =
        "DEL=,\nREFN=1\nNAME=2,3,LFM\nSEX=4\nEVENT=BIRT,5,6\nNOTE=6\n_NOTE2=7\nEND\n";
    TempDir dir;
    RunResult r = Convert(dir,
                          "1,\"Lind\nBerg\",Anna,\"F\r\n\",\"12\nMAR 1850\",\"Holm\r\nDale\","
                          "\"in the\r\nbook\",\"two\nlines\"\n",
                          layout, {"--csv"});
    EXPECT_EQ(r.status, EXIT_COMPLETE);
    EXPECT_EQ(Record(r.ged, "@I001@"),
              "0 @I001@ INDI\r\n1 NAME Anna /Lind Berg/\r\n1 SEX F\r\n1 BIRT\r\n"
              "2 DATE 12 MAR 1850\r\n2 PLAC Holm Dale\r\n1 NOTE in the\r\n2 CONT book\r\n"
              "1 _NOTE2 two\r\n2 CONT lines\r\n");
    CheckLineForm(r.ged, true);
}

// Values of every length up to past the last short copy go out byte for byte, each from a
// buffer of its own size (a copy that reads past a value's end is caught by the address
// sanitizer), one after the other on the same writer.
TEST(GedcomLines, ValuesOfEveryShortLengthAreCopiedWhole) {
    GedcomWriter out;
    std::string expected;
    LineHead head(1, "NOTE");
    for (std::size_t n = 0; n <= 70; ++n) {
        std::vector<char> value(n);
        for (std::size_t i = 0; i < n; ++i) value[i] = static_cast<char>('A' + (i * 7 + n) % 26);
        std::string_view text(value.data(), n);
        out.WriteLine(head, text, true);
        std::string_view parts[] = {text, text};
        out.WriteParts(head, parts, true);
        expected += "1 NOTE " + std::string(text) + "\r\n";
        expected += "1 NOTE " + std::string(text) + std::string(text) + "\r\n";
    }
    EXPECT_EQ(std::string(out.Data(), out.Size()), expected);
}
