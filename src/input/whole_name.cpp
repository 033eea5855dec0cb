#include "input/whole_name.h"

#include <utility>

#include "input/descriptor.h"

namespace {

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

void SplitWholeName(std::string_view whole, int format, std::string_view* given,
                    std::string_view* surname) {
    whole = TrimBlanks(whole);
    *given = whole;
    *surname = std::string_view();
    std::size_t comma = whole.find(',');
    if (format == kNameSurnameComma && comma != std::string_view::npos) {
        *surname = TrimBlanks(whole.substr(0, comma));
        *given = TrimBlanks(whole.substr(comma + 1));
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
    std::size_t blank = whole.find_last_of(" \t");
    if (blank == std::string_view::npos) {
        if (format == kNameSurnameComma) std::swap(*given, *surname);
        return;
    }
    *given = TrimBlanks(whole.substr(0, blank));
    *surname = whole.substr(blank + 1);
}
