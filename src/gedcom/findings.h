// What the conversion finds worth telling about the input, kept compactly while the passes run
// (a kind and a few numbers each) for the data-quality report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gedcom/dates.h"

enum class FindingKind : std::uint8_t {
    NO_REFERENCE,         // Record has no usable reference number and is skipped
    REPEATED_REFERENCE,   // Record repeats number RefN, held by record Other; skipped
    NO_FIELDS,            // Record holds no delimiter in a multi-field layout; skipped
    REFERENCE_WITH_TEXT,  // Record (RefN) holds a reference number with more text after it;
                          // Other indexes the finding texts ("REFN 1.5", "FATHER 11abc")
    PARENT_NOT_NUMBER,    // Record (RefN) names a father or a mother by a text that is no
                          // usable number ("FATHER one"); that link is left out
    OWN_PARENT,           // Record names its own number RefN as father (Other 1), mother (2)
                          // or both (3); that link is left out
    FATHER_AND_MOTHER,    // Record (RefN) names one person as both its father and its mother,
                          // by number or by names that find them; one family cannot have a
                          // person as husband and wife, so one link is kept. Other indexes the
                          // finding texts: the link left out and the person's number
                          // ("MOTHER 11")
    FEMALE_FATHER,        // RefN, whose line is Record, is named as a father; its sex says female
    MALE_MOTHER,          // RefN, whose line is Record, is named as a mother; its sex says male
    CHILD_OF_SEVERAL,     // Record would make RefN a child of a second family; it stays in one
    UNMAPPED_SEX,         // Record (RefN) has a sex text that says no M, F or U, written as U;
                          // Other indexes the finding texts (the sex text)
    UNDECODABLE,          // line Record of the input held Other bytes that could not be
                          // decoded, written as U+FFFD
    SLASH_IN_NAME,        // Record (RefN) has a '/' in a name part, written as a blank
    IMPOSSIBLE_DATE,      // Record (RefN) holds a date that no calendar has; Other indexes the
                          // finding texts ("BIRT 31/02/1850"); written as a date phrase
    MINIMAL_RECORD,       // RefN gets a minimal record: with Other 0 it has no line and is a
                          // parent of the person on record Record (0 for none); with Other 1
                          // its line, Record, was not reached before an abort
    SPOUSE_NOT_NUMBER,    // Record (RefN) has a spouse text that is no usable number; Other
                          // indexes the finding texts ("SPOUSE 21;x"); that link is left out
    SPOUSE_NOT_ALLOWED,   // Record (RefN) names Other as spouse, who is the person (or a parent
                          // or child of theirs); that link and its family events are left out
    SPOUSE_ORDER,         // Record (RefN) and spouse Other are of one sex, or of unknown sexes:
                          // the couple is written as the line gives it, RefN as husband
    SPOUSE_WITHOUT_LINE,  // Record (RefN) names spouse Other, who has no line of their own
    FAMILY_EVENT_WITHOUT_SPOUSE,  // Record (RefN) gives a family event but no usable spouse
                                  // for it; Other indexes the finding texts ("MARR 1850");
                                  // the event is left out
    CONFLICTING_FAMILY_EVENT,     // Record (RefN) gives a family event of a couple with another
                                  // date than an earlier line; Other indexes the finding texts
                                  // ("MARR 1851, record 3: 1850"); both are written
    UNREADABLE_DATE,  // with --dates: Record (RefN) holds a date that cannot be read; Other
                      // indexes the finding texts ("BIRT sometime"); written as a date phrase
    NAME_NOT_FOUND,   // Record (RefN) names a father, mother or spouse by a name that no line
                      // gives; Other indexes the finding texts ("FATHER John Miller")
    NAME_AMBIGUOUS,   // Record (RefN) names a father, mother or spouse by a name that several
                      // lines give, and the dates tell none apart; Other indexes the finding
                      // texts ("FATHER John Miller: numbers 4, 9"); that link is left out
};

// Kinds whose Other indexes the finding texts.
constexpr bool FindingHasText(FindingKind kind) {
    return kind == FindingKind::IMPOSSIBLE_DATE || kind == FindingKind::UNMAPPED_SEX ||
           kind == FindingKind::REFERENCE_WITH_TEXT || kind == FindingKind::PARENT_NOT_NUMBER ||
           kind == FindingKind::FATHER_AND_MOTHER || kind == FindingKind::SPOUSE_NOT_NUMBER ||
           kind == FindingKind::FAMILY_EVENT_WITHOUT_SPOUSE ||
           kind == FindingKind::CONFLICTING_FAMILY_EVENT || kind == FindingKind::NAME_NOT_FOUND ||
           kind == FindingKind::UNREADABLE_DATE || kind == FindingKind::NAME_AMBIGUOUS;
}

// The finding of a date that GedcomDate did not convert (IMPOSSIBLE or PHRASE).
constexpr FindingKind DateFinding(DateForm form) {
    return form == DateForm::IMPOSSIBLE ? FindingKind::IMPOSSIBLE_DATE
                                        : FindingKind::UNREADABLE_DATE;
}

struct Finding {
    FindingKind Kind;
    int Record;
    int RefN;
    int Other;
};

// Findings and the texts they point to.
struct FindingLog {
    std::vector<Finding> List;
    std::vector<std::string> Texts;
};
