#include "gedcom/dates.h"

#include <array>

namespace {

const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// 29 February is taken in every fourth year: old registers use the Julian calendar, where
// 1700 and 1800 were leap years, so only a day that no calendar has is refused.
int LongestDay(int month, int year) {
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2) return year % 4 == 0 ? 29 : 28;
    return kDays[month - 1];
}

// Splits "digits SEP digits SEP digits" with one separator throughout; false otherwise.
bool SplitNumeric(std::string_view text, std::array<std::string_view, 3>* parts) {
    char separator = 0;
    std::size_t start = 0;
    int n = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        bool end = i == text.size();
        char c = end ? 0 : text[i];
        if (!end && c >= '0' && c <= '9') continue;
        if (!end && c != '/' && c != '.' && c != '-') return false;
        if (!end && separator != 0 && c != separator) return false;
        if (!end) separator = c;
        if (i == start || n == 3) return false;
        (*parts)[static_cast<std::size_t>(n++)] = text.substr(start, i - start);
        start = i + 1;
    }
    return n == 3;
}

int Value(std::string_view digits) {
    int value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    return value;
}

}  // namespace

const char* MonthAbbreviation(int month) {
    return kMonths[month >= 1 && month <= 12 ? month - 1 : 0];
}

bool ParseDateOrder(std::string_view name, DateOrder* order) {
    if (name == "dmy") {
        *order = DateOrder::DMY;
    } else if (name == "mdy") {
        *order = DateOrder::MDY;
    } else if (name == "ymd") {
        *order = DateOrder::YMD;
    } else {
        return false;
    }
    return true;
}

DateForm ConvertDate(std::string_view text, DateOrder order, std::string* out) {
    if (order == DateOrder::AS_WRITTEN) return DateForm::KEPT;
    std::array<std::string_view, 3> parts;
    if (!SplitNumeric(text, &parts)) return DateForm::KEPT;
    std::string_view day, month, year;
    switch (order) {
        case DateOrder::DMY:
            day = parts[0], month = parts[1], year = parts[2];
            break;
        case DateOrder::MDY:
            month = parts[0], day = parts[1], year = parts[2];
            break;
        case DateOrder::YMD:
        case DateOrder::AS_WRITTEN:
            year = parts[0], month = parts[1], day = parts[2];
            break;
    }
    if (day.size() > 2 || month.size() > 2 || year.size() != 4) return DateForm::KEPT;
    int d = Value(day), m = Value(month), y = Value(year);
    if (y == 0 || m < 1 || m > 12 || d < 1 || d > LongestDay(m, y)) return DateForm::IMPOSSIBLE;
    *out = std::to_string(d);
    out->push_back(' ');
    out->append(MonthAbbreviation(m));
    out->push_back(' ');
    out->append(std::to_string(y));
    return DateForm::CONVERTED;
}
