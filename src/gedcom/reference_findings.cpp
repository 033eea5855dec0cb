#include "gedcom/reference_findings.h"

#include "common/reference_text.h"
#include "input/descriptor.h"
#include "input/line_fields.h"

namespace {

void Note(FindingLog* log, FindingKind kind, int record, int refN, std::string text) {
    log->Texts.push_back(std::move(text));
    log->List.push_back(Finding{kind, record, refN, static_cast<int>(log->Texts.size() - 1)});
}

// The finding texts are the keyword of the field, a blank and the field's text.
void NoteParent(const char* role, const char* text, int record, int refN, FindingLog* log) {
    ReferenceText read = ReadReferenceText(text);
    Note(log,
         read.How == ReferenceText::WITH_TEXT ? FindingKind::REFERENCE_WITH_TEXT
                                              : FindingKind::PARENT_NOT_NUMBER,
         record, refN, std::string(role) + " " + text);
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
}
