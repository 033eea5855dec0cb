// What a column of a spreadsheet export holds, told by the name its header row gives it: one
// table of the names in the common languages, one row per role.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class ColumnRole {
    NONE,  // a name the table does not hold
    REFN,
    SURNAME,
    GIVEN,
    MIDDLE,
    FULL_NAME,
    SEX,
    FATHER,
    MOTHER,
    OCCUPATION,
    NOTE,
    RELIGION,
    BIRTH_DATE,
    BIRTH_PLACE,
    BAPTISM_DATE,
    BAPTISM_PLACE,
    CHRISTENING_DATE,
    CHRISTENING_PLACE,
    DEATH_DATE,
    DEATH_PLACE,
    BURIAL_DATE,
    BURIAL_PLACE,
    PLACE,  // a place without an event: the place of the event column before it
    // Of the families: written commented out (see FamilyRolesActive in descriptor_maker.cpp).
    SPOUSE,
    MARRIAGE_DATE,
    MARRIAGE_PLACE,
    DIVORCE_DATE,
    DIVORCE_PLACE,
    // The surname's other part, in a column of its own: a particle before it (van den, de),
    // or a second surname after it (the mother's, in Spanish names).
    SURNAME_PARTICLE,
    SECOND_SURNAME,
};

// One row of the table: a role and the header names that say it, folded (FoldHeaderName).
struct HeaderWords {
    ColumnRole Role;
    const char* Language;  // for the list of names understood
    std::span<const char* const> Names;
    // Of a whole name: the order of its parts these names state, as the NAME line writes it
    // ("SURNAME-FIRST" for ФИО, "GIVEN-FIRST" for "Vorname Nachname"); null where they state
    // none.
    const char* Order = nullptr;
};

// The whole table.
std::span<const HeaderWords> HeaderWordTable();

// `name` (UTF-8) as the table holds names: lower case (FoldCase), the accents of Latin letters
// dropped (é as e, ß as ss), and every run of characters that are no letters or digits (blanks,
// '_', '-', '.', '/', '#', brackets) as one blank, none at either end.
std::string FoldHeaderName(std::string_view name);

// The role the header name `name` (UTF-8) says, NONE for one the table does not hold.
ColumnRole RoleOfHeader(std::string_view name);

// The languages of the table's rows that hold the header name `name` (UTF-8): "Spanish" and
// "Portuguese" for "Sexo"; none for a name the table does not hold.
std::vector<std::string> LanguagesOfHeader(std::string_view name);

// The order of a whole name's parts that the header name `name` (UTF-8) states
// ("SURNAME-FIRST", "GIVEN-FIRST"), null for a name that states none.
const char* WholeNameOrderOfHeader(std::string_view name);

// True when the header name `name` (UTF-8) names a datum that no role holds (a confirmation,
// a source, the date a record was changed): its column is left to a pass-through line, not
// told from its values.
bool NamesOtherDatum(std::string_view name);

// The event tag of a date or place role (BIRT for BIRTH_DATE), null for other roles.
const char* EventTagOf(ColumnRole role);
// True for the date roles of events.
bool IsEventDate(ColumnRole role);
// True for the roles of families (spouse, marriage, divorce).
bool IsFamilyRole(ColumnRole role);
// The role's name in the messages ("surname", "birth date").
const char* RoleName(ColumnRole role);
