/*
 * Turns the marks that the reading of a line left in in.Odd into findings for the report.
 * NoteReferenceTexts tests the marks one after another, fetches each marked field through the
 * layout and has Note file it. A finding holds no text of its own, only the index of its text in
 * the log's second list.
 */
#include "gedcom/reference_findings.h"

#include "common/reference_text.h"
#include "input/descriptor.h"
#include "input/line_fields.h"

namespace {

void Note(FindingLog* log, FindingKind kind, int record, int refN, std::string text) {
    // The text goes in first, so that size() - 1 below is its own index.
    log->Texts.push_back(std::move(text));
    log->List.push_back(Finding{kind, record, refN, static_cast<int>(log->Texts.size() - 1)});
}

// The finding texts are the keyword of the field, a blank and the field's text.
void NoteParent(const char* role, const char* text, int record, int refN, FindingLog* log) {
    // The mark does not tell the two kinds apart, so the text is read again here.
    ReferenceText read = ReadReferenceText(text);
    Note(log,
         read.How == ReferenceText::WITH_TEXT ? FindingKind::REFERENCE_WITH_TEXT
                                              : FindingKind::PARENT_NOT_NUMBER,
         record, refN, std::string(role) + " " + text);
}

// The line's family events as the finding text: each tag with its date and place fields.
std::string LoneEventsText(const RecordLayout& layout, const LineFields& line) {
    std::string text;
    for (int slot = 0, n = layout.getFamilyEventCount(); slot < n; ++slot) {
        const Event& event = layout.getFamilyEventSlot(slot);
        std::string one(line.Text(event.Date));
        for (int inx : event.Place) {
            std::string_view part = line.Text(inx);
            if (part.empty()) continue;
            // The comma comes only between parts: an empty date with the places Leeds and York
            // gives "Leeds, York".
            if (!one.empty()) one += ", ";
            one += part;
        }
        // An event with neither date nor place is left out, label and all.
        if (one.empty()) continue;
        if (!text.empty()) text += "; ";
        text += event.Label + " " + one;
    }
    return text;
}

}  // namespace

void NoteReferenceTexts(const RecordLayout& layout, const LineFields& line, const LinkInput& in,
                        int record, FindingLog* log) {
    if (in.Odd & kOddOwn) {
        Note(log, FindingKind::REFERENCE_WITH_TEXT, record, in.RefN,
             std::string("REFN ") + line.FieldAt(layout.getRefnInx()));
    }
    if (in.Odd & kOddFather) {
        NoteParent("FATHER", line.FieldAt(layout.getFatherInx()), record, in.RefN, log);
    }
    if (in.Odd & kOddMother) {
        NoteParent("MOTHER", line.FieldAt(layout.getMotherInx()), record, in.RefN, log);
    }
    if (in.Odd & kOddSpouse) {
        // One finding for the field, however many of its texts are odd.
        std::string_view field = line.Text(layout.getSpouseInx());
        // A single text that is neither a number nor a name changes the kind for the whole field,
        // and later texts do not change it back.
        FindingKind kind = FindingKind::REFERENCE_WITH_TEXT;
        std::string_view text;
        for (std::size_t pos = 0;
             NextSpouseText(field, &pos, &text, SpouseSeparators(layout, field));) {
            if (ReadReferenceText(std::string(text).c_str()).How == ReferenceText::NOT_NUMBER &&
                !IsNameText(text)) {
                kind = FindingKind::SPOUSE_NOT_NUMBER;
            }
        }
        Note(log, kind, record, in.RefN, "SPOUSE " + std::string(field));
    }
    if (in.Odd & kOddLoneEvent) {
        Note(log, FindingKind::FAMILY_EVENT_WITHOUT_SPOUSE, record, in.RefN,
             LoneEventsText(layout, line));
    }
}
