// The words of dates in the languages of the header table, as FoldName leaves them: month
// names and their abbreviations, and the words that make a date approximate or a range.
#pragma once

#include <string_view>

// 1 to 12 for a month name or abbreviation, 0 for none.
int MonthOfWord(std::string_view word);

enum class DateWord {
    NONE,
    ABOUT,       // ABT
    BEFORE,      // BEF
    AFTER,       // AFT
    ESTIMATED,   // EST
    CALCULATED,  // CAL
    BETWEEN,     // BET ... AND
    FROM,        // FROM ... TO
    TO,          // TO (and the end of FROM ... TO)
    AND,         // the end of BET ... AND
    FILLER,      // a word inside a date that says nothing ("de" in "12 de marzo de 1850")
    LINK,        // a word between a qualifier and its date ("de" in "antes de 1850")
    YEAR,        // a word after the year that says it is one ("г." in "1850 г.")
};

// True when `word` can say `says` at the start of a date (a qualifier or the start of a
// range: ABOUT to TO) or inside it (AND, TO, FILLER, LINK). A word may say several things
// ("fra" is between in Italian, from in Norwegian): the words after it tell which.
bool DateWordSays(std::string_view word, DateWord says);

// True when `word` can say `says` after a whole date: ABOUT ("1850 ca.", fewer words than
// before a date: "1850 na" is none) or YEAR.
bool DateWordFollows(std::string_view word, DateWord says);
