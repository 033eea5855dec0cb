// The built-in table of texts that say a person is not known: in a father, mother or spouse
// field such a text names nobody, as "?" does, and is not looked up as a name.
#include <algorithm>
#include <string_view>

#include "common/name_key.h"

namespace {

// Folded as FoldName folds (lower case, no accents) and without dots or blanks, so that
// "N.N.", "N. N." and "NN" are one; a language's forms for a man and a woman both.
constexpr std::string_view kNobodyWords[] = {
    "unknown",                                     // English
    "nn",                                          // N.N., nomen nescio
    "unbekannt",                                   // German
    "inconnu",      "inconnue",                    // French
    "desconocido",  "desconocida",                 // Spanish
    "desconhecido", "desconhecida",                // Portuguese
    "sconosciuto",  "sconosciuta",                 // Italian
    "onbekend",                                    // Dutch
    "okand",                                       // Swedish (okänd)
    "ukjent",                                      // Norwegian
    "ukendt",                                      // Danish
    "tuntematon",                                  // Finnish
    "nieznany",     "nieznana",                    // Polish
    "неизвестно",   "неизвестен",   "неизвестна",  // Russian
};

// A folded text longer than this is none of the words, even with a dot or blank after each
// letter.
constexpr std::size_t kLongest = 48;

}  // namespace

bool SaysNobody(std::string_view folded) {
    if (folded.size() > kLongest) return false;
    char bare[kLongest];
    std::size_t n = 0;
    for (char c : folded) {
        if (c != '.' && c != ' ') bare[n++] = c;
    }
    const std::string_view word(bare, n);
    return std::find(std::begin(kNobodyWords), std::end(kNobodyWords), word) !=
           std::end(kNobodyWords);
}
