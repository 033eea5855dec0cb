#include "common/reference_text.h"

#include <cstring>

#include "common/utility.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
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
    while (p < end && IsBlank(*p)) ++p;
    while (end > p && IsBlank(end[-1])) --end;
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
