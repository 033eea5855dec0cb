// What the family linkage takes from a line of the input.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class LineFields;
class RecordLayout;

// A family event as a line gives it: the layout's family event slot, the spouse whose family it
// belongs to (an index into the line's spouses), and its date and joined place texts.
struct FamilyEventText {
    int Slot = 0;
    std::string Tag;
    int Spouse = 0;
    std::string Date;
    std::string Place;
};

// What a line says of its marriages beyond its first spouse: the further spouses, and the
// family events. Most lines have one spouse and no event, and need none.
struct MarriageInput {
    std::vector<int> MoreSpouses;
    std::vector<FamilyEventText> Events;
};

// The line's own reference number (0 for none), its parents' (0 for none), its spouses' and
// what its sex text says (ReadSex: 'M', 'F', 'U', '?' for none of them, 0 for no text).
struct LinkInput {
    int RefN = 0;
    int Mother = 0;
    int Father = 0;
    int Spouse = 0;  // the first spouse, 0 for none
    char Sex = 0;
    // Which reference texts of the line are worth telling (see ReferenceText): the line's own
    // number read from a longer text, a parent's or spouse's text that is no usable number or a
    // longer one; and family events on a line that names no spouse.
    std::uint8_t Odd = 0;
    std::unique_ptr<MarriageInput> More;

    int SpouseCount() const {
        return Spouse == 0 ? 0 : 1 + (More ? static_cast<int>(More->MoreSpouses.size()) : 0);
    }
    int SpouseAt(int i) const {
        return i == 0 ? Spouse : More->MoreSpouses[static_cast<std::size_t>(i - 1)];
    }
};
constexpr std::uint8_t kOddOwn = 1, kOddFather = 2, kOddMother = 4, kOddSpouse = 8,
                       kOddLoneEvent = 16;

// Reads them from `line`, split by `layout`; the parents, spouses and sex only when the line
// has a number.
LinkInput ReadLinkInput(const RecordLayout& layout, const LineFields& line);

// The next text of a spouse field from *pos on, where texts are separated by runs of
// `separators` (blanks, ';' and '/'); false when none is left. Start with *pos 0.
bool NextSpouseText(std::string_view field, std::size_t* pos, std::string_view* text,
                    std::string_view separators = " \t;/");
