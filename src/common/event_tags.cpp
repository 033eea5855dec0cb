/*
 * Sorts a GEDCOM tag into a TagKind by a linear, case-blind search of one constant table, with
 * OTHER as the answer for whatever the table lacks.
 */
#include "common/event_tags.h"

#include <strings.h>

#include <string>

namespace {

struct KnownTag {
    const char* Tag;
    TagKind Kind;
};

constexpr KnownTag kKnownTags[] = {
    {"ADOP", TagKind::INDIVIDUAL_EVENT}, {"BAPM", TagKind::INDIVIDUAL_EVENT},
    {"BARM", TagKind::INDIVIDUAL_EVENT}, {"BASM", TagKind::INDIVIDUAL_EVENT},
    {"BIRT", TagKind::INDIVIDUAL_EVENT}, {"BLES", TagKind::INDIVIDUAL_EVENT},
    {"BURI", TagKind::INDIVIDUAL_EVENT}, {"CENS", TagKind::INDIVIDUAL_EVENT},
    {"CHR", TagKind::INDIVIDUAL_EVENT},  {"CHRA", TagKind::INDIVIDUAL_EVENT},
    {"CONF", TagKind::INDIVIDUAL_EVENT}, {"CREM", TagKind::INDIVIDUAL_EVENT},
    {"DEAT", TagKind::INDIVIDUAL_EVENT}, {"EMIG", TagKind::INDIVIDUAL_EVENT},
    {"EVEN", TagKind::INDIVIDUAL_EVENT}, {"FCOM", TagKind::INDIVIDUAL_EVENT},
    {"GRAD", TagKind::INDIVIDUAL_EVENT}, {"IMMI", TagKind::INDIVIDUAL_EVENT},
    {"NATU", TagKind::INDIVIDUAL_EVENT}, {"ORDN", TagKind::INDIVIDUAL_EVENT},
    {"PROB", TagKind::INDIVIDUAL_EVENT}, {"RESI", TagKind::INDIVIDUAL_EVENT},
    {"RETI", TagKind::INDIVIDUAL_EVENT}, {"WILL", TagKind::INDIVIDUAL_EVENT},
    {"ANUL", TagKind::FAMILY_EVENT},     {"DIV", TagKind::FAMILY_EVENT},
    {"DIVF", TagKind::FAMILY_EVENT},     {"ENGA", TagKind::FAMILY_EVENT},
    {"MARB", TagKind::FAMILY_EVENT},     {"MARC", TagKind::FAMILY_EVENT},
    {"MARL", TagKind::FAMILY_EVENT},     {"MARR", TagKind::FAMILY_EVENT},
    {"MARS", TagKind::FAMILY_EVENT},     {"DATE", TagKind::EVENT_PART},
    {"PLAC", TagKind::EVENT_PART},       {"TYPE", TagKind::EVENT_PART},
};

}  // namespace

TagKind ClassifyTag(std::string_view tag) {
    // The tags in kKnownTags have three or four characters, so a longer one is turned away before
    // it is copied. A longer row added to the table would never match unless this limit grew with
    // it.
    if (tag.size() > 4) return TagKind::OTHER;
    // strcasecmp needs a terminated string, which a string_view does not promise, hence the copy.
    // "birt" finds BIRT; an empty tag equals no row and ends as OTHER.
    std::string text(tag);
    for (const KnownTag& known : kKnownTags) {
        if (strcasecmp(known.Tag, text.c_str()) == 0) return known.Kind;
    }
    return TagKind::OTHER;
}
