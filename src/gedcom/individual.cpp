#include "gedcom/individual.h"

#include <algorithm>
#include <utility>

#include "common/utility.h"
#include "gedcom/linkage.h"
#include "input/descriptor.h"
#include "input/line_fields.h"
#include "input/whole_name.h"

namespace {

const LineHead kName(1, "NAME");
const LineHead kSex(1, "SEX");
const LineHead kOccupation(1, "OCCU");
const LineHead kDate(2, "DATE");
const LineHead kType(2, "TYPE");
const LineHead kPlace(2, "PLAC");
const LineHead kSpouseOf(1, "FAMS");
const LineHead kChildOf(1, "FAMC");

}  // namespace

void WriteFamilyLinks(const FamilyGraph& graph, int pid, GedcomWriter* out) {
    // A family's number is its index + 1 (see FamilyGraph): a link is written without a look
    // at the family itself, which lies anywhere in the large family table.
    for (int family : graph.SpouseFamiliesOf(pid))
        out->WritePointerLine(kSpouseOf, 'F', family + 1);
    int childOf = graph.PersonAt(static_cast<std::size_t>(pid)).ChildOf;
    if (childOf >= 0) out->WritePointerLine(kChildOf, 'F', childOf + 1);
}

IndividualRecords::IndividualRecords(const RecordLayout& layout, const FamilyGraph& graph,
                                     const OutputSettings& settings)
    : Layout(layout), Graph(graph), Settings(settings) {
    for (int i = 0, n = layout.getEventCount(); i < n; ++i) {
        EventLines.emplace_back(1, layout.getEventSlot(i).Label);
    }
    for (int i = 0, n = layout.getGedcomCount(); i < n; ++i) {
        GedcomHeads.emplace_back(1, layout.getGedcomSlot(i).Label);
    }
}

int IndividualRecords::Format(const LineFields& line, int record, GedcomWriter* out,
                              FindingLog* log) const {
    int RefN = ReadReferenceNumber(line.FieldAt(Layout.getRefnInx()));
    if (RefN == 0) return -1;
    int pid = Graph.PersonOfShared(RefN);
    if (pid < 0) return -1;
    // Only the line that holds the number in pass one is written (a repeat is skipped).
    if (Graph.PersonAt(static_cast<std::size_t>(pid)).FirstRecord != record) return -1;

    out->WriteRecordStart('I', RefN, "INDI");
    // The fields are taken as views of the current line, without copies; a line without '@'
    // and control characters goes out without a look at each of its values.
    const bool plain = line.IsPlain();
    if (WriteName(line, plain, out)) {
        log->List.push_back(Finding{FindingKind::SLASH_IN_NAME, record, RefN, 0});
    }
    WriteSex(line, record, RefN, out, log);
    std::string_view occupation = line.Text(Layout.getOccupationInx());
    if (!occupation.empty()) out->WriteLine(kOccupation, occupation, plain);
    for (int i = 0, n = Layout.getEventCount(); i < n; ++i) {
        WriteEvent(i, line, record, RefN, plain, out, log);
    }
    for (int i = 0, n = Layout.getGedcomCount(); i < n; ++i) {
        const GEDCOM& slot = Layout.getGedcomSlot(i);
        std::string_view value = line.Text(slot.Inx);
        if (!slot.Label.empty() && !value.empty()) {
            out->WriteText(GedcomHeads[static_cast<std::size_t>(i)], value, plain);
        }
    }
    WriteFamilyLinks(Graph, pid, out);
    return pid;
}

// M, F or U, as the sex text says (ReadSex); U without one. A text that says none of them is
// written as U and reported with the text.
void IndividualRecords::WriteSex(const LineFields& line, int record, int RefN, GedcomWriter* out,
                                 FindingLog* log) const {
    std::string_view text = line.Text(Layout.getSexInx());
    char sex = ReadSex(text, Layout.getSexMapping());
    if (sex == '?') {
        log->List.push_back(
            Finding{FindingKind::UNMAPPED_SEX, record, RefN, static_cast<int>(log->Texts.size())});
        log->Texts.emplace_back(text);
    }
    out->WriteLine(kSex, sex == 'M' ? "M" : sex == 'F' ? "F" : "U", true);
}

// Given name, middle name, " /surname/" ("//" without a surname), with no blank before the
// surname when nothing stands before it; a whole name in one field with its surname marked as
// its order says ("/Kovacs/ Janos" where the surname stands first). A '/' inside a part would
// end the surname early in every reader: it is written as a blank, and reported.
bool IndividualRecords::WriteName(const LineFields& line, bool plain, GedcomWriter* out) const {
    const NAME_INDEX& name = Layout.getNameIndex();
    std::string_view first = line.Text(name.First);
    std::string_view middle = line.Text(name.Middle);
    std::string_view last = line.Text(name.Last);
    const bool whole = name.Format >= kNameGivenFirst;
    std::string_view suffix;  // of a whole name, after its surname ("Jr.")
    if (whole) {
        // Split through copies: a part whose address is given out stays in memory, and the
        // pieces of it written there would be read back whole below, which stalls.
        std::string_view given = first, surname = last;
        SplitWholeName(first, name.Format, &given, &surname, &suffix);
        first = given;
        last = surname;
    }
    // Most names hold no '/': they are written from the line itself. Names are short, and a
    // plain loop looks at them faster than a library search.
    auto hasSlash = [](std::string_view part) {
        bool found = false;
        for (char c : part) found |= c == '/';
        return found;
    };
    bool slash = hasSlash(first) || hasSlash(middle) || hasSlash(last) || hasSlash(suffix);
    if (!suffix.empty()) {
        // "Carl /Berg/ Jr.": the suffix after the surname (which a suffix always has), where
        // readers keep it apart.
        if (slash) return WriteMendedName(first, {}, last, out, suffix);
        std::string_view parts[5] = {first, first.empty() ? "/" : " /", last, "/ ", suffix};
        out->WriteParts(kName, std::span<const std::string_view>(parts, 5), plain);
        return false;
    }
    if (name.SurnameInTwo) {
        // The surname's two parts, joined: "Sebastián /Pérez Gómez/", "Maarten /van den Heuvel/".
        if (slash) {
            std::string surname(last);
            if (!surname.empty() && !middle.empty()) surname += ' ';
            surname += middle;
            return WriteMendedName(first, {}, surname, out);
        }
        std::string_view parts[6];  // given name, " /", surname, blank, its second part, "/"
        std::size_t n = 0;
        parts[n++] = first;
        if (last.empty() && middle.empty()) {
            parts[n++] = "//";
        } else {
            parts[n++] = first.empty() ? "/" : " /";
            parts[n++] = last;
            parts[n++] = last.empty() || middle.empty() ? "" : " ";
            parts[n++] = middle;
            parts[n++] = "/";
        }
        out->WriteParts(kName, std::span<const std::string_view>(parts, n), plain);
        return false;
    }
    if (slash) return WriteMendedName(first, middle, last, out);
    std::string_view parts[6];  // given name, blank, middle name, " /", surname, "/"
    std::size_t n = 0;
    if (whole && name.Format == kNameSurnameFirst && !last.empty()) {
        parts[n++] = "/";
        parts[n++] = last;
        parts[n++] = first.empty() ? "/" : "/ ";
        parts[n++] = first;
        out->WriteParts(kName, std::span<const std::string_view>(parts, n), plain);
        return false;
    }
    parts[n++] = first;
    if (!middle.empty()) {
        parts[n++] = first.empty() ? "" : " ";
        parts[n++] = middle;
    }
    const bool before = !first.empty() || !middle.empty();
    if (!last.empty()) {
        parts[n++] = before ? " /" : "/";
        parts[n++] = last;
        parts[n++] = "/";
    } else {
        parts[n++] = "//";
    }
    out->WriteParts(kName, std::span<const std::string_view>(parts, n), plain);
    return false;
}

// A name with a '/' in a part: each '/' written as a blank.
bool IndividualRecords::WriteMendedName(std::string_view first, std::string_view middle,
                                        std::string_view last, GedcomWriter* out,
                                        std::string_view suffix) const {
    std::string text(first);
    if (!middle.empty()) text.append(text.empty() ? "" : " ").append(middle);
    std::replace(text.begin(), text.end(), '/', ' ');
    std::string surname(last);
    std::replace(surname.begin(), surname.end(), '/', ' ');
    text += surname.empty() ? "//" : (text.empty() ? "/" : " /") + surname + "/";
    if (!suffix.empty()) {
        std::string after(suffix);
        std::replace(after.begin(), after.end(), '/', ' ');
        text += " " + after;
    }
    out->WriteLine(kName, text, false);
    return true;
}

// The event's own line, its date and its place, the place parts joined with ", "; nothing
// for an event without date and place.
void IndividualRecords::WriteEvent(int slotIndex, const LineFields& line, int record, int RefN,
                                   bool plain, GedcomWriter* out, FindingLog* log) const {
    const Event& slot = Layout.getEventSlot(slotIndex);
    std::string_view date = line.Text(slot.Date);
    std::vector<std::string_view>& parts = out->Parts;
    parts.clear();
    for (int inx : slot.Place) {
        std::string_view part = line.Text(inx);
        if (part.empty()) continue;
        if (!parts.empty()) parts.push_back(", ");
        parts.push_back(part);
    }
    if (slot.Label.empty() || (date.empty() && parts.empty())) return;
    out->WriteLine(EventLines[static_cast<std::size_t>(slotIndex)]);
    if (!slot.Type.empty()) out->WriteLine(kType, slot.Type, false);
    if (!date.empty()) {
        WriteDate(record, RefN, slot.Type.empty() ? slot.Label : slot.Type, date, plain, out, log);
    }
    if (!parts.empty()) out->WriteParts(kPlace, parts, plain);
}

// The DATE line of an event: in GEDCOM form when --dates asks for it (a date that cannot be
// read, or that no calendar has, as a date phrase, and reported), otherwise as written.
void IndividualRecords::WriteDate(int record, int RefN, std::string_view label,
                                  std::string_view date, bool plain, GedcomWriter* out,
                                  FindingLog* log) const {
    DateForm form = GedcomDate(date, Settings.Dates, &out->DateOut);
    if (form == DateForm::KEPT) {
        out->WriteLine(kDate, date, plain);
        return;
    }
    if (form != DateForm::CONVERTED) {
        log->List.push_back(
            Finding{DateFinding(form), record, RefN, static_cast<int>(log->Texts.size())});
        log->Texts.push_back(std::string(label) + " " + std::string(date));
    }
    out->WriteLine(kDate, out->DateOut, false);
}
