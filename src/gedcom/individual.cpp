#include "gedcom/individual.h"

#include "common/utility.h"
#include "gedcom/linkage.h"
#include "input/descriptor.h"
#include "input/line_fields.h"

namespace {

const LineHead kName(1, "NAME");
const LineHead kSex(1, "SEX");
const LineHead kOccupation(1, "OCCU");
const LineHead kDate(2, "DATE");
const LineHead kType(2, "TYPE");
const LineHead kPlace(2, "PLAC");
const LineHead kSpouseOf(1, "FAMS");
const LineHead kChildOf(1, "FAMC");

// The SEX value: M, F or U for a sex text that begins with one of them in either case; any
// other first character as it stands (a whole UTF-8 character); U without a sex text.
std::string_view SexValue(const char* sex) {
    if (sex == nullptr || sex[0] == '\0') return "U";
    switch (sex[0]) {
        case 'M':
        case 'm':
            return "M";
        case 'F':
        case 'f':
            return "F";
        case 'U':
        case 'u':
            return "U";
    }
    std::size_t n = 1;
    if ((static_cast<unsigned char>(sex[0]) & 0xC0) == 0xC0) {
        while (n < 4 && (static_cast<unsigned char>(sex[n]) & 0xC0) == 0x80) ++n;
    }
    return std::string_view(sex, n);
}

}  // namespace

void WriteFamilyLinks(const FamilyGraph& graph, int pid, GedcomWriter* out) {
    for (int family : graph.SpouseFamiliesOf(pid)) {
        out->WritePointerLine(kSpouseOf, 'F', graph.FamilyAt(family).getID());
    }
    int childOf = graph.PersonAt(static_cast<std::size_t>(pid)).ChildOf;
    if (childOf >= 0) out->WritePointerLine(kChildOf, 'F', graph.FamilyAt(childOf).getID());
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
    WriteName(line, plain, out);
    out->WriteLine(kSex, SexValue(line.FieldAt(Layout.getSexInx())), plain);
    std::string_view occupation = line.Text(Layout.getOccupationInx());
    if (!occupation.empty()) out->WriteLine(kOccupation, occupation, plain);
    for (int i = 0, n = Layout.getEventCount(); i < n; ++i) {
        WriteEvent(i, line, record, RefN, plain, out, log);
    }
    for (int i = 0, n = Layout.getGedcomCount(); i < n; ++i) {
        const GEDCOM& slot = Layout.getGedcomSlot(i);
        std::string_view value = line.Text(slot.Inx);
        if (!slot.Label.empty() && !value.empty()) {
            out->WriteLine(GedcomHeads[static_cast<std::size_t>(i)], value, plain);
        }
    }
    WriteFamilyLinks(Graph, pid, out);
    return pid;
}

// Given name, middle name, " /surname/" ("//" without a surname).
void IndividualRecords::WriteName(const LineFields& line, bool plain, GedcomWriter* out) const {
    const NAME_INDEX& name = Layout.getNameIndex();
    std::string_view middle = line.Text(name.Middle);
    std::string_view last = line.Text(name.Last);
    std::string_view parts[6];  // given name, blank, middle name, " /", surname, "/"
    std::size_t n = 0;
    parts[n++] = line.Text(name.First);
    if (!middle.empty()) {
        parts[n++] = " ";
        parts[n++] = middle;
    }
    if (!last.empty()) {
        parts[n++] = " /";
        parts[n++] = last;
        parts[n++] = "/";
    } else {
        parts[n++] = "//";
    }
    out->WriteParts(kName, std::span<const std::string_view>(parts, n), plain);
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

// The DATE line of an event: converted to GEDCOM form when --dates asks for it, otherwise (and
// when the text is no numeric date) as written; a date no calendar has is kept and reported.
void IndividualRecords::WriteDate(int record, int RefN, std::string_view label,
                                  std::string_view date, bool plain, GedcomWriter* out,
                                  FindingLog* log) const {
    switch (ConvertDate(date, Settings.Dates, &out->DateOut)) {
        case DateForm::CONVERTED:
            out->WriteLine(kDate, out->DateOut, false);
            return;
        case DateForm::IMPOSSIBLE:
            log->List.push_back(Finding{FindingKind::IMPOSSIBLE_DATE, record, RefN,
                                        static_cast<int>(log->Texts.size())});
            log->Texts.push_back(std::string(label) + " " + std::string(date));
            break;
        case DateForm::KEPT:
            break;
    }
    out->WriteLine(kDate, date, plain);
}
