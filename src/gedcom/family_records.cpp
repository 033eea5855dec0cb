#include "gedcom/family_records.h"

#include <span>
#include <string_view>

#include "gedcom/individual.h"
#include "gedcom/linkage.h"

namespace {

const LineHead kSex(1, "SEX");
const LineHead kHusband(1, "HUSB");
const LineHead kWife(1, "WIFE");
const LineHead kChild(1, "CHIL");
const LineHead kDate(2, "DATE");
const LineHead kPlace(2, "PLAC");

// Where to look in the input for a person who gets a minimal record: the person's own line
// when an abort came before it, else the line of a child of theirs.
Finding MinimalRecordFinding(const FamilyGraph& graph, const Person& person,
                             std::span<const int> spouseOf) {
    Finding finding{FindingKind::MINIMAL_RECORD, person.FirstRecord, person.RefN, 1};
    if (person.FirstRecord != 0) return finding;
    finding.Other = 0;
    if (!spouseOf.empty()) {
        const FAMILY& f = graph.FamilyAt(spouseOf.front());
        if (f.getChildCount() > 0) {
            finding.Record =
                graph.PersonAt(static_cast<std::size_t>(graph.PersonOfShared(f.getChild(0))))
                    .FirstRecord;
        }
    }
    return finding;
}

}  // namespace

void FormatMinimalRecords(const FamilyGraph& graph, const PeopleWritten& written, std::size_t first,
                          std::size_t end, GedcomWriter* out, MinimalRecords* made) {
    // Everyone a family names gets a record, so that every pointer has its target: people
    // named as parents without a line of their own, and, after an abort, those whose line was
    // not reached.
    made->People.clear();
    made->Findings.clear();
    for (std::size_t pid = first; pid < end && pid < graph.PersonCount(); ++pid) {
        const Person& person = graph.PersonAt(pid);
        std::span<const int> spouseOf = graph.SpouseFamiliesOf(static_cast<int>(pid));
        if (written.Has(pid) || (spouseOf.empty() && person.ChildOf < 0)) continue;
        made->People.push_back(static_cast<int>(pid));
        made->Findings.push_back(MinimalRecordFinding(graph, person, spouseOf));
        out->WriteRecordStart('I', person.RefN, "INDI");
        std::string_view sex = "U";
        if (!spouseOf.empty()) {
            sex = graph.FamilyAt(spouseOf.front()).getFather() == person.RefN ? "M" : "F";
        }
        out->WriteLine(kSex, sex, true);
        WriteFamilyLinks(graph, static_cast<int>(pid), out);
    }
}

void FormatFamilies(const FamilyGraph& graph, std::size_t first, std::size_t end,
                    GedcomWriter* out) {
    const auto& families = graph.Families();
    for (std::size_t i = first; i < end && i < families.size(); ++i) {
        const FAMILY& family = families[i];
        out->WriteRecordStart('F', family.getID(), "FAM");
        if (family.getFather() != 0) out->WritePointerLine(kHusband, 'I', family.getFather());
        if (family.getMother() != 0) out->WritePointerLine(kWife, 'I', family.getMother());
        for (int child : family.Children()) out->WritePointerLine(kChild, 'I', child);
        for (const FamilyEvent& event : graph.EventsOf(static_cast<int>(i))) {
            out->WriteLine(1, graph.EventTag(event));
            if (event.Date.Length() > 0) out->WriteLine(kDate, graph.EventText(event.Date), false);
            if (event.Place.Length() > 0) {
                out->WriteLine(kPlace, graph.EventText(event.Place), false);
            }
        }
    }
}
