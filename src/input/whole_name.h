// A whole name in one field: its given names and its surname, as the order of the NAME line
// has them.
#pragma once

#include <string_view>

// The given names and the surname of `whole` in order `format` (kNameGivenFirst,
// kNameSurnameFirst, kNameSurnameComma of descriptor.h), trimmed of blanks.
void SplitWholeName(std::string_view whole, int format, std::string_view* given,
                    std::string_view* surname);
