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
// A father, mother or spouse that the line names by a name, not a number: the key of the name
// folded (NameKeyOf) and the text as the line gives it. The parents' stand in LinkInput.
struct NameText {
    enum Role : std::uint8_t { FATHER, MOTHER, SPOUSE };
    Role Of = FATHER;
    int Spouse = 0;  // for a spouse: its index among the line's spouses
    std::uint64_t Key = 0;
    std::string Text;
};

// What a line says of its marriages beyond its first spouse: the further spouses, and the
// family events; and the people it names by name. Most lines have one spouse and no event, and
// need none.
struct MarriageInput {
    std::vector<int> MoreSpouses;
    std::vector<FamilyEventText> Events;
    std::vector<NameText> Names;
};

// The line's own reference number (0 for none), its parents' (0 for none), its spouses' and
// what its sex text says (ReadSex: 'M', 'F', 'U', '?' for none of them, 0 for no text); the
// keys of the person's own name (NameKeyOf; 0 for none) and the year of birth (0 for none),
// by which other lines can name the person.
struct LinkInput {
    int RefN = 0;
    int Mother = 0;
    int Father = 0;
    int Spouse = 0;   // the first spouse, 0 for none or one given by name
    int Spouses = 0;  // how many spouses the line gives, by number or by name
    char Sex = 0;
    std::uint64_t NameKey = 0;
    std::uint64_t ShortNameKey = 0;  // the name without its middle name, where it has one
    int Born = 0;
    // Parents given by name: the keys of their names (0 for none), and their texts, the
    // father's first, in one string (a line allocates once for them).
    std::uint64_t FatherKey = 0, MotherKey = 0;
    std::string ParentNames;
    std::uint32_t FatherNameLength = 0;
    // Which reference texts of the line are worth telling (see ReferenceText): the line's own
    // number read from a longer text, a parent's or spouse's text that is no usable number or a
    // longer one; and family events on a line that names no spouse.
    std::uint8_t Odd = 0;
    std::unique_ptr<MarriageInput> More;

    int SpouseCount() const { return Spouses; }
    bool HasNames() const {
        return FatherKey != 0 || MotherKey != 0 || (More && !More->Names.empty());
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
// `separators` (blanks, ';', '/' and ','); false when none is left. Start with *pos 0.
bool NextSpouseText(std::string_view field, std::size_t* pos, std::string_view* text,
                    std::string_view separators = " \t;/,");
// The separators of spouse field `field`: where it holds a letter it names people, whose names
// hold blanks (and, in a layout whose names read "Surname, Given", commas).
std::string_view SpouseSeparators(const RecordLayout& layout, std::string_view field);
