// What a GEDCOM tag named in the descriptor stands for: an event of a person, an event of a
// family, or a part of an event's structure.
#pragma once

#include <string_view>

enum class TagKind {
    INDIVIDUAL_EVENT,  // BIRT, DEAT, BAPM, BURI, ... (and RESI, which has a date and a place)
    FAMILY_EVENT,      // MARR, DIV, ENGA, ...
    EVENT_PART,        // DATE, PLAC, TYPE: lines under an event
    OTHER,
};

// The kind of `tag`, whatever its case.
TagKind ClassifyTag(std::string_view tag);
