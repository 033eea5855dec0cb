/*
 * Writes GEDCOM pointers into a buffer of the caller. The number of digits is worked out first, so
 * that they can be filled in from the right.
 */
#include "gedcom/xref.h"

#include <cstdint>
#include <cstring>

namespace {

// "00" to "99".
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Never less than 3, which leaves the places for the padding zeros.
int DigitsOf(std::uint32_t m) {
    return m < 1000         ? 3
           : m < 10000      ? 4
           : m < 100000     ? 5
           : m < 1000000    ? 6
           : m < 10000000   ? 7
           : m < 100000000  ? 8
           : m < 1000000000 ? 9
                            : 10;
}

}  // namespace

char* PutXref(char* p, char letter, int number) {
    *p++ = '@';
    *p++ = letter;
    if (number < 0) *p++ = '-';
    // The magnitude as unsigned, so that INT_MIN needs no special case. Two digits a step.
    std::uint32_t m =
        number < 0 ? 0u - static_cast<std::uint32_t>(number) : static_cast<std::uint32_t>(number);
    char* start = p;
    p += DigitsOf(m);
    char* q = p;
    // For 12345 this puts down "45", then "23", and leaves 1 for the single digit below.
    while (m >= 100) {
        q -= 2;
        std::memcpy(q, kDigitPairs + 2 * (m % 100), 2);
        m /= 100;
    }
    if (m >= 10) {
        q -= 2;
        std::memcpy(q, kDigitPairs + 2 * m, 2);
    } else {
        *--q = static_cast<char>('0' + m);
    }
    while (q > start) *--q = '0';
    *p++ = '@';
    return p;
}

// PutXref writes no terminating null, so the length comes from the end it returns.
std::string Xref(char letter, int number) {
    char text[kXrefRoom];
    return std::string(text, static_cast<std::size_t>(PutXref(text, letter, number) - text));
}
