// The table of header names: folding, and one role for each name.
#include "input/header_words.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

TEST(HeaderWords, FoldsCaseAccentsAndPunctuation) {
    struct Case {
        const char* name;
        const char* folded;
    } cases[] = {
        {"Birth Date", "birth date"},
        {"  BIRTH_date.", "birth date"},
        {"Nr.", "nr"},
        {"N\xC2\xB0", "n"},           // N°
        {"Pr\xC3\xA9nom", "prenom"},  // Prénom
        {"P\xC5\x81"
         "E\xC4\x86",
         "plec"},  // PŁEĆ
        {"P\xC5\x82"
         "e\xC4\x87",
         "plec"},  // Płeć
        {"Gr\xC3\x96\xC3\x9F"
         "e",
         "grosse"},                                                // GRÖße
        {"\xD0\xA4\xD0\x98\xD0\x9E", "\xD1\x84\xD0\xB8\xD0\xBE"},  // ФИО
        {"Father\xE2\x80\x99s ID", "father s id"},                 // a typographic apostrophe
        {"#", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FoldHeaderName(c.name), c.folded);
    }
}

// A name in two rows of different roles would make the table's answer depend on the order of
// its rows; every name is also in the form FoldHeaderName gives, or it could never match.
TEST(HeaderWords, EveryNameHasOneRoleAndIsFolded) {
    std::map<std::string, ColumnRole> seen;
    for (const HeaderWords& row : HeaderWordTable()) {
        for (const char* name : row.Names) {
            SCOPED_TRACE(name);
            EXPECT_EQ(FoldHeaderName(name), name);
            auto [it, added] = seen.emplace(name, row.Role);
            EXPECT_TRUE(added || it->second == row.Role) << RoleName(it->second);
            EXPECT_FALSE(NamesOtherDatum(name));  // a name with a role is no other datum
        }
    }
}

TEST(HeaderWords, TellsTheRolesOfCommonNames) {
    struct Case {
        const char* name;
        ColumnRole role;
    } cases[] = {
        {"Person ID", ColumnRole::REFN},
        {"Geburtsort", ColumnRole::BIRTH_PLACE},
        {"Lieu de d\xC3\xA9"
         "c\xC3\xA8s",
         ColumnRole::DEATH_PLACE},
        {"Fecha de nacimiento", ColumnRole::BIRTH_DATE},
        {"Cognome", ColumnRole::SURNAME},
        {"Voornaam", ColumnRole::GIVEN},
        {"M\xC3\xA3"
         "e",
         ColumnRole::MOTHER},
        {"F\xC3\xB6"
         "delseort",
         ColumnRole::BIRTH_PLACE},
        {"Miejsce urodzenia", ColumnRole::BIRTH_PLACE},
        {"\xD0\x94\xD0\xB0\xD1\x82\xD0\xB0 \xD1\x80\xD0\xBE\xD0\xB6\xD0\xB4\xD0\xB5\xD0\xBD\xD0\xB8"
         "\xD1\x8F",
         ColumnRole::BIRTH_DATE},  // Дата рождения
        {"Marriage Date", ColumnRole::MARRIAGE_DATE},
        {"Spouse", ColumnRole::SPOUSE},
        {"Shoe size", ColumnRole::NONE},
        // Plurals of names the table holds in the singular.
        {"Marriage dates", ColumnRole::MARRIAGE_DATE},
        {"Marriage places", ColumnRole::MARRIAGE_PLACE},
        {"Spouses", ColumnRole::SPOUSE},
        {"Fechas de matrimonio", ColumnRole::MARRIAGE_DATE},
        {"Marriage years", ColumnRole::MARRIAGE_DATE},
        {"Address", ColumnRole::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RoleName(RoleOfHeader(c.name)), RoleName(c.role));
    }
}

// An age and a person's children stand in no role: a column of them is no reference number of
// a spouse or a parent, whatever its values look like; nor is the date or place of an event no
// role holds a birth or a death.
TEST(HeaderWords, AgesAndChildrenAreOtherData) {
    for (const char* name :
         {"Age at death", "Age", "Alter beim Tod", "Edad al morir", "Children", "Kinder", "Enfants",
          "Residence date", "Emigration place", "Occupation date", "Religion place"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(RoleOfHeader(name), ColumnRole::NONE);
        EXPECT_TRUE(NamesOtherDatum(name));
    }
    for (const char* name : {"Agency", "Childhood home", "Spouse", "Occupation", "Burial date"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(NamesOtherDatum(name));
    }
}
