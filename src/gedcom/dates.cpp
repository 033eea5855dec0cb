#include "gedcom/dates.h"

#include <array>

#include "common/name_key.h"
#include "gedcom/date_words.h"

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

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::string MonthYear(int month, int year) {
    return std::string(MonthAbbreviation(month)) + " " + std::to_string(year);
}

// The last word of `text` (letters after the last blank, '.' or digit, with one '.' after them)
// and what comes before it, without blanks at its end.
std::string_view TrailingWord(std::string_view text, std::string_view* before) {
    std::size_t end = text.size();
    if (end > 0 && text[end - 1] == '.') --end;
    std::size_t i = end;
    while (i > 0 && text[i - 1] != ' ' && text[i - 1] != '.' &&
           !(text[i - 1] >= '0' && text[i - 1] <= '9')) {
        --i;
    }
    *before = Trim(text.substr(0, i));
    return text.substr(i, end - i);
}

// A date without qualifier, in GEDCOM form: CONVERTED or IMPOSSIBLE, or KEPT for a text that
// is none. `text` is folded (lower case, no accents, single blanks).
DateForm ReadPlainDate(std::string_view text, DateOrder order, std::string* out) {
    text = Trim(text);
    // A word that says the year is one: "1850 г.", "12.03.1850 г.".
    if (std::string_view before; DateWordFollows(TrailingWord(text, &before), DateWord::YEAR)) {
        text = before;
    }
    if (text.empty()) return DateForm::KEPT;
    // yyyy.mm.dd. and the like end in their separator.
    std::string_view numeric = text;
    if (numeric.size() > 1 && numeric.back() == '.') numeric.remove_suffix(1);
    std::array<std::string_view, 3> parts;
    if (SplitNumeric(numeric, &parts)) {
        // A year of four digits first is year, month, day whatever the order.
        DateOrder read = parts[0].size() == 4 ? DateOrder::YMD : order;
        if (read == DateOrder::YMD && parts[0].size() != 4) return DateForm::KEPT;
        return ConvertDate(numeric, read, out);
    }
    if (AllDigits(numeric)) {
        if (numeric.size() < 3 || numeric.size() > 4 || Value(numeric) == 0) {
            return DateForm::KEPT;
        }
        *out = std::to_string(Value(numeric));
        return DateForm::CONVERTED;
    }
    // A month and a year: 03/1840, 1850-03, 1850.03.
    for (char separator : {'/', '.', '-'}) {
        std::size_t at = numeric.find(separator);
        if (at == std::string_view::npos) continue;
        std::string_view a = numeric.substr(0, at), b = numeric.substr(at + 1);
        if (!AllDigits(a) || !AllDigits(b)) break;
        std::string_view month = a.size() == 4 ? b : a, year = a.size() == 4 ? a : b;
        if (month.size() > 2 || year.size() != 4) break;
        // The year then the last digits of the next one is a double year, as the old style
        // wrote the months before March: 1750/1, 1811/12. It stays a phrase.
        if (separator == '/' && a.size() == 4 &&
            Value(b) == (Value(a) + 1) % (b.size() == 1 ? 10 : 100)) {
            return DateForm::KEPT;
        }
        int m = Value(month);
        if (m < 1 || m > 12 || Value(year) == 0) break;
        *out = MonthYear(m, Value(year));
        return DateForm::CONVERTED;
    }
    // Words: a month name, a day and a year in any order ("12 march 1850", "march 12 1850",
    // "12. marz 1850", "12 de marzo de 1850", "12-mar-1850").
    int month = 0, day = 0, year = 0, days = 0, years = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        bool cut = i == text.size() || text[i] == ' ' || text[i] == '.' || text[i] == '/' ||
                   text[i] == '-';
        if (!cut) continue;
        std::string_view word = text.substr(start, i - start);
        start = i + 1;
        if (word.empty()) continue;
        // Ordinals: 1st, 2nd, 3rd, 12th, 1er, 1° and 1º (two bytes in UTF-8).
        if (word.size() > 2 && word[0] >= '0' && word[0] <= '9') {
            std::string_view suffix = word.substr(word.size() - 2);
            if (suffix == "st" || suffix == "nd" || suffix == "rd" || suffix == "th" ||
                suffix == "er" || suffix == "\u00B0" || suffix == "\u00BA") {
                word.remove_suffix(2);
            }
        }
        if (AllDigits(word)) {
            if (word.size() <= 2) {
                day = Value(word);
                ++days;
            } else if (word.size() <= 4) {
                year = Value(word);
                ++years;
            } else {
                return DateForm::KEPT;
            }
        } else if (int m = MonthOfWord(word); m != 0 && month == 0) {
            month = m;
        } else if (!DateWordSays(word, DateWord::FILLER)) {
            return DateForm::KEPT;
        }
    }
    if (month == 0 || years != 1 || days > 1 || year == 0) return DateForm::KEPT;
    if (days == 0) {
        *out = MonthYear(month, year);
        return DateForm::CONVERTED;
    }
    if (day < 1 || day > LongestDay(month, year)) return DateForm::IMPOSSIBLE;
    *out = std::to_string(day) + " " + MonthYear(month, year);
    return DateForm::CONVERTED;
}

// The leading word of `text` (letters up to a blank, '.' or digit) and what follows it.
std::string_view LeadingWord(std::string_view text, std::string_view* rest) {
    std::size_t i = 0;
    while (i < text.size() && text[i] != ' ' && text[i] != '.' &&
           !(text[i] >= '0' && text[i] <= '9')) {
        ++i;
    }
    std::size_t j = i;
    while (j < text.size() && (text[j] == ' ' || text[j] == '.')) ++j;
    *rest = text.substr(j);
    return text.substr(0, i);
}

// `text` cut at its first blank-separated word that says `says`: false when none does.
bool CutAtWord(std::string_view text, DateWord says, std::string_view* first,
               std::string_view* second) {
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ' ') continue;
        std::string_view word = text.substr(start, i - start);
        if (start > 0 && DateWordSays(word, says)) {
            *first = text.substr(0, start);
            *second = i < text.size() ? text.substr(i + 1) : std::string_view();
            return true;
        }
        start = i + 1;
    }
    return false;
}

// Two plain dates as `head` A `joint` B; false unless both read.
bool ReadPair(std::string_view a, std::string_view b, DateOrder order, const char* head,
              const char* joint, std::string* out) {
    std::string first, second;
    if (ReadPlainDate(a, order, &first) != DateForm::CONVERTED ||
        ReadPlainDate(b, order, &second) != DateForm::CONVERTED) {
        return false;
    }
    *out = std::string(head) + " " + first + " " + joint + " " + second;
    return true;
}

// The folded text in GEDCOM form: CONVERTED, IMPOSSIBLE or KEPT (unread).
DateForm ReadFoldedDate(std::string_view text, DateOrder order, std::string* out) {
    DateForm plain = ReadPlainDate(text, order, out);
    if (plain != DateForm::KEPT) return plain;
    // circa after the date: 1850 ca., 12 Mar 1850 circa.
    if (std::string_view before; DateWordFollows(TrailingWord(text, &before), DateWord::ABOUT)) {
        std::string date;
        if (ReadPlainDate(before, order, &date) == DateForm::CONVERTED) {
            *out = "ABT " + date;
            return DateForm::CONVERTED;
        }
    }
    std::string_view rest;
    std::string_view word = LeadingWord(text, &rest);
    if (!text.empty() && text.front() == '~') {
        word = "~";
        rest = Trim(text.substr(1));
    }
    struct Qualifier {
        DateWord Says;
        const char* Tag;
    };
    static const Qualifier kQualifiers[] = {
        {DateWord::ABOUT, "ABT"},     {DateWord::BEFORE, "BEF"},     {DateWord::AFTER, "AFT"},
        {DateWord::ESTIMATED, "EST"}, {DateWord::CALCULATED, "CAL"}, {DateWord::TO, "TO"},
    };
    if (!word.empty()) {
        std::string_view a, b;
        if (DateWordSays(word, DateWord::BETWEEN) && CutAtWord(rest, DateWord::AND, &a, &b) &&
            ReadPair(a, b, order, "BET", "AND", out)) {
            return DateForm::CONVERTED;
        }
        if (DateWordSays(word, DateWord::FROM)) {
            if (CutAtWord(rest, DateWord::TO, &a, &b)) {
                return ReadPair(a, b, order, "FROM", "TO", out) ? DateForm::CONVERTED
                                                                : DateForm::KEPT;
            }
            std::string date;
            if (ReadPlainDate(rest, order, &date) == DateForm::CONVERTED) {
                *out = "FROM " + date;
                return DateForm::CONVERTED;
            }
        }
        for (const Qualifier& q : kQualifiers) {
            if (word != "~" && !DateWordSays(word, q.Says)) continue;
            if (word == "~" && q.Says != DateWord::ABOUT) continue;
            // A word may join the qualifier to its date: antes de 1850, prima del 1850.
            std::string_view dated = rest, after;
            if (DateWordSays(LeadingWord(rest, &after), DateWord::LINK)) dated = after;
            std::string date;
            if (ReadPlainDate(dated, order, &date) != DateForm::CONVERTED) return DateForm::KEPT;
            *out = std::string(q.Tag) + " " + date;
            return DateForm::CONVERTED;
        }
    }
    // A range with a dash: 1850-1855, 12.03.1850 - 1851.
    for (std::size_t at = text.find('-'); at != std::string_view::npos;
         at = text.find('-', at + 1)) {
        if (ReadPair(text.substr(0, at), text.substr(at + 1), order, "BET", "AND", out)) {
            return DateForm::CONVERTED;
        }
    }
    return DateForm::KEPT;
}

}  // namespace

DateForm GedcomDate(std::string_view text, DateOrder order, std::string* out) {
    if (order == DateOrder::AS_WRITTEN) return DateForm::KEPT;
    std::string_view trimmed = Trim(text);
    if (trimmed.empty()) return DateForm::KEPT;
    if (trimmed.front() == '(' && trimmed.back() == ')' &&
        trimmed.find_first_of("()", 1) == trimmed.size() - 1) {
        return DateForm::KEPT;
    }
    std::string folded;
    FoldName(trimmed, &folded);
    DateForm form = ReadFoldedDate(folded, order, out);
    if (form == DateForm::CONVERTED) return form;
    // A date phrase holds no parenthesis of its own.
    std::string phrase(trimmed);
    for (char& c : phrase) {
        if (c == '(') c = '[';
        if (c == ')') c = ']';
    }
    *out = "(" + phrase + ")";
    return form == DateForm::IMPOSSIBLE ? DateForm::IMPOSSIBLE : DateForm::PHRASE;
}
