// Names as keys: the text a line gives for a person's name, folded so that the ways people
// write one name meet (case, accents, blanks, a comma after the surname), and hashed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Appends `text` folded to *out: letters in lower case without their accents (é to e, ß to
// ss, Ж to ж), ',' read as a blank, runs of blanks as one, none at either end, no double
// quote.
void FoldName(std::string_view text, std::string* out);

// The key of a folded name: never 0, which stands for no name.
std::uint64_t NameKeyOf(std::string_view folded);

// True when `text` holds a letter (any byte beyond ASCII counts as one): a text that may name
// a person, not a stray mark such as "?" or "-".
bool HoldsLetter(std::string_view text);

// True when `folded`, a text that FoldName folded, says that a person is not known
// ("unknown", "N.N.", "unbekannt", "неизвестно" and the like: the table in nobody_words.cpp),
// read without its dots and blanks. A longer text that holds such a word ("Unknown Smith") is
// none of them.
bool SaysNobody(std::string_view folded);

// The year of a date text: its first run of four digits, 0 for none.
int YearOf(std::string_view date);
