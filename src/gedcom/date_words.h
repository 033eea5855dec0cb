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
};

// True when `word` can say `says` at the start of a date (a qualifier or the start of a
// range: ABOUT to TO) or inside it (AND, TO, FILLER). A word may say several things ("fra" is
// between in Italian, from in Norwegian): the words after it tell which.
bool DateWordSays(std::string_view word, DateWord says);
