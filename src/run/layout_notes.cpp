#include "run/layout_notes.h"

#include "common/utility.h"
#include "input/ascfile.h"

std::vector<Mapped> MappedFields(const RecordLayout& layout) {
    const NAME_INDEX& name = layout.getNameIndex();
    std::vector<Mapped> mapped = {
        {"REFN", layout.getRefnInx(), false},         {"the NAME given name", name.First, false},
        {"the NAME middle name", name.Middle, false}, {"the NAME surname", name.Last, false},
        {"SEX", layout.getSexInx(), false},           {"FATHER", layout.getFatherInx(), false},
        {"MOTHER", layout.getMotherInx(), false},     {"OCCU", layout.getOccupationInx(), false},
    };
    for (int i = 0; i < layout.getEventCount(); ++i) {
        const Event& event = layout.getEventSlot(i);
        const std::string& label = event.Type.empty() ? event.Label : event.Type;
        mapped.push_back({"the " + label + " date", event.Date, false});
        for (int place : event.Place) mapped.push_back({"a " + label + " place", place, false});
    }
    for (int i = 0; i < layout.getGedcomCount(); ++i) {
        const GEDCOM& slot = layout.getGedcomSlot(i);
        mapped.push_back({slot.Label, slot.Inx, true});
    }
    return mapped;
}

std::string LayoutNotes(const ASCII_FILE& ascii, int mostFields, bool quoted) {
    std::string notes;
    if (mostFields > 0) {
        for (const Mapped& m : MappedFields(ascii.getLayout())) {
            if (m.Index < mostFields) continue;
            if (m.PassThrough) {
                notes += StringPrintf(
                    ".... %s: %s=%d is field %d (pass-through fields count from 0), but no line "
                    "of %s has more than %d fields; %s stays empty\n",
                    ascii.getDfilename(), m.What.c_str(), m.Index, m.Index + 1,
                    ascii.getIfilename(), mostFields, m.What.c_str());
            } else {
                notes += StringPrintf(
                    ".... %s: %s is field %d, but no line of %s has more than %d fields; it "
                    "stays empty\n",
                    ascii.getDfilename(), m.What.c_str(), m.Index + 1, ascii.getIfilename(),
                    mostFields);
            }
        }
    }
    if (quoted) {
        notes += StringPrintf(
            ".... Fields of %s begin with a double quote: without --csv a delimiter between "
            "quotes still ends a field; --csv reads quoted fields whole\n",
            ascii.getIfilename());
    }
    return notes;
}
