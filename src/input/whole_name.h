// A whole name in one field: its given names and its surname, as the order of the NAME line
// has them.
#pragma once

#include <string_view>

// The given names and the surname of `whole` in order `format` (kNameGivenFirst,
// kNameSurnameFirst, kNameSurnameComma of descriptor.h), trimmed of blanks. A suffix that ends
// the given names and surname ("Jr.", "Sr.", "III": "Carl Berg Jr.", "Berg, Carl Jr.") is no
// part of either: it goes to *suffix, where one is given, and is left out otherwise.
void SplitWholeName(std::string_view whole, int format, std::string_view* given,
                    std::string_view* surname, std::string_view* suffix = nullptr);
