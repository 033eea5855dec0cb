#include "gedcom/reference_findings.h"

#include "common/reference_text.h"
#include "common/utility.h"
#include "input/descriptor.h"
#include "input/line_fields.h"

namespace {

void Note(FindingLog* log, FindingKind kind, int record, int refN, std::string text) {
    log->Texts.push_back(std::move(text));
    log->List.push_back(Finding{kind, record, refN, static_cast<int>(log->Texts.size() - 1)});
}

void NoteParent(const char* role, const char* text, int record, int refN, FindingLog* log) {
    ReferenceText read = ReadReferenceText(text);
    if (read.How == ReferenceText::WITH_TEXT) {
        Note(log, FindingKind::REFERENCE_WITH_TEXT, record, refN,
             StringPrintf("%s \"%s\" read as %d", role, text, read.Number));
    } else {
        Note(log, FindingKind::PARENT_NOT_NUMBER, record, refN,
             StringPrintf("%s \"%s\"", role, text));
    }
}

}  // namespace

void NoteReferenceTexts(const RecordLayout& layout, const LineFields& line, const LinkInput& in,
                        int record, FindingLog* log) {
    if (in.Odd & kOddOwn) {
        Note(log, FindingKind::REFERENCE_WITH_TEXT, record, in.RefN,
             StringPrintf("number \"%s\" read as %d", line.FieldAt(layout.getRefnInx()), in.RefN));
    }
    if (in.Odd & kOddFather) {
        NoteParent("father", line.FieldAt(layout.getFatherInx()), record, in.RefN, log);
    }
    if (in.Odd & kOddMother) {
        NoteParent("mother", line.FieldAt(layout.getMotherInx()), record, in.RefN, log);
    }
}
