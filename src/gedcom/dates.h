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
    IMPOSSIBLE,  // numeric, but no such day (month 13, day 32, 30 February): kept as written
};

// "JAN" to "DEC" for `month` 1 to 12; "JAN" for any other month.
const char* MonthAbbreviation(int month);

// Reads `text` as three numbers joined by one separator ('/', '.' or '-'), in `order`: day and
// month of one or two digits, the year of four. With AS_WRITTEN every text is KEPT.
DateForm ConvertDate(std::string_view text, DateOrder order, std::string* out);
