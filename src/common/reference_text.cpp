#include "common/reference_text.h"

#include <cstddef>
#include <cstring>

#include "common/utility.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// The length of an invisible space that begins at `p` (before `end`), as spreadsheets leave them
// around numbers: the no-break space U+00A0, the zero-width space U+200B, the narrow no-break
// space U+202F and the byte-order mark U+FEFF; 0 for none.
std::size_t InvisibleSpaceAt(const char* p, const char* end) {
    auto at = [&](std::size_t k) { return p + k < end ? static_cast<unsigned char>(p[k]) : 0u; };
    if (at(0) == 0xC2 && at(1) == 0xA0) return 2;
    if (at(0) == 0xE2 && at(1) == 0x80 && (at(2) == 0x8B || at(2) == 0xAF)) return 3;
    if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) return 3;
    return 0;
}

// The same, ending just before `end` (after `begin`).
std::size_t InvisibleSpaceBefore(const char* begin, const char* end) {
    for (std::size_t n : {std::size_t{2}, std::size_t{3}}) {
        if (end - begin >= static_cast<std::ptrdiff_t>(n) && InvisibleSpaceAt(end - n, end) == n)
            return n;
    }
    return 0;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsIdSeparator(char c) {
    return c == '-' || c == '_' || c == '.' || c == '/' || c == '#' || c == ' ';
}

// Reads the number at `p` (a sign and digits, as atoi reads them) up to `end`.
ReferenceText ReadNumberAt(const char* p, const char* end, ReferenceText::Kind how) {
    while (p < end && IsBlank(*p)) ++p;
    bool inRange = true;
    std::int64_t value = ReadNumber(p, &inRange);
    const char* q = p;
    if (*q == '+' || *q == '-') ++q;
    if (!IsDigit(*q) || !inRange) return ReferenceText{0, ReferenceText::NOT_NUMBER};
    while (IsDigit(*q)) ++q;
    while (q < end && IsBlank(*q)) ++q;
    return ReferenceText{static_cast<int>(value), q < end ? ReferenceText::WITH_TEXT : how};
}

}  // namespace

ReferenceText ReadReferenceText(const char* text) {
    if (text == nullptr) return ReferenceText{};
    // The usual text, up to nine digits and nothing after them, needs no range check.
    unsigned value = 0;
    int n = 0;
    for (unsigned d; n < 9 && (d = static_cast<unsigned char>(text[n]) - 48u) < 10; ++n) {
        value = value * 10 + d;
    }
    if (n > 0 && text[n] == '\0')
        return ReferenceText{static_cast<int>(value), ReferenceText::NUMBER};

    const char* p = text;
    const char* end = text + std::strlen(text);
    for (;;) {
        if (p < end && IsBlank(*p)) {
            ++p;
        } else if (std::size_t space = InvisibleSpaceAt(p, end); space > 0) {
            p += space;
        } else {
            break;
        }
    }
    for (;;) {
        if (end > p && IsBlank(end[-1])) {
            --end;
        } else if (std::size_t space = InvisibleSpaceBefore(p, end); space > 0) {
            end -= space;
        } else {
            break;
        }
    }
    ReferenceText::Kind how = ReferenceText::NUMBER;
    if (end - p >= 3 && *p == '@' && end[-1] == '@') {
        // A cross-reference as another program wrote it.
        ++p;
        --end;
        how = ReferenceText::PREFIXED;
    }
    // A name with the number in brackets after it: John Smith (12), Smith, John [12].
    if (how == ReferenceText::NUMBER && end - p >= 4 && (end[-1] == ')' || end[-1] == ']')) {
        const char open = end[-1] == ')' ? '(' : '[';
        const char* q = end - 1;
        while (q > p && IsDigit(q[-1])) --q;
        if (q < end - 1 && q - p >= 2 && q[-1] == open && IsBlank(q[-2])) {
            bool named = false;
            for (const char* c = p; c < q - 2 && !named; ++c) named = !IsDigit(*c) && !IsBlank(*c);
            if (named) {
                ReferenceText read = ReadNumberAt(q, end - 1, ReferenceText::PREFIXED);
                if (read.How == ReferenceText::PREFIXED) return read;
            }
        }
    }
    bool letters = IsLetter(*p);
    while (p < end && IsLetter(*p)) ++p;
    // One separator between the letters and the digits (P-0001, I_12, I 12), or '#' before
    // the digits alone (#12): the digits must then end the text.
    if (p < end && (letters ? IsIdSeparator(*p) : *p == '#') && p + 1 < end && IsDigit(p[1])) {
        ReferenceText read = ReadNumberAt(p + 1, end, ReferenceText::PREFIXED);
        return read.How == ReferenceText::PREFIXED ? read
                                                   : ReferenceText{0, ReferenceText::NOT_NUMBER};
    }
    if (letters) {
        if (!IsDigit(*p)) return ReferenceText{0, ReferenceText::NOT_NUMBER};
        how = ReferenceText::PREFIXED;
    }
    return ReadNumberAt(p, end, how);
}
