#include "input/link_input.h"

#include "common/reference_text.h"
#include "input/descriptor.h"
#include "input/line_fields.h"

namespace {

bool IsSpouseSeparator(char c) {
    return c == ' ' || c == '\t' || c == ';' || c == '/';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// `text` cut into one piece per spouse where it holds exactly as many pieces as the spouse
// field has texts, cut at the separator that field uses (';' or '/' where it has one, blanks
// otherwise); else the whole text, for the first spouse.
std::vector<std::string_view> PiecesPerSpouse(std::string_view text, std::string_view spouses,
                                              std::size_t count) {
    std::vector<std::string_view> pieces;
    if (count > 1) {
        char separator = spouses.find(';') != std::string_view::npos   ? ';'
                         : spouses.find('/') != std::string_view::npos ? '/'
                                                                       : ' ';
        if (separator == ' ') {
            for (std::string_view piece : SpouseTexts(text)) pieces.push_back(piece);
        } else {
            std::size_t start = 0;
            for (;;) {
                std::size_t end = text.find(separator, start);
                pieces.push_back(Trimmed(text.substr(start, end - start)));
                if (end == std::string_view::npos) break;
                start = end + 1;
            }
        }
        if (pieces.size() == count) return pieces;
        pieces.clear();
    }
    pieces.push_back(text);
    return pieces;
}

// The family events of the line, each for the spouse the spouse field's order gives it.
// `usable[k]` is the index among the usable spouses of the field's text k, -1 for a text that
// is no number.
void ReadFamilyEvents(const RecordLayout& layout, const LineFields& line, std::string_view field,
                      const std::vector<int>& usable, LinkInput* in) {
    for (int slot = 0, n = layout.getFamilyEventCount(); slot < n; ++slot) {
        const Event& event = layout.getFamilyEventSlot(slot);
        std::vector<std::string_view> dates =
            PiecesPerSpouse(line.Text(event.Date), field, usable.size());
        std::vector<std::vector<std::string_view>> places;
        for (int inx : event.Place) {
            places.push_back(PiecesPerSpouse(line.Text(inx), field, usable.size()));
        }
        std::size_t each = 1;
        for (const auto& p : places) each = std::max(each, p.size());
        each = std::max(each, dates.size());
        for (std::size_t k = 0; k < each; ++k) {
            FamilyEventText text;
            text.Slot = slot;
            text.Tag = event.Label;
            text.Spouse = k < usable.size() ? usable[k] : -1;
            auto piece = [k](const std::vector<std::string_view>& p) {
                return p.size() == 1 ? (k == 0 ? p[0] : std::string_view()) : p[k];
            };
            text.Date = std::string(piece(dates));
            for (const auto& p : places) {
                std::string_view part = piece(p);
                if (part.empty()) continue;
                if (!text.Place.empty()) text.Place += ", ";
                text.Place += part;
            }
            if (text.Date.empty() && text.Place.empty()) continue;
            if (text.Spouse < 0) {
                in->Odd |= kOddLoneEvent;
                continue;
            }
            if (!in->More) in->More = std::make_unique<MarriageInput>();
            in->More->Events.push_back(std::move(text));
        }
    }
}

void ReadSpouses(const RecordLayout& layout, const LineFields& line, LinkInput* in) {
    std::string_view field = line.Text(layout.getSpouseInx());
    std::vector<int> usable;  // per text of the field
    int count = 0;
    for (std::string_view text : SpouseTexts(field)) {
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
            if (!in->More) in->More = std::make_unique<MarriageInput>();
            in->More->MoreSpouses.push_back(read.Number);
        }
    }
    if (layout.getFamilyEventCount() == 0) return;
    if (usable.empty()) usable.push_back(-1);  // an empty field: the events have no family
    ReadFamilyEvents(layout, line, field, usable, in);
}

}  // namespace

std::vector<std::string_view> SpouseTexts(std::string_view field) {
    std::vector<std::string_view> texts;
    std::size_t i = 0;
    while (i < field.size()) {
        while (i < field.size() && IsSpouseSeparator(field[i])) ++i;
        std::size_t start = i;
        while (i < field.size() && !IsSpouseSeparator(field[i])) ++i;
        if (i > start) texts.push_back(field.substr(start, i - start));
    }
    return texts;
}

LinkInput ReadLinkInput(const RecordLayout& layout, const LineFields& line) {
    LinkInput in;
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
    if (layout.getSpouseInx() >= 0) ReadSpouses(layout, line, &in);
    return in;
}
