#include "input/link_input.h"

#include "common/reference_text.h"
#include "input/descriptor.h"
#include "input/line_fields.h"

namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// How the values of a date or place field are cut into one per spouse: at ';', or at '/' when
// the spouse field itself is cut at '/'. Never at blanks, even where the spouse field is: dates
// and places hold blanks of their own ("12 JUN 1870" is no three dates).
struct SpouseCut {
    bool AtSlash = false;   // the spouse field is cut at '/'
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

void ReadSpouses(const RecordLayout& layout, const LineFields& line, LinkInput* in,
                 MarriageStore* store) {
    std::string_view field = line.Text(layout.getSpouseInx());
    // Per text of the field; kept for the thread, so that a line allocates nothing for it.
    thread_local std::vector<int> usable;
    usable.clear();
    int count = 0;
    std::string_view text;
    for (std::size_t pos = 0; NextSpouseText(field, &pos, &text);) {
        ReferenceText read = ReadReferenceText(std::string(text).c_str());
        if (read.How == ReferenceText::WITH_TEXT || read.How == ReferenceText::NOT_NUMBER) {
            in->Odd |= kOddSpouse;
        }
        if (read.Number == 0) {
            usable.push_back(-1);
            continue;
        }
        usable.push_back(count++);
        if (in->Spouse == 0) {
            in->Spouse = read.Number;
        } else {
            if (in->MoreSpouses == 0) {
                in->FirstSpouse = static_cast<std::uint32_t>(store->MoreSpouses.size());
            }
            store->MoreSpouses.push_back(read.Number);
            ++in->MoreSpouses;
        }
    }
    if (layout.getFamilyEventCount() == 0) return;
    if (usable.empty()) usable.push_back(-1);  // an empty field: the events have no family
    SpouseCut cut;
    cut.Count = usable.size();
    cut.AtSlash =
        field.find(';') == std::string_view::npos && field.find('/') != std::string_view::npos;
    ReadFamilyEvents(layout, line, cut, usable, in, store);
}

}  // namespace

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

LinkInput ReadLinkInput(const RecordLayout& layout, const LineFields& line, MarriageStore* store) {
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
    if (odd(father)) in.Odd |= kOddFather;
    if (odd(mother)) in.Odd |= kOddMother;
    if (layout.getSpouseInx() >= 0) ReadSpouses(layout, line, &in, store);
    return in;
}
