// What the family linkage takes from a line of the input.
#pragma once

#include <atomic>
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

// A father, mother or spouse that the line names by a name, not a number: the key of the name
// folded (NameKeyOf) and the text as the line gives it.
struct NameText {
    enum Role : std::uint8_t { FATHER, MOTHER, SPOUSE };
    Role Of = FATHER;
    int Spouse = 0;  // for a spouse: its index among the line's spouses
    std::uint64_t Key = 0;
    StoredText Text;
};

// What the lines of a run of lines (a chunk of the input, or a single line) say of their
// marriages beyond the first spouse, the further spouses and the family events, and of the
// people they name by name: one after the other, so that a line allocates nothing for them;
// Clear keeps the memory for the next run.
class MarriageStore {
public:
    MarriageStore() : Fill(NextFill()) {}
    void Clear() {
        MoreSpouses.clear();
        Events.clear();
        Names.clear();
        Texts.clear();
        Fill = NextFill();
    }
    // A number of this store's run of lines that no other run has, before or after: a store is
    // cleared and filled again for the next run, where its place tells nothing.
    std::uint64_t FillNumber() const { return Fill; }
    std::string_view Text(StoredText text) const {
        return std::string_view(Texts).substr(text.At, text.Length);
    }
    // Keeps `text` among the texts.
    StoredText Add(std::string_view text) {
        StoredText stored{static_cast<std::uint32_t>(Texts.size()),
                          static_cast<std::uint32_t>(text.size())};
        Texts += text;
        return stored;
    }

    std::vector<int> MoreSpouses;
    std::vector<FamilyEventText> Events;
    std::vector<NameText> Names;
    std::string Texts;
    // Room the reading of a line works in, kept from line to line so that a line allocates
    // nothing for it (not thread-local: a thread's first use of such an object registers its
    // destructor, and where that finds no memory the C library ends the program).
    std::string Folded;
    std::vector<int> Usable;

private:
    static std::uint64_t NextFill() {
        static std::atomic<std::uint64_t> fills{1};
        return fills.fetch_add(1, std::memory_order_relaxed);
    }
    std::uint64_t Fill;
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
    // Parents given by name: the keys of their names (0 for none), and their texts in the
    // store.
    std::uint64_t FatherKey = 0, MotherKey = 0;
    StoredText FatherName, MotherName;
    // Which reference texts of the line are worth telling (see ReferenceText): the line's own
    // number read from a longer text, a parent's or spouse's text that is no usable number or a
    // longer one; and family events on a line that names no spouse.
    std::uint8_t Odd = 0;
    // The further spouses, the family events and the spouses given by name, in the store that
    // ReadLinkInput was given: the further spouses (Spouses - 1 of them) from FirstSpouse,
    // Events from FirstEvent, Names from FirstName. Most lines have none of them.
    const MarriageStore* Store = nullptr;
    std::uint32_t FirstSpouse = 0;
    std::uint32_t FirstEvent = 0, EventCount = 0;
    std::uint32_t FirstName = 0, NameCount = 0;

    int SpouseCount() const { return Spouses; }
    bool HasNames() const { return FatherKey != 0 || MotherKey != 0 || NameCount != 0; }
    // Spouse i's number, 0 for one given by name.
    int SpouseAt(int i) const {
        return i == 0 ? Spouse : Store->MoreSpouses[FirstSpouse + static_cast<std::size_t>(i - 1)];
    }
    std::span<const FamilyEventText> Events() const {
        if (EventCount == 0) return {};
        return std::span<const FamilyEventText>(Store->Events.data() + FirstEvent, EventCount);
    }
    std::span<const NameText> Names() const {
        if (NameCount == 0) return {};
        return std::span<const NameText>(Store->Names.data() + FirstName, NameCount);
    }
    std::string_view Text(StoredText text) const { return Store->Text(text); }
};
constexpr std::uint8_t kOddOwn = 1, kOddFather = 2, kOddMother = 4, kOddSpouse = 8,
                       kOddLoneEvent = 16;

// Reads them from `line`, split by `layout`; the parents, spouses and sex only when the line
// has a number. Further spouses, family events and the texts of the names go into *store,
// which must stay as it is while the result is used. Without `ownNameKeys` the keys of the
// person's own name and the year of birth are left 0: they are needed only once some line
// names a person by name.
LinkInput ReadLinkInput(const RecordLayout& layout, const LineFields& line, MarriageStore* store,
                        bool ownNameKeys = true);

// True when a father's, mother's or spouse's text names the person by name: it is no number,
// holds a letter, and does not say that nobody is known ("unknown", "N.N."; SaysNobody).
bool IsNameText(std::string_view text);

// The next text of a spouse field from *pos on, where texts are separated by runs of
// `separators` (blanks, ';', '/' and ','); false when none is left. Start with *pos 0.
bool NextSpouseText(std::string_view field, std::size_t* pos, std::string_view* text,
                    std::string_view separators = " \t;/,");
// The separators of spouse field `field`: where it holds a letter it names people, whose names
// hold blanks (and, in a layout whose names read "Surname, Given", commas).
std::string_view SpouseSeparators(const RecordLayout& layout, std::string_view field);
