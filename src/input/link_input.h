// What the family linkage takes from a line of the input.
#pragma once

#include <cstdint>

class LineFields;
class RecordLayout;

// The line's own reference number (0 for none), its parents' (0 for none) and what its sex
// text says (ReadSex: 'M', 'F', 'U', '?' for none of them, 0 for no text).
struct LinkInput {
    int RefN = 0;
    int Mother = 0;
    int Father = 0;
    char Sex = 0;
    // Which reference texts of the line are worth telling (see ReferenceText): the line's own
    // number read from a longer text, a parent's text that is no usable number or a longer one.
    std::uint8_t Odd = 0;
};
constexpr std::uint8_t kOddOwn = 1, kOddFather = 2, kOddMother = 4;

// Reads them from `line`, split by `layout`; the parents and sex only when the line has a
// number.
LinkInput ReadLinkInput(const RecordLayout& layout, const LineFields& line);
