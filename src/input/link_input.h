// What the family linkage takes from a line of the input.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class LineFields;
class RecordLayout;

// A text kept in a MarriageStore: where it starts in the store's texts, and its length.
struct StoredText {
    std::uint32_t At = 0;
    std::uint32_t Length = 0;
};

// A family event as a line gives it: the layout's family event slot and its tag, the spouse
// whose family it belongs to (an index into the line's spouses), and its date and joined place
// texts.
struct FamilyEventText {
    int Slot = 0;
    std::string_view Tag;  // the layout's, which outlives the store
    int Spouse = 0;
    StoredText Date;
    StoredText Place;
};

// What the lines of a run of lines (a chunk of the input, or a single line) say of their
// marriages beyond the first spouse: the further spouses and the family events, one after the
// other, so that a line allocates nothing for them; Clear keeps the memory for the next run.
class MarriageStore {
public:
    void Clear() {
        MoreSpouses.clear();
        Events.clear();
        Texts.clear();
    }
    std::string_view Text(StoredText text) const {
        return std::string_view(Texts).substr(text.At, text.Length);
    }

    std::vector<int> MoreSpouses;
    std::vector<FamilyEventText> Events;
    std::string Texts;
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
    // The further spouses and the family events, in the store that ReadLinkInput was given:
    // MoreSpouses from FirstSpouse, Events from FirstEvent. Most lines have neither.
    const MarriageStore* Store = nullptr;
    std::uint32_t FirstSpouse = 0, MoreSpouses = 0;
    std::uint32_t FirstEvent = 0, EventCount = 0;

    int SpouseCount() const { return Spouse == 0 ? 0 : 1 + static_cast<int>(MoreSpouses); }
    int SpouseAt(int i) const {
        return i == 0 ? Spouse : Store->MoreSpouses[FirstSpouse + static_cast<std::size_t>(i - 1)];
    }
    std::span<const FamilyEventText> Events() const {
        if (EventCount == 0) return {};
        return std::span<const FamilyEventText>(Store->Events.data() + FirstEvent, EventCount);
    }
};
constexpr std::uint8_t kOddOwn = 1, kOddFather = 2, kOddMother = 4, kOddSpouse = 8,
                       kOddLoneEvent = 16;

// Reads them from `line`, split by `layout`; the parents, spouses and sex only when the line
// has a number. Further spouses and family events go into *store, which must stay as it is
// while the result is used.
LinkInput ReadLinkInput(const RecordLayout& layout, const LineFields& line, MarriageStore* store);

// The next text of a spouse field from *pos on, where texts are separated by runs of
// `separators` (blanks, ';' and '/'); false when none is left. Start with *pos 0.
bool NextSpouseText(std::string_view field, std::size_t* pos, std::string_view* text,
                    std::string_view separators = " \t;/");
