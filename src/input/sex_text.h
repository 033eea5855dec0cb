// Reading a sex text: the descriptor's own mapping first, then whole words of the common
// languages, then the first character m, f or u.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The SEX line's mapping: texts and the sex each stands for ('M', 'F' or 'U'), matched without
// regard to case on the whole text, then on its first character.
struct SexMapping {
    std::vector<std::pair<std::string, char>> Entries;  // the text folded (FoldCase)
};

// What a sex text says: 'M', 'F' or 'U'; '?' for a text that says none of them (written as
// U, and reported); 0 for no text.
char ReadSexText(std::string_view text, const SexMapping& mapping);

// The same, with most texts (one letter, no mapping) answered at once.
inline char ReadSex(std::string_view text, const SexMapping& mapping) {
    if (text.size() == 1 && mapping.Entries.empty()) {
        switch (text[0] | 0x20) {
            case 'm':
                return 'M';
            case 'f':
                return 'F';
            case 'u':
                return 'U';
        }
    }
    return ReadSexText(text, mapping);
}

// `text` in lower case for matching: ASCII, Latin-1 letters, Greek and Cyrillic; every other
// byte as it stands.
std::string FoldCase(std::string_view text);

// The sex of a whole word (folded) of the built-in table, or 0 for a word it does not hold.
char SexOfWord(std::string_view folded);
