#include "input/whole_name.h"

#include <utility>

#include "input/descriptor.h"

namespace {

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// True for the suffixes of a name: Jr., Sr., jun., sen. and the numerals II to IV (in any
// case; "Jr" and "Sr" without their point too).
bool IsNameSuffix(std::string_view word) {
    std::string lower;
    for (char c : word) lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    for (const char* suffix : {"jr", "jr.", "sr", "sr.", "jun.", "sen.", "ii", "iii", "iv"}) {
        if (lower == suffix) return true;
    }
    return false;
}

// `text` without a suffix that ends it after a blank, the suffix into *suffix.
std::string_view WithoutSuffix(std::string_view text, std::string_view* suffix) {
    std::size_t blank = text.find_last_of(" \t");
    if (blank == std::string_view::npos || !IsNameSuffix(text.substr(blank + 1))) return text;
    *suffix = text.substr(blank + 1);
    return TrimBlanks(text.substr(0, blank));
}

}  // namespace

void SplitWholeName(std::string_view whole, int format, std::string_view* given,
                    std::string_view* surname, std::string_view* suffix) {
    std::string_view ignored;
    if (suffix == nullptr) suffix = &ignored;
    *suffix = std::string_view();
    whole = TrimBlanks(whole);
    *given = whole;
    *surname = std::string_view();
    std::size_t comma = whole.find(',');
    if (format == kNameSurnameComma && comma != std::string_view::npos) {
        *surname = TrimBlanks(whole.substr(0, comma));
        *given = TrimBlanks(whole.substr(comma + 1));
        if (!surname->empty()) *given = WithoutSuffix(*given, suffix);
        return;
    }
    if (format == kNameSurnameFirst) {
        std::size_t blank = whole.find_first_of(" \t");
        *surname = whole.substr(0, blank);
        *given =
            blank == std::string_view::npos ? std::string_view() : TrimBlanks(whole.substr(blank));
        return;
    }
    // Given names first, the surname the last word; one word alone is a given name, or, in a
    // "Surname, Given" column, the surname.
    // A suffix needs a surname before it: "Carl Jr." keeps it among the given names.
    if (std::string_view rest = WithoutSuffix(whole, suffix);
        rest.find_first_of(" \t") != std::string_view::npos) {
        whole = rest;
    } else {
        *suffix = std::string_view();
    }
    std::size_t blank = whole.find_last_of(" \t");
    if (blank == std::string_view::npos) {
        if (format == kNameSurnameComma) std::swap(*given, *surname);
        return;
    }
    *given = TrimBlanks(whole.substr(0, blank));
    *surname = whole.substr(blank + 1);
}
