// The tokenizer, number reading and file-name helpers that the input side is built on.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/utility.h"

namespace {

// Every token of `text` for the delimiter set, as findTok hands them out (null ends the list).
std::vector<std::string> Tokens(std::string text, const char* delimiters) {
    std::vector<std::string> tokens;
    for (char* token = findTok(text.data(), delimiters); token != nullptr;
         token = findTok(nullptr, delimiters)) {
        tokens.emplace_back(token);
    }
    return tokens;
}

}  // namespace

TEST(FindTok, SplitsTheWayTheReadersRelyOn) {
    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<std::string> tokens;
    } cases[] = {
        // A call with a string never returns null, not even for an empty one.
        {"", ",\n", {""}},
        {"A,B", ",\n", {"A", "B"}},
        // Adjacent delimiters enclose an empty token, a leading one starts with one.
        {"A,,B", ",\n", {"A", "", "B"}},
        {",A", ",\n", {"", "A"}},
        // A delimiter at the very end only ends the token before it.
        {"A,", ",\n", {"A"}},
        // So a field delimiter before the newline gives one more, empty, field.
        {"A,B,\n", ",\n", {"A", "B", ""}},
        {"KEY=value=more", "=\n", {"KEY", "value", "more"}},
        {"no delimiter here", ",\n", {"no delimiter here"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Tokens(c.text, c.delimiters), c.tokens);
    }
}

TEST(FindTok, WorksInPlaceAndANewStringAbandonsTheOld) {
    char first[] = "A,B,C";
    EXPECT_STREQ(findTok(first, ","), "A");
    EXPECT_EQ(first[1], '\0');  // the delimiter that ended the token was overwritten
    char second[] = "X;Y";
    EXPECT_STREQ(findTok(second, ";"), "X");
    EXPECT_STREQ(findTok(nullptr, ";"), "Y");
    EXPECT_EQ(findTok(nullptr, ";"), nullptr);
    EXPECT_EQ(findTok(nullptr, ";"), nullptr);  // stays at the end until a new string comes
    EXPECT_STREQ(first + 2, "B,C");             // the abandoned string was left alone
}

TEST(ReadNumber, ReadsLikeAtoiWithinThe32BitRange) {
    struct Case {
        const char* text;
        std::int64_t value;
        bool inRange;
    } cases[] = {
        {"13", 13, true},
        {"  \t42", 42, true},
        {"+7", 7, true},
        {"-3", -3, true},
        {"12abc", 12, true},
        {"12 34", 12, true},
        {"abc", 0, true},
        {"", 0, true},
        {"- 5", 0, true},  // the sign must be followed by the digits
        {"0x10", 0, true},
        {"2147483647", 2147483647, true},
        {"-2147483648", -2147483648LL, true},
        {"2147483648", 2147483647, false},
        {"-2147483649", -2147483648LL, false},
        {"99999999999999999999999999", 2147483647, false},
        {"65536", 65536, true},  // far past the old 16-bit wrap, still a number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bool inRange = !c.inRange;
        EXPECT_EQ(ReadNumber(c.text, &inRange), c.value);
        EXPECT_EQ(inRange, c.inRange);
    }
    bool inRange = false;
    EXPECT_EQ(ReadNumber(nullptr, &inRange), 0);
    EXPECT_TRUE(inRange);
}

TEST(ReadReferenceNumber, GivesZeroForNobody) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {nullptr, 0},
        {"13", 13},
        {" 0042", 42},
        {"-4", -4},
        {"x13", 13},  // letters before the digits, as some programs number people
        {"one", 0},
        {"40000", 40000},  // no 16-bit wrap merging people
        {"2147483647", 2147483647},
        {"2147483648", 0},  // beyond the range: no number
        {"-99999999999", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
        EXPECT_EQ(ReadReferenceNumber(c.text), c.value);
    }
}

TEST(WithExtension, CutsAtTheFirstDotOfTheFileNamePart) {
    struct Case {
        const char* name;
        const char* result;
        bool hasExtension;
    } cases[] = {
        {"FAMILY.TXT", "FAMILY.DSC", true},
        {"FAMILY.OLD.TXT", "FAMILY.DSC", true},
        {"FAMILY", "FAMILY.DSC", false},
        {"../data/family.txt", "../data/family.DSC", true},
        {"../data/family", "../data/family.DSC", false},
        {"./family.txt", "./family.DSC", true},
        {"/home/ann/v1.2/family", "/home/ann/v1.2/family.DSC", false},
        {"/home/ann/v1.2/family.old.txt", "/home/ann/v1.2/family.DSC", true},
        {"family.", "family.DSC", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WithExtension(c.name, ".DSC"), c.result);
        EXPECT_EQ(HasExtension(c.name), c.hasExtension);
    }
}
