// Reference numbers read from the texts that spreadsheets and other programs write.
#include "common/reference_text.h"

#include <gtest/gtest.h>

// The digits decide the kind: alone, with a sign or with blanks around them they give NUMBER,
// after a lead-in PREFIXED, and with other text behind them WITH_TEXT. The dash in "P-0001" is a
// separator, not a sign, so the number is 1 and not -1. "1850 (12)" starts with digits, so it
// gives 1850 and the bracket counts as trailing text. A value outside the 32-bit range is no
// number at all: "2147483648" gives 0, neither wrapped nor cut to the largest int.
TEST(ReferenceText, HowEachTextIsRead) {
    using R = ReferenceText;
    // The number is 0 for ABSENT and NOT_NUMBER, but the text "0" also gives 0, as a NUMBER. Only
    // the kind tells these apart, so each row states both.
    struct Case {
        const char* text;
        int number;
        R::Kind how;
    } cases[] = {
        {nullptr, 0, R::ABSENT},
        {"12", 12, R::NUMBER},
        {"0042", 42, R::NUMBER},
        {" 12 ", 12, R::NUMBER},
        {"-4", -4, R::NUMBER},
        {"+13", 13, R::NUMBER},
        {"0", 0, R::NUMBER},
        {"2147483647", 2147483647, R::NUMBER},
        {"I12", 12, R::PREFIXED},
        {"P0034", 34, R::PREFIXED},
        {"ind12", 12, R::PREFIXED},
        {"@I12@", 12, R::PREFIXED},
        {"@12@", 12, R::PREFIXED},
        {" @I7@ ", 7, R::PREFIXED},
        {"@ 12@", 12, R::PREFIXED},
        {"1.5", 1, R::WITH_TEXT},
        {"11abc", 11, R::WITH_TEXT},
        {"1e3", 1, R::WITH_TEXT},
        {"I12b", 12, R::WITH_TEXT},
        {"@I12", 0, R::NOT_NUMBER},  // one '@' is no cross-reference
        {"one", 0, R::NOT_NUMBER},
        {"P-0001", 1, R::PREFIXED},
        {"I_12", 12, R::PREFIXED},
        {"I 12", 12, R::PREFIXED},
        {"No.7", 7, R::PREFIXED},
        {"F/3 ", 3, R::PREFIXED},
        {"#12", 12, R::PREFIXED},
        {"\xC2\xA0"
         "12\xC2\xA0",
         12, R::NUMBER},  // no-break spaces
        {"\xE2\x80\x8B"
         "7\xE2\x80\x8B",
         7, R::NUMBER},  // zero-width spaces
        {"\xEF\xBB\xBF"
         "3",
         3, R::NUMBER},
        {"\xC2\xA0", 0, R::NOT_NUMBER},
        {"John Smith (12)", 12, R::PREFIXED},
        {"Smith, John [7] ", 7, R::PREFIXED},
        {"Åsa Öberg (0012)", 12, R::PREFIXED},
        {"John (Jack) Smith", 0, R::NOT_NUMBER},
        {"John Smith (12b)", 0, R::NOT_NUMBER},
        {"John Smith(12)", 0, R::NOT_NUMBER},  // the bracket stands apart from the name
        {"(12)", 0, R::NOT_NUMBER},
        {"1850 (12)", 1850, R::WITH_TEXT},
        {"ID#5", 5, R::PREFIXED},
        {"I-12b", 0, R::NOT_NUMBER},  // after a separator the digits end the text
        {"I-1.5", 0, R::NOT_NUMBER},
        {"Carl 2nd", 0, R::NOT_NUMBER},
        {"I--12", 0, R::NOT_NUMBER},
        {"#", 0, R::NOT_NUMBER},
        {"-#4", 0, R::NOT_NUMBER},
        {"", 0, R::NOT_NUMBER},
        {" ", 0, R::NOT_NUMBER},
        {"@@", 0, R::NOT_NUMBER},
        {"9999999999", 0, R::NOT_NUMBER},
        {"2147483648", 0, R::NOT_NUMBER},
        {"-2147483649", 0, R::NOT_NUMBER},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message; the null row needs a text of its own here.
        SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
        R read = ReadReferenceText(c.text);
        // EXPECT rather than ASSERT, so a wrong row does not keep the later ones from being
        // checked.
        EXPECT_EQ(read.Number, c.number);
        EXPECT_EQ(read.How, c.how);
    }
}
