// Reading a person's reference number from the text of a field, and telling how it was read.
#pragma once

#include <cstdint>

struct ReferenceText {
    enum Kind : std::uint8_t {
        ABSENT,      // no text: nobody
        NUMBER,      // a number and nothing else (blanks around it allowed)
        PREFIXED,    // letters directly followed by a number (I12, P0034), or such a text or a
                     // number between two '@' (@I12@), or a name with the number in brackets
                     // after it (John Smith (12), Smith, John [12]): the number
        WITH_TEXT,   // a number followed by other text (1.5, 11abc): the number before it
        NOT_NUMBER,  // no digits where a number should stand, or beyond the 32-bit range: 0
    };
    int Number = 0;
    Kind How = ABSENT;
};

// Reads `text` (null for an absent field): leading blanks and a sign are taken as the standard
// library's atoi takes them; a number above the 32-bit range is no number.
ReferenceText ReadReferenceText(const char* text);
