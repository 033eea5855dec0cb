#include "input/link_input.h"

#include <algorithm>

#include "common/name_key.h"
#include "common/reference_text.h"
#include "common/utility.h"
#include "input/descriptor.h"
#include "input/line_fields.h"
#include "input/whole_name.h"

namespace {

// How the values of a date or place field are cut into one per spouse: at ';', or at '/' or
// ',' when the spouse field itself is cut there. Never at blanks, even where the spouse field
// is: dates and places hold blanks of their own ("12 JUN 1870" is no three dates).
struct SpouseCut {
    bool AtSlash = false;   // the spouse field is cut at '/'
    bool AtComma = false;   // the spouse field is cut at ','
    std::size_t Count = 1;  // the spouse field's texts

    // Piece `k` of `text` when it is cut at `separator` into exactly Count pieces.
    bool PieceAt(std::string_view text, char separator, std::size_t k,
                 std::string_view* wanted) const {
        std::size_t pos = 0, n = 0;
        while (pos <= text.size()) {
            std::size_t end = text.find(separator, pos);
            if (end == std::string_view::npos) end = text.size();
            if (n++ == k) *wanted = Trimmed(text.substr(pos, end - pos));
            pos = end + 1;
        }
        return n == Count;
    }
    // Piece `k` of `text` when it holds exactly Count pieces, else the whole text for k 0 and
    // nothing for the others.
    std::string_view PieceAt(std::string_view text, std::size_t k) const {
        if (Count > 1) {
            std::string_view wanted;
            if (PieceAt(text, ';', k, &wanted)) return wanted;
            if (AtSlash && PieceAt(text, '/', k, &wanted)) return wanted;
            if (AtComma && PieceAt(text, ',', k, &wanted)) return wanted;
        }
        return k == 0 ? text : std::string_view();
    }
};

// The family events of the line, each for the spouse the spouse field's order gives it, into
// *store. `usable[k]` is the index among the usable spouses of the field's text k, -1 for a
// text that is no number.
void ReadFamilyEvents(const RecordLayout& layout, const LineFields& line, const SpouseCut& cut,
                      const std::vector<int>& usable, LinkInput* in, MarriageStore* store) {
    std::string& texts = store->Texts;
    for (int slot = 0, n = layout.getFamilyEventCount(); slot < n; ++slot) {
        const Event& event = layout.getFamilyEventSlot(slot);
        for (std::size_t k = 0; k < cut.Count; ++k) {
            const std::size_t dateAt = texts.size();
            std::string_view date = cut.PieceAt(line.Text(event.Date), k);
            texts += date;
            const std::size_t placeAt = texts.size();
            for (int inx : event.Place) {
                std::string_view part = cut.PieceAt(line.Text(inx), k);
                if (part.empty()) continue;
                if (texts.size() > placeAt) texts += ", ";
                texts += part;
            }
            if (texts.size() == dateAt) continue;  // neither date nor place
            if (usable[k] < 0) {
                in->Odd |= kOddLoneEvent;
                texts.resize(dateAt);
                continue;
            }
            if (in->EventCount == 0)
                in->FirstEvent = static_cast<std::uint32_t>(store->Events.size());
            auto stored = [](std::size_t at, std::size_t end) {
                return StoredText{static_cast<std::uint32_t>(at),
                                  static_cast<std::uint32_t>(end - at)};
            };
            store->Events.push_back(FamilyEventText{slot, event.Label, usable[k],
                                                    stored(dateAt, placeAt),
                                                    stored(placeAt, texts.size())});
            ++in->EventCount;
        }
    }
}

// The key of the name that a father's, mother's or spouse's text gives (folded into
// *folded), 0 for none. A text that is no number but holds a letter names the person by name,
// unless it says that nobody is known ("unknown", "N.N."): that names no one, as "?" does.
std::uint64_t NameKeyIn(const ReferenceText& read, std::string_view text, std::string* folded) {
    if (read.How != ReferenceText::NOT_NUMBER || !HoldsLetter(text)) return 0;
    folded->clear();
    FoldName(text, folded);
    return SaysNobody(*folded) ? 0 : NameKeyOf(*folded);
}

void ReadSpouses(const RecordLayout& layout, const LineFields& line, LinkInput* in,
                 MarriageStore* store) {
    std::string_view field = line.Text(layout.getSpouseInx());
    // Per text of the field.
    std::vector<int>& usable = store->Usable;
    usable.clear();
    const std::string_view separators = SpouseSeparators(layout, field);
    std::string_view text;
    for (std::size_t pos = 0; NextSpouseText(field, &pos, &text, separators);) {
        text = Trimmed(text);
        ReferenceText read = ReadReferenceText(std::string(text).c_str());
        int number = read.Number;
        if (std::uint64_t key = NameKeyIn(read, text, &store->Folded); key != 0) {
            if (in->NameCount++ == 0) {
                in->FirstName = static_cast<std::uint32_t>(store->Names.size());
            }
            store->Names.push_back(NameText{NameText::SPOUSE, in->Spouses, key, store->Add(text)});
        } else if (read.How == ReferenceText::WITH_TEXT || read.How == ReferenceText::NOT_NUMBER) {
            in->Odd |= kOddSpouse;
            if (number == 0) {
                usable.push_back(-1);
                continue;
            }
        }
        usable.push_back(in->Spouses);
        if (in->Spouses == 0) {
            in->Spouse = number;
        } else {
            if (in->Spouses == 1) {
                in->FirstSpouse = static_cast<std::uint32_t>(store->MoreSpouses.size());
            }
            store->MoreSpouses.push_back(number);
        }
        ++in->Spouses;
    }
    if (layout.getFamilyEventCount() == 0) return;
    if (usable.empty()) usable.push_back(-1);  // an empty field: the events have no family
    SpouseCut cut;
    cut.Count = usable.size();
    const bool semicolon = field.find(';') != std::string_view::npos;
    const bool slash = field.find('/') != std::string_view::npos;
    cut.AtSlash = !semicolon && slash;
    cut.AtComma = !semicolon && !slash && separators.find(',') != std::string_view::npos &&
                  field.find(',') != std::string_view::npos;
    ReadFamilyEvents(layout, line, cut, usable, in, store);
}

// The keys of the person's own name: its parts in the order of the layout's columns (given
// names first, or the surname first for LFM and LLF), or the one field of the whole name. A
// surname in two fields is found whole, and by its first part alone too.
void ReadNameKeys(const RecordLayout& layout, const LineFields& line, LinkInput* in,
                  MarriageStore* store) {
    const NAME_INDEX& name = layout.getNameIndex();
    std::string_view first = line.Text(name.First);
    std::string_view middle = line.Text(name.Middle);
    std::string_view last = line.Text(name.Last);
    if (first.empty() && middle.empty() && last.empty()) return;
    std::string& folded = store->Folded;
    auto key = [&](bool withMiddle) {
        folded.clear();
        std::string_view given = withMiddle ? middle : std::string_view();
        std::string_view parts[3] = {first, given, last};
        if (name.SurnameInTwo) {  // FLL; LLF
            parts[1] = last;
            parts[2] = given;
            if (name.Format == 2) std::rotate(parts, parts + 1, parts + 3);
        } else if (name.Format == 2) {  // LFM
            parts[0] = last;
            parts[1] = first;
            parts[2] = given;
        }
        for (std::string_view part : parts) {
            if (!folded.empty() && !part.empty()) folded.push_back(' ');
            FoldName(part, &folded);
        }
        return folded.empty() ? 0 : NameKeyOf(folded);
    };
    in->NameKey = key(true);
    if (!middle.empty()) in->ShortNameKey = key(false);
    if (name.Format >= kNameGivenFirst) {
        // A whole name is found as written, and as given names and surname in that order.
        SplitWholeName(first, name.Format, &first, &last);
        std::uint64_t natural = key(true);
        if (natural != in->NameKey) in->ShortNameKey = natural;
    }
}

// The year of birth, from the first BIRT event of the layout.
int ReadBirthYear(const RecordLayout& layout, const LineFields& line) {
    for (int slot = 0, n = layout.getEventCount(); slot < n; ++slot) {
        const Event& event = layout.getEventSlot(slot);
        if (event.Label == "BIRT") return YearOf(line.Text(event.Date));
    }
    return 0;
}

}  // namespace

bool IsNameText(std::string_view text) {
    std::string folded;
    return NameKeyIn(ReadReferenceText(std::string(text).c_str()), text, &folded) != 0;
}

bool NextSpouseText(std::string_view field, std::size_t* pos, std::string_view* text,
                    std::string_view separators) {
    std::size_t i = *pos;
    while (i < field.size() && separators.find(field[i]) != std::string_view::npos) ++i;
    std::size_t start = i;
    while (i < field.size() && separators.find(field[i]) == std::string_view::npos) ++i;
    *pos = i;
    if (i == start) return false;
    *text = field.substr(start, i - start);
    return true;
}

std::string_view SpouseSeparators(const RecordLayout& layout, std::string_view field) {
    constexpr std::string_view kNumbers = " \t;/,";
    // Names where a word of the field is one ("Eva Berg"); identifiers with letters before
    // their digits (I12 I34) are numbers.
    bool names = false;
    std::string_view word;
    for (std::size_t pos = 0; !names && HoldsLetter(field) && NextSpouseText(field, &pos, &word);) {
        names = IsNameText(word);
    }
    if (!names) return kNumbers;
    return layout.getNameIndex().Format == kNameSurnameComma ? ";/" : ";/,";
}

LinkInput ReadLinkInput(const RecordLayout& layout, const LineFields& line, MarriageStore* store,
                        bool ownNameKeys) {
    LinkInput in;
    in.Store = store;
    ReferenceText own = ReadReferenceText(line.FieldAt(layout.getRefnInx()));
    in.RefN = own.Number;
    if (in.RefN == 0) return in;
    if (own.How == ReferenceText::WITH_TEXT) in.Odd |= kOddOwn;
    in.Sex = ReadSex(line.Text(layout.getSexInx()), layout.getSexMapping());
    ReferenceText mother = ReadReferenceText(line.FieldAt(layout.getMotherInx()));
    ReferenceText father = ReadReferenceText(line.FieldAt(layout.getFatherInx()));
    in.Mother = mother.Number;
    in.Father = father.Number;
    auto odd = [](const ReferenceText& r) {
        return r.How == ReferenceText::WITH_TEXT || r.How == ReferenceText::NOT_NUMBER;
    };
    const std::string_view fatherText = Trimmed(line.Text(layout.getFatherInx()));
    const std::string_view motherText = Trimmed(line.Text(layout.getMotherInx()));
    in.FatherKey = NameKeyIn(father, fatherText, &store->Folded);
    if (in.FatherKey != 0) {
        in.FatherName = store->Add(fatherText);
    } else if (odd(father)) {
        in.Odd |= kOddFather;
    }
    in.MotherKey = NameKeyIn(mother, motherText, &store->Folded);
    if (in.MotherKey != 0) {
        in.MotherName = store->Add(motherText);
    } else if (odd(mother)) {
        in.Odd |= kOddMother;
    }
    if (layout.getSpouseInx() >= 0) ReadSpouses(layout, line, &in, store);
    if (ownNameKeys) {
        ReadNameKeys(layout, line, &in, store);
        in.Born = ReadBirthYear(layout, line);
    }
    return in;
}
