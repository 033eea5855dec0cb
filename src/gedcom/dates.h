// Dates in GEDCOM form: numeric dates as spreadsheets write them (12/03/1850, 12.03.1850,
// 1850-03-12) turned into "12 MAR 1850", and the month names of that form.
#pragma once

#include <string>
#include <string_view>

// Which field of a numeric date is the day, the month and the year.
enum class DateOrder {
    AS_WRITTEN,  // no conversion: dates are written as they come
    DMY,
    MDY,
    YMD,
};

// "dmy", "mdy" or "ymd"; false for anything else.
bool ParseDateOrder(std::string_view name, DateOrder* order);

enum class DateForm {
    KEPT,        // not a purely numeric date in that order: written as it stands
    CONVERTED,   // *out holds the GEDCOM form
    IMPOSSIBLE,  // numeric, but no such day (month 13, day 32, 30 February)
    PHRASE,      // no date GedcomDate can read: *out holds it as a date phrase, "(text)"
};

// "JAN" to "DEC" for `month` 1 to 12; "JAN" for any other month.
const char* MonthAbbreviation(int month);

// Reads `text` as three numbers joined by one separator ('/', '.' or '-'), in `order`: day and
// month of one or two digits, the year of four. With AS_WRITTEN every text is KEPT.
DateForm ConvertDate(std::string_view text, DateOrder order, std::string* out);

// `text` in the GEDCOM 5.5 date grammar, for --dates: the numeric dates of ConvertDate (and
// 1850-03-12, 1850.03.12. year first whatever the order), a month and year (03/1840, 1850-03,
// "March 1840"), a year; month names and their abbreviations in the languages of the header
// table, in any case, ordinal days (1st, 1er, 1°) and the Russian year word ("1850 г."); a
// date made approximate (about, ca., c., circa, ~: ABT; before: BEF; after: AFT; estimated:
// EST; calculated: CAL), with a word that joins it ("antes de 1850", "verso il 1850") or the
// circa after it ("1850 ca."), or a range (between ... and, 1850-1855: BET ... AND; from ...
// to: FROM ... TO) in those languages. A date phrase "(...)" and an empty text
// are KEPT; anything else comes back as a PHRASE, and a day that no calendar has as IMPOSSIBLE,
// with *out the date phrase of the text. With AS_WRITTEN every text is KEPT.
DateForm GedcomDate(std::string_view text, DateOrder order, std::string* out);
