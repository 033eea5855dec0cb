/*
 * Builds the opening of a GEDCOM file and works out which character set it declares. WriteHeader
 * puts the HEAD record out line by line and then the submitter record, all through the one
 * GedcomWriter, so call order is file order. HeaderCharset writes nothing: it scans the input's
 * state, the descriptor's texts and the file name for bytes above 127, and its answer has the form
 * HeaderFacts::Charset carries into the CHAR line.
 */
#include "gedcom/header.h"

#include "common/utility.h"
#include "gedcom/dates.h"
#include "gedcom/line_writer.h"
#include "input/ascfile.h"
#include "input/descriptor.h"

namespace {

// "0 @U1@ SUBM": the name joined from its parts, the address with its parts under it (no CONT
// beside them, which some readers take for a different address), the telephone.
void WriteSubmitter(const SUBMITTER* submitter, GedcomWriter* out) {
    out->WriteXrefLine(0, kSubmitterXref, "SUBM");
    // The views point into the submitter's own strings, so the submitter must stay unchanged until
    // the last line is written; an unset part and an empty one look the same from here on.
    auto text = [](const std::optional<std::string>& part) -> std::string_view {
        return part ? std::string_view(*part) : std::string_view();
    };
    // The header's SUBM pointer is written in every case, so the record must exist even without a
    // submitter.
    if (submitter == nullptr) {
        out->WriteLine(1, "NAME");
        return;
    }
    std::string name;
    // Skipping empty parts keeps stray blanks out: "Ann", unset, "Berg" gives "Ann Berg".
    for (const auto* part : {&submitter->FirstName, &submitter->MiddleName, &submitter->LastName}) {
        if (text(*part).empty()) continue;
        if (!name.empty()) name += ' ';
        name += text(*part);
    }
    if (name.empty()) {
        // The overload with a value puts a blank after the tag even when the value is empty; this
        // one does not.
        out->WriteLine(1, "NAME");
    } else {
        out->WriteLine(1, "NAME", name);
    }
    struct Part {
        const char* Tag;
        std::string_view Value;
    } address[] = {
        {"ADR1", text(submitter->Addr1)}, {"ADR2", text(submitter->Addr2)},
        {"CITY", text(submitter->City)},  {"STAE", text(submitter->State)},
        {"POST", text(submitter->Zip)},
    };
    bool anyAddress = false;
    for (const Part& part : address) anyAddress = anyAddress || !part.Value.empty();
    if (anyAddress) {
        // The level 2 lines need a parent, so a lone city still gives a bare "1 ADDR" above "2
        // CITY".
        if (address[0].Value.empty()) {
            out->WriteLine(1, "ADDR");
        } else {
            out->WriteLine(1, "ADDR", address[0].Value);
        }
        for (const Part& part : address) {
            if (!part.Value.empty()) out->WriteLine(2, part.Tag, part.Value);
        }
    }
    if (!text(submitter->Phone).empty()) out->WriteLine(1, "PHON", text(submitter->Phone));
}

}  // namespace

void WriteHeader(const ProgramInfo& program, const HeaderFacts& facts, GedcomWriter* out) {
    out->WriteLine(0, "HEAD");
    out->WriteLine(1, "SOUR", program.Name);
    out->WriteLine(2, "VERS", program.Version);
    out->WriteLine(2, "NAME", program.Description);
    out->WriteLine(2, "CORP", program.Author);
    out->WriteLine(3, "ADDR", program.AuthorAddress1);
    out->WriteLine(4, "CONT", program.AuthorAddress2);
    out->WriteLine(3, "PHON", program.AuthorPhone);
    out->WriteLine(1, "DEST", "FTW");
    const LocalDate& today = facts.Today;
    out->WriteLine(1, "DATE",
                   StringPrintf("%d %s %d", today.Day, MonthAbbreviation(today.Month), today.Year));
    out->WriteLine(1, "CHAR", facts.Charset);
    out->WriteLine(1, "FILE", facts.FileName);
    out->WriteLine(1, "GEDC");
    out->WriteLine(2, "VERS", "5.5");
    out->WriteLine(2, "FORM", "LINEAGE-LINKED");
    out->WritePointerLine(1, "SUBM", kSubmitterXref);
    WriteSubmitter(facts.Submitter, out);
}

const char* HeaderCharset(const ASCII_FILE& input, std::string_view fileName) {
    const RecordLayout& layout = input.getLayout();
    if (input.getAnsi()) return "ANSI";
    // A lone delimiter byte above 127 (only bytes as they come have one) splits fields inside
    // characters: no promise of UTF-8 can hold. A UTF-8 character as the delimiter splits none.
    if (static_cast<unsigned char>(layout.getDelimeter()) >= 0x80 &&
        layout.getDelimiterTail().empty())
        return "ANSI";
    auto ascii = [](const std::string& text) {
        for (char c : text) {
            if (static_cast<unsigned char>(c) >= 0x80) return false;
        }
        return true;
    };
    bool high = input.InputHasHighBytes() || !ascii(std::string(fileName));
    for (int i = 0; i < layout.getEventCount(); ++i) {
        // Labels and types come from the descriptor, so they can bring in high bytes that the
        // input itself lacks.
        high = high || !ascii(layout.getEventSlot(i).Label) || !ascii(layout.getEventSlot(i).Type);
    }
    for (int i = 0; i < layout.getGedcomCount(); ++i) {
        high = high || !ascii(layout.getGedcomSlot(i).Label);
    }
    const SUBMITTER& s = layout.getSubmitter();
    for (const auto* part : {&s.FirstName, &s.MiddleName, &s.LastName, &s.Addr1, &s.Addr2, &s.City,
                             &s.State, &s.Zip, &s.Phone}) {
        // The first * reaches the optional, the second its string, which is read only when set.
        high = high || (*part && !ascii(**part));
    }
    // One high byte is enough: plain input with the city "Malmö" gives "UTF-8".
    return high ? "UTF-8" : "ASCII";
}
