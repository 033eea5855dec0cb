/*
 * Builds the text of the notes by comparing each mapped field's position with the longest line
 * seen, then adds one note on quoted fields when `quoted` is set.
 */
#include "run/layout_notes.h"

#include "common/utility.h"
#include "console/visible_text.h"
#include "input/ascfile.h"

std::string LayoutNotes(const ASCII_FILE& ascii, int mostFields, bool quoted) {
    std::string notes;
    // With 0 no line was split, so nothing is known about field counts and no mapped field is
    // reported.
    if (mostFields > 0) {
        for (const Mapped& m : ascii.getLayout().MappedFields()) {
            // Index counts from 0 and mostFields from 1: with 5 fields, index 4 is still reached,
            // while index 5 gets a note as field 6.
            if (m.Index < mostFields) continue;
            if (m.PassThrough()) {
                notes += StringPrintf(
                    ".... %s: %s=%d is field %d (pass-through fields count from 0), but no line "
                    "of %s has more than %d fields; %s stays empty\n",
                    VisibleText(ascii.getDfilename()).c_str(), m.Name.c_str(), m.Index, m.Index + 1,
                    VisibleText(ascii.getIfilename()).c_str(), mostFields, m.Name.c_str());
            } else {
                notes += StringPrintf(
                    ".... %s: %s is field %d, but no line of %s has more than %d fields; it "
                    "stays empty\n",
                    VisibleText(ascii.getDfilename()).c_str(), m.Name.c_str(), m.Index + 1,
                    VisibleText(ascii.getIfilename()).c_str(), mostFields);
            }
        }
    }
    if (quoted) {
        notes += StringPrintf(
            ".... Fields of %s begin with a double quote: without --csv a delimiter between "
            "quotes still ends a field; --csv reads quoted fields whole\n",
            VisibleText(ascii.getIfilename()).c_str());
    }
    return notes;
}
