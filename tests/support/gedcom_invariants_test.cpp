// The invariant checker that the fuzz targets, fault and load tests rely on: it must accept a
// sound file and name every kind of breakage.
#include "gedcom_invariants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::vector<std::string> kSound = {
    "0 HEAD",        "1 CHAR UTF-8",  "0 @I001@ INDI", "1 NAME Anna /Lind/", "1 NOTE a@@b",
    "1 FAMS @F001@", "0 @I002@ INDI", "1 FAMS @F001@", "0 @I003@ INDI",      "1 FAMC @F001@",
    "0 @F001@ FAM",  "1 HUSB @I002@", "1 WIFE @I001@", "1 CHIL @I003@",      "0 TRLR",
};

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    // Ends the last line with CR LF too, which the checker requires.
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// kSound with line `index` (0-based) replaced by `line`, or removed when `line` is null.
std::string With(std::size_t index, const char* line) {
    // Works on a copy, so one case cannot affect the next.
    std::vector<std::string> lines = kSound;
    if (line == nullptr) {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
    } else {
        lines[index] = line;
    }
    return Join(lines);
}

// One violation per line, used both for searching and as the failure message.
std::string AllViolations(const GedcomCheck& check) {
    std::string text;
    for (const std::string& v : check.Violations) text += v + "\n";
    return text;
}

}  // namespace

// Guards against false alarms: bytes that look suspicious but are allowed must leave the count at
// zero.
TEST(GedcomInvariants, AcceptsSoundFiles) {
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"the base file", Join(kSound)},
        {"a byte above 127 that is no UTF-8 under ANSI",
         Join({"0 HEAD", "1 CHAR ANSI", "0 @I001@ INDI", "1 NAME \xC3", "0 TRLR"})},
        {"a value continued with CONC, a tab and an empty value",
         Join({"0 HEAD", "0 @I001@ INDI", "1 NOTE a\tb", "2 CONC c", "1 OCCU ", "0 TRLR"})},
    };
    for (const Case& c : cases) {
        // Names the table row in a failure message, since all rows share the same expectations.
        SCOPED_TRACE(c.what);
        GedcomCheck check = CheckGedcomInvariants(c.text);
        EXPECT_TRUE(check.ok()) << AllViolations(check);
    }
    // Counts the records as well, so that a checker which skipped records could not pass by
    // reporting nothing.
    GedcomCheck base = CheckGedcomInvariants(Join(kSound));
    EXPECT_EQ(base.Individuals, 3u);
    EXPECT_EQ(base.Families, 1u);
}

// Each row breaks the sound file in one place, or builds a small file of its own, and names text
// that must appear among the violations. One change can cause several: "x\n" after the trailer is
// reported for its line end and again for its position.
TEST(GedcomInvariants, NamesEachBreakage) {
    // "1 NOTE " is 7 bytes, so 7 + 247 = 254, and CR LF makes 256, one more than allowed.
    std::string longNote = "1 NOTE " + std::string(247, 'x');  // 256 bytes with CR LF
    struct Case {
        const char* what;
        std::string text;
        const char* expected;  // part of the first violation
    } cases[] = {
        {"LF alone", Join(kSound) + "x\n", "line 16: line ends with LF without CR"},
        {"no line end at the end", Join(kSound).substr(0, Join(kSound).size() - 2),
         "line 15: the last line has no CR LF"},
        {"line too long", With(4, longNote.c_str()), "line 5: line of 256 bytes"},
        {"level jump", With(3, "3 NAME Anna"), "line 4: level 3 after level 0"},
        {"level with leading zero", With(3, "01 NAME Anna"), "line 4: level with a leading zero"},
        {"two blanks after the level", With(3, "1  NAME Anna"), "line 4: no tag"},
        {"no blank after the level", With(3, "1NAME"), "line 4: no blank after the level"},
        {"pointer on level 1", With(4, "1 @N1@ NOTE x"), "line 5: a pointer before the tag"},
        {"unterminated pointer", With(2, "0 @I001 INDI"), "line 3: malformed pointer"},
        {"'@' in a tag", With(4, "1 NO@TE x"), "line 5: tag holds an '@'"},
        {"lone '@' in a value", With(4, "1 NOTE a@b"), "line 5: unescaped '@'"},
        {"pointer as a plain value", With(4, "1 NOTE @I002@"), "line 5: unescaped '@'"},
        {"control character", With(4, "1 NOTE a\x01z"), "line 5: control character"},
        {"lone CR in a value", With(4, "1 NOTE a\rz"), "line 5: control character"},
        {"no HEAD first", With(0, "0 HEAD x"), "line 1: the file does not begin"},
        {"no trailer", With(14, nullptr), "the file does not end with \"0 TRLR\""},
        {"line after the trailer", Join(kSound) + "0 TRLR\r\n", "line 16: line after the trailer"},
        {"record without pointer", With(6, "0 INDI"), "line 7: record without a pointer"},
        {"record twice", With(8, "0 @I002@ INDI"), "record @I002@ again (first on line 7)"},
        {"dangling FAMS", With(5, "1 FAMS @F009@"), "line 6: FAMS @F009@ points to no record"},
        {"FAMS to a person", With(5, "1 FAMS @I002@"), "points to a record that is not a FAM"},
        {"CHIL to a family", With(13, "1 CHIL @F001@"), "points to a record that is not an INDI"},
        {"HUSB without FAMS", With(7, nullptr),
         "@F001@ has HUSB @I002@, but @I002@ has no FAMS @F001@"},
        {"FAMC without CHIL", With(13, nullptr),
         "@I003@ has FAMC @F001@, but @F001@ has no CHIL @I003@"},
        {"FAMS without HUSB or WIFE", With(12, nullptr),
         "@I001@ has FAMS @F001@, but @F001@ names it neither HUSB nor WIFE"},
        {"FAMS twice", With(4, "1 FAMS @F001@"), "FAMS @F001@ given twice in @I001@"},
        {"second HUSB", With(12, "1 HUSB @I002@"), "line 13: a second HUSB line in @F001@"},
        {"one person as husband and wife, one FAMS",
         Join({"0 HEAD", "0 @I001@ INDI", "1 FAMS @F001@", "0 @F001@ FAM", "1 HUSB @I001@",
               "1 WIFE @I001@", "0 TRLR"}),
         "line 6: @I001@ is both HUSB and WIFE of @F001@"},
        {"link without pointer", With(5, "1 FAMS F001"), "line 6: FAMS line without a pointer"},
        {"link in the wrong record", With(11, "1 FAMS @F001@"),
         "line 12: FAMS outside an INDI record"},
        {"UTF-8 character split", With(3, "1 NAME Ann\xC3"), "line 4: not valid UTF-8"},
        {"empty file", "", "the file is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GedcomCheck check = CheckGedcomInvariants(c.text);
        // Stops the test at a file wrongly accepted, where there would be no text to search.
        ASSERT_FALSE(check.ok());
        // Searches all the messages kept. Pointing a FAMS at a person, for instance, also leaves
        // the family's WIFE link without its answer, which adds a message of its own.
        EXPECT_NE(AllViolations(check).find(c.expected), std::string::npos) << AllViolations(check);
    }
}

// Shows that the limit bounds only the stored messages, not the count.
TEST(GedcomInvariants, KeepsAtMostTheLimitButCountsAll) {
    std::vector<std::string> lines = {"0 HEAD", "0 @I001@ INDI"};
    // Each of these lines holds one lone '@' and nothing else wrong, so each adds exactly one
    // violation.
    for (int i = 0; i < 10; ++i) lines.push_back("1 NOTE a@b");
    lines.push_back("0 TRLR");
    // The other lines are sound, so the ten notes are the whole count and the limit of 3 drops
    // seven messages.
    GedcomCheck check = CheckGedcomInvariants(Join(lines), 3);
    EXPECT_EQ(check.Violations.size(), 3u);
    EXPECT_EQ(check.ViolationCount, 10u);
}
