/*
 * Tells what a column of an input table holds from its header name, in many languages, and
 * describes the roles that come out. FoldHeaderName first reduces a name to plain lower-case words
 * with single blanks; RowsOfFolded then looks it up in one constant table, as it stands and,
 * failing that, without plural endings. RoleOfHeader and WholeNameOrderOfHeader use the first
 * matching row, LanguagesOfHeader gathers the matches, and NamesOtherDatum picks out headers of
 * data that no role holds. The functions at the end sort roles into events and groups or name them
 * for display. Nothing here keeps state between calls.
 */
#include "input/header_words.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "input/sex_text.h"

namespace {

// Names as FoldHeaderName leaves them. A name stands in one role only (a test checks that);
// to understand a new name, add it to the row of its role and language.
#define NAMES(...)                                                   \
    [] {                                                             \
        static constexpr const char* const kNames[] = {__VA_ARGS__}; \
        return std::span<const char* const>(kNames);                 \
    }()

// A row gives the role, the language and the names; the fourth value is the order of the parts of
// a whole name, and a row without one takes the field's default. Names are compared byte for byte,
// so one entered with an accent, a capital or punctuation could not match: "né" has to stand as
// "ne". A name may stand under several languages as long as the role is the same, as "ime" does
// for Slovenian and Croatian/Serbian. Where rows share a name the earlier one decides, so such
// rows must also agree on the order of the parts.
const HeaderWords kTable[] = {
    {ColumnRole::REFN, "English",
     NAMES("id", "no", "nr", "number", "ref", "refn", "ref no", "reference", "person id", "rin",
           "record", "record id", "individual id", "indi id", "key")},
    {ColumnRole::REFN, "German", NAMES("nummer", "lfd nr", "kennung", "person nr", "personen nr")},
    {ColumnRole::REFN, "French", NAMES("numero", "num", "identifiant", "n")},
    {ColumnRole::REFN, "Spanish", NAMES("numero id", "identificador")},
    {ColumnRole::REFN, "Italian", NAMES("id persona", "codice")},
    {ColumnRole::REFN, "Dutch", NAMES("nummer persoon", "persoon id")},
    {ColumnRole::REFN, "Portuguese", NAMES("codigo")},
    {ColumnRole::REFN, "Swedish/Norwegian/Danish", NAMES("lopnummer", "lobenummer", "lopenummer")},
    {ColumnRole::SURNAME_PARTICLE, "English", NAMES("surname prefix", "surname particle")},
    {ColumnRole::SURNAME_PARTICLE, "Dutch",
     NAMES("tussenvoegsel", "tussenvoegsels", "voorvoegsel", "voorvoegsels")},
    {ColumnRole::SECOND_SURNAME, "English",
     NAMES("second surname", "maternal surname", "second last name")},
    {ColumnRole::SECOND_SURNAME, "Spanish",
     NAMES("segundo apellido", "apellido materno", "apellido 2", "apellido2", "2 apellido",
           "2o apellido")},

    {ColumnRole::REFN, "Polish", NAMES("numer", "lp")},
    {ColumnRole::REFN, "Russian", NAMES("номер", "ид", "код")},

    {ColumnRole::SURNAME, "English",
     NAMES("surname", "last name", "lastname", "family name", "last", "surname at birth")},
    {ColumnRole::SURNAME, "German", NAMES("nachname", "familienname", "zuname")},
    {ColumnRole::SURNAME, "French", NAMES("nom", "nom de famille")},
    {ColumnRole::SURNAME, "Spanish", NAMES("apellido", "apellidos", "primer apellido")},
    {ColumnRole::SURNAME, "Italian", NAMES("cognome")},
    {ColumnRole::SURNAME, "Dutch", NAMES("achternaam", "familienaam")},
    {ColumnRole::SURNAME, "Portuguese", NAMES("sobrenome", "apelido", "ultimo nome")},
    {ColumnRole::SURNAME, "Swedish/Norwegian/Danish",
     NAMES("efternamn", "etternavn", "efternavn", "slektsnavn", "slaegtsnavn")},
    {ColumnRole::SURNAME, "Polish", NAMES("nazwisko")},
    {ColumnRole::SURNAME, "Russian", NAMES("фамилия")},

    {ColumnRole::GIVEN, "English",
     NAMES("given", "given name", "given names", "first name", "firstname", "first names",
           "forename", "forenames", "first", "christian name")},
    {ColumnRole::GIVEN, "German", NAMES("vorname", "vornamen", "rufname")},
    {ColumnRole::GIVEN, "French", NAMES("prenom", "prenoms")},
    {ColumnRole::GIVEN, "Spanish", NAMES("nombre", "nombres", "nombre de pila")},
    {ColumnRole::GIVEN, "Italian", NAMES("nome", "nomi", "nome di battesimo")},
    {ColumnRole::GIVEN, "Dutch", NAMES("voornaam", "voornamen", "doopnaam")},
    {ColumnRole::GIVEN, "Portuguese", NAMES("prenome", "primeiro nome")},
    {ColumnRole::GIVEN, "Swedish/Norwegian/Danish", NAMES("fornamn", "fornavn", "tilltalsnamn")},
    {ColumnRole::GIVEN, "Polish", NAMES("imie", "imiona")},
    {ColumnRole::GIVEN, "Russian", NAMES("имя")},

    {ColumnRole::MIDDLE, "English", NAMES("middle", "middle name", "middle names", "second name")},
    {ColumnRole::MIDDLE, "German", NAMES("zweiter vorname", "weitere vornamen")},
    {ColumnRole::MIDDLE, "French", NAMES("deuxieme prenom", "second prenom", "autres prenoms")},
    {ColumnRole::MIDDLE, "Spanish", NAMES("segundo nombre")},
    {ColumnRole::MIDDLE, "Italian", NAMES("secondo nome")},
    {ColumnRole::MIDDLE, "Dutch", NAMES("tweede voornaam")},
    {ColumnRole::MIDDLE, "Portuguese", NAMES("nome do meio", "segundo nome")},
    {ColumnRole::MIDDLE, "Swedish/Norwegian/Danish",
     NAMES("mellannamn", "mellomnavn", "mellemnavn")},
    {ColumnRole::MIDDLE, "Polish", NAMES("drugie imie")},
    {ColumnRole::MIDDLE, "Russian", NAMES("отчество")},

    {ColumnRole::FULL_NAME, "English", NAMES("name", "full name", "fullname", "person", "names")},
    {ColumnRole::FULL_NAME, "German", NAMES("vollstandiger name", "voller name")},
    {ColumnRole::FULL_NAME, "French", NAMES("nom complet")},
    {ColumnRole::FULL_NAME, "Spanish", NAMES("nombre completo")},
    {ColumnRole::FULL_NAME, "Italian", NAMES("nome completo", "nominativo")},
    {ColumnRole::FULL_NAME, "Dutch", NAMES("naam", "volledige naam")},
    {ColumnRole::FULL_NAME, "Portuguese", NAMES("nome inteiro")},
    {ColumnRole::FULL_NAME, "Swedish/Norwegian/Danish",
     NAMES("namn", "navn", "fullstandigt namn", "fullt navn", "fulde navn")},
    {ColumnRole::FULL_NAME, "Russian", NAMES("полное имя")},
    // Whole names whose header states the order of their parts.
    {ColumnRole::FULL_NAME, "English",
     NAMES("surname given names", "surname given name", "surname first name", "surname first names",
           "surname forenames", "last name first name", "lastname firstname", "last first"),
     "SURNAME-FIRST"},
    {ColumnRole::FULL_NAME, "English",
     NAMES("given names surname", "given name surname", "first name last name",
           "firstname lastname", "forenames surname", "first last", "name and surname"),
     "GIVEN-FIRST"},
    {ColumnRole::FULL_NAME, "German",
     NAMES("nachname vorname", "nachname vornamen", "name vorname", "name vornamen",
           "familienname vorname", "zuname vorname"),
     "SURNAME-FIRST"},
    {ColumnRole::FULL_NAME, "German",
     NAMES("vorname nachname", "vornamen nachname", "vorname name", "vorname und nachname"),
     "GIVEN-FIRST"},
    {ColumnRole::FULL_NAME, "French",
     NAMES("nom prenom", "nom et prenom", "nom prenoms", "nom et prenoms"), "SURNAME-FIRST"},
    {ColumnRole::FULL_NAME, "French",
     NAMES("prenom nom", "prenom et nom", "prenoms nom", "prenoms et nom"), "GIVEN-FIRST"},
    {ColumnRole::FULL_NAME, "Spanish",
     NAMES("apellidos y nombre", "apellidos nombre", "apellido y nombre", "apellido nombre",
           "apellidos y nombres", "apellidos nombres"),
     "SURNAME-FIRST"},
    {ColumnRole::FULL_NAME, "Spanish",
     NAMES("nombre y apellidos", "nombre apellidos", "nombre y apellido", "nombre apellido",
           "nombres y apellidos", "nombres apellidos"),
     "GIVEN-FIRST"},
    {ColumnRole::FULL_NAME, "Italian", NAMES("cognome e nome", "cognome nome"), "SURNAME-FIRST"},
    {ColumnRole::FULL_NAME, "Italian", NAMES("nome e cognome", "nome cognome"), "GIVEN-FIRST"},
    {ColumnRole::FULL_NAME, "Dutch", NAMES("achternaam voornaam", "achternaam voornamen"),
     "SURNAME-FIRST"},
    {ColumnRole::FULL_NAME, "Dutch",
     NAMES("voornaam achternaam", "voornamen achternaam", "voornaam en achternaam"), "GIVEN-FIRST"},
    {ColumnRole::FULL_NAME, "Portuguese", NAMES("sobrenome e nome", "sobrenome nome"),
     "SURNAME-FIRST"},
    {ColumnRole::FULL_NAME, "Portuguese",
     NAMES("nome e sobrenome", "nome sobrenome", "nome e apelido", "nome apelido"), "GIVEN-FIRST"},
    {ColumnRole::FULL_NAME, "Swedish/Norwegian/Danish",
     NAMES("efternamn fornamn", "etternavn fornavn", "efternavn fornavn"), "SURNAME-FIRST"},
    {ColumnRole::FULL_NAME, "Swedish/Norwegian/Danish",
     NAMES("fornamn efternamn", "fornavn etternavn", "fornavn efternavn", "fornamn och efternamn",
           "fornavn og etternavn", "fornavn og efternavn"),
     "GIVEN-FIRST"},
    {ColumnRole::FULL_NAME, "Polish",
     NAMES("nazwisko i imie", "nazwisko imie", "nazwisko i imiona"), "SURNAME-FIRST"},
    {ColumnRole::FULL_NAME, "Polish",
     NAMES("imie i nazwisko", "imie nazwisko", "imiona i nazwisko"), "GIVEN-FIRST"},
    // ФИО: фамилия, имя, отчество.
    {ColumnRole::FULL_NAME, "Russian",
     NAMES("фио", "фамилия имя отчество", "фамилия имя и отчество", "фамилия имя", "фамилия и имя"),
     "SURNAME-FIRST"},
    {ColumnRole::FULL_NAME, "Russian",
     NAMES("имя фамилия", "имя и фамилия", "имя отчество фамилия"), "GIVEN-FIRST"},

    {ColumnRole::SEX, "English", NAMES("sex", "gender", "m f")},
    {ColumnRole::SEX, "German", NAMES("geschlecht", "geschl")},
    {ColumnRole::SEX, "French", NAMES("sexe", "genre")},
    {ColumnRole::SEX, "Spanish", NAMES("sexo", "genero")},
    {ColumnRole::SEX, "Italian", NAMES("sesso", "genere")},
    {ColumnRole::SEX, "Dutch", NAMES("geslacht")},
    {ColumnRole::SEX, "Portuguese", NAMES("sexo", "genero")},
    {ColumnRole::SEX, "Swedish/Norwegian/Danish", NAMES("kon", "kjonn")},
    {ColumnRole::SEX, "Polish", NAMES("plec")},
    {ColumnRole::SEX, "Russian", NAMES("пол")},

    {ColumnRole::FATHER, "English",
     NAMES("father", "father id", "father no", "father nr", "father ref", "father number",
           "fatherid", "father s id")},
    {ColumnRole::FATHER, "German", NAMES("vater", "vater nr", "vater id", "nr vater")},
    {ColumnRole::FATHER, "French", NAMES("pere", "pere id", "numero pere", "no pere")},
    {ColumnRole::FATHER, "Spanish", NAMES("padre", "id padre")},
    {ColumnRole::FATHER, "Dutch", NAMES("vader", "vader nr")},
    {ColumnRole::FATHER, "Portuguese", NAMES("pai")},
    {ColumnRole::FATHER, "Swedish/Norwegian/Danish", NAMES("far", "fader")},
    {ColumnRole::FATHER, "Polish", NAMES("ojciec")},
    {ColumnRole::FATHER, "Russian", NAMES("отец")},

    {ColumnRole::MOTHER, "English",
     NAMES("mother", "mother id", "mother no", "mother nr", "mother ref", "mother number",
           "motherid", "mother s id")},
    {ColumnRole::MOTHER, "German", NAMES("mutter", "mutter nr", "mutter id", "nr mutter")},
    {ColumnRole::MOTHER, "French", NAMES("mere", "mere id", "numero mere", "no mere")},
    {ColumnRole::MOTHER, "Spanish", NAMES("madre", "id madre")},
    {ColumnRole::MOTHER, "Dutch", NAMES("moeder", "moeder nr")},
    {ColumnRole::MOTHER, "Portuguese", NAMES("mae")},
    {ColumnRole::MOTHER, "Swedish/Norwegian/Danish", NAMES("mor", "moder")},
    {ColumnRole::MOTHER, "Polish", NAMES("matka")},
    {ColumnRole::MOTHER, "Russian", NAMES("мать")},

    {ColumnRole::OCCUPATION, "English", NAMES("occupation", "profession", "job", "occu", "trade")},
    {ColumnRole::OCCUPATION, "German", NAMES("beruf", "stand")},
    {ColumnRole::OCCUPATION, "French", NAMES("metier")},
    {ColumnRole::OCCUPATION, "Spanish", NAMES("ocupacion", "profesion", "oficio")},
    {ColumnRole::OCCUPATION, "Italian", NAMES("professione", "mestiere")},
    {ColumnRole::OCCUPATION, "Dutch", NAMES("beroep")},
    {ColumnRole::OCCUPATION, "Portuguese", NAMES("profissao", "ocupacao")},
    {ColumnRole::OCCUPATION, "Swedish/Norwegian/Danish", NAMES("yrke", "erhverv", "stilling")},
    {ColumnRole::OCCUPATION, "Polish", NAMES("zawod")},
    {ColumnRole::OCCUPATION, "Russian", NAMES("профессия", "род занятий")},

    {ColumnRole::NOTE, "English", NAMES("note", "notes", "comment", "comments", "remarks")},
    {ColumnRole::NOTE, "German",
     NAMES("notiz", "notizen", "bemerkung", "bemerkungen", "anmerkung", "anmerkungen")},
    {ColumnRole::NOTE, "French", NAMES("remarque", "remarques", "commentaire", "commentaires")},
    {ColumnRole::NOTE, "Spanish", NAMES("nota", "notas", "observaciones", "comentarios")},
    {ColumnRole::NOTE, "Italian", NAMES("annotazioni", "osservazioni")},
    {ColumnRole::NOTE, "Dutch", NAMES("notitie", "notities", "opmerking", "opmerkingen")},
    {ColumnRole::NOTE, "Portuguese", NAMES("observacoes", "observacao")},
    {ColumnRole::NOTE, "Swedish/Norwegian/Danish",
     NAMES("anteckning", "anteckningar", "notat", "notater", "anmarkning", "bemerkning")},
    {ColumnRole::NOTE, "Polish", NAMES("uwagi", "notatka", "notatki")},
    {ColumnRole::NOTE, "Russian", NAMES("примечание", "примечания", "заметки")},

    {ColumnRole::RELIGION, "English", NAMES("religion", "denomination", "faith")},
    {ColumnRole::RELIGION, "German", NAMES("konfession", "bekenntnis")},
    {ColumnRole::RELIGION, "Italian", NAMES("religione")},
    {ColumnRole::RELIGION, "Dutch", NAMES("religie", "geloof")},
    {ColumnRole::RELIGION, "Portuguese", NAMES("religiao")},
    {ColumnRole::RELIGION, "Polish", NAMES("religia", "wyznanie")},
    {ColumnRole::RELIGION, "Russian", NAMES("религия", "вероисповедание")},

    {ColumnRole::BIRTH_DATE, "English",
     NAMES("birth", "born", "birth date", "date of birth", "dob", "birthdate", "birthday", "b date",
           "birth year")},
    {ColumnRole::BIRTH_DATE, "German",
     NAMES("geburt", "geboren", "geburtsdatum", "geb", "geb datum")},
    {ColumnRole::BIRTH_DATE, "French",
     NAMES("naissance", "date de naissance", "ne", "nee", "ne le")},
    {ColumnRole::BIRTH_DATE, "Spanish", NAMES("nacimiento", "fecha de nacimiento", "nacido")},
    {ColumnRole::BIRTH_DATE, "Italian", NAMES("nascita", "data di nascita", "nato")},
    {ColumnRole::BIRTH_DATE, "Dutch", NAMES("geboorte", "geboortedatum")},
    {ColumnRole::BIRTH_DATE, "Portuguese", NAMES("nascimento", "data de nascimento")},
    {ColumnRole::BIRTH_DATE, "Swedish/Norwegian/Danish",
     NAMES("fodd", "fodelsedatum", "fodelsedag", "fodt", "fodselsdato")},
    {ColumnRole::BIRTH_DATE, "Polish", NAMES("urodzony", "urodzenie", "data urodzenia", "ur")},
    {ColumnRole::BIRTH_DATE, "Russian", NAMES("рождение", "дата рождения", "родился")},

    {ColumnRole::BIRTH_PLACE, "English",
     NAMES("birth place", "birthplace", "place of birth", "pob", "born in", "birth town",
           "birth parish", "birth county", "birth state", "birth country", "birth city")},
    {ColumnRole::BIRTH_PLACE, "German", NAMES("geburtsort", "geburtsland", "geburtsgemeinde")},
    {ColumnRole::BIRTH_PLACE, "French", NAMES("lieu de naissance", "ne a")},
    {ColumnRole::BIRTH_PLACE, "Spanish", NAMES("lugar de nacimiento")},
    {ColumnRole::BIRTH_PLACE, "Italian", NAMES("luogo di nascita")},
    {ColumnRole::BIRTH_PLACE, "Dutch", NAMES("geboorteplaats")},
    {ColumnRole::BIRTH_PLACE, "Portuguese", NAMES("local de nascimento")},
    {ColumnRole::BIRTH_PLACE, "Swedish/Norwegian/Danish",
     NAMES("fodelseort", "fodelseforsamling", "fodested", "fodselssted")},
    {ColumnRole::BIRTH_PLACE, "Polish", NAMES("miejsce urodzenia")},
    {ColumnRole::BIRTH_PLACE, "Russian", NAMES("место рождения")},

    {ColumnRole::BAPTISM_DATE, "English",
     NAMES("baptism", "baptised", "baptized", "baptism date", "date of baptism", "bapt")},
    {ColumnRole::BAPTISM_DATE, "German", NAMES("taufe", "getauft", "taufdatum")},
    {ColumnRole::BAPTISM_DATE, "French", NAMES("bapteme", "date de bapteme", "baptise")},
    {ColumnRole::BAPTISM_DATE, "Spanish", NAMES("bautismo", "bautizo", "fecha de bautismo")},
    {ColumnRole::BAPTISM_DATE, "Italian", NAMES("battesimo", "data di battesimo", "battezzato")},
    {ColumnRole::BAPTISM_DATE, "Dutch", NAMES("doop", "doopdatum", "gedoopt")},
    {ColumnRole::BAPTISM_DATE, "Portuguese", NAMES("batismo", "baptismo", "data de batismo")},
    {ColumnRole::BAPTISM_DATE, "Swedish/Norwegian/Danish",
     NAMES("dop", "dopt", "dopdatum", "dap", "dapt", "daab", "dabt")},
    {ColumnRole::BAPTISM_DATE, "Polish", NAMES("chrzest", "data chrztu")},
    {ColumnRole::BAPTISM_DATE, "Russian", NAMES("крещение", "дата крещения")},

    {ColumnRole::BAPTISM_PLACE, "English", NAMES("baptism place", "place of baptism")},
    {ColumnRole::BAPTISM_PLACE, "German", NAMES("taufort")},
    {ColumnRole::BAPTISM_PLACE, "French", NAMES("lieu de bapteme")},
    {ColumnRole::BAPTISM_PLACE, "Spanish", NAMES("lugar de bautismo")},
    {ColumnRole::BAPTISM_PLACE, "Italian", NAMES("luogo di battesimo")},
    {ColumnRole::BAPTISM_PLACE, "Dutch", NAMES("doopplaats")},
    {ColumnRole::BAPTISM_PLACE, "Portuguese", NAMES("local de batismo")},
    {ColumnRole::BAPTISM_PLACE, "Swedish/Norwegian/Danish",
     NAMES("doport", "dopforsamling", "dapssted")},
    {ColumnRole::BAPTISM_PLACE, "Polish", NAMES("miejsce chrztu")},
    {ColumnRole::BAPTISM_PLACE, "Russian", NAMES("место крещения")},

    {ColumnRole::CHRISTENING_DATE, "English",
     NAMES("christening", "christened", "chr", "christening date")},
    {ColumnRole::CHRISTENING_PLACE, "English", NAMES("christening place", "place of christening")},

    {ColumnRole::DEATH_DATE, "English",
     NAMES("death", "died", "death date", "date of death", "dod", "deceased", "d date",
           "death year")},
    {ColumnRole::DEATH_DATE, "German",
     NAMES("tod", "gestorben", "sterbedatum", "todesdatum", "gest", "verstorben")},
    {ColumnRole::DEATH_DATE, "French", NAMES("deces", "date de deces", "mort", "decede")},
    {ColumnRole::DEATH_DATE, "Spanish",
     NAMES("defuncion", "fallecimiento", "fecha de defuncion", "fecha de fallecimiento",
           "fallecido")},
    {ColumnRole::DEATH_DATE, "Italian", NAMES("morte", "data di morte", "decesso", "morto")},
    {ColumnRole::DEATH_DATE, "Dutch",
     NAMES("overlijden", "overlijdensdatum", "overleden", "sterfdatum")},
    {ColumnRole::DEATH_DATE, "Portuguese", NAMES("obito", "data de obito", "falecimento")},
    {ColumnRole::DEATH_DATE, "Swedish/Norwegian/Danish", NAMES("dodsdatum", "dodsdag", "dodsdato")},
    {ColumnRole::DEATH_DATE, "Polish", NAMES("zgon", "data zgonu", "zmarl", "smierc")},
    {ColumnRole::DEATH_DATE, "Russian", NAMES("смерть", "дата смерти", "умер")},

    {ColumnRole::DEATH_PLACE, "English", NAMES("death place", "place of death", "died in")},
    {ColumnRole::DEATH_PLACE, "German", NAMES("sterbeort", "todesort")},
    {ColumnRole::DEATH_PLACE, "French", NAMES("lieu de deces")},
    {ColumnRole::DEATH_PLACE, "Spanish", NAMES("lugar de defuncion", "lugar de fallecimiento")},
    {ColumnRole::DEATH_PLACE, "Italian", NAMES("luogo di morte")},
    {ColumnRole::DEATH_PLACE, "Dutch", NAMES("overlijdensplaats", "plaats van overlijden")},
    {ColumnRole::DEATH_PLACE, "Portuguese", NAMES("local de obito", "local de falecimento")},
    {ColumnRole::DEATH_PLACE, "Swedish/Norwegian/Danish",
     NAMES("dodsort", "dodsforsamling", "dodssted")},
    {ColumnRole::DEATH_PLACE, "Polish", NAMES("miejsce zgonu", "miejsce smierci")},
    {ColumnRole::DEATH_PLACE, "Russian", NAMES("место смерти")},

    {ColumnRole::BURIAL_DATE, "English",
     NAMES("burial", "buried", "burial date", "date of burial")},
    {ColumnRole::BURIAL_DATE, "German",
     NAMES("begrabnis", "beerdigung", "bestattung", "beerdigt", "begraben")},
    {ColumnRole::BURIAL_DATE, "French",
     NAMES("inhumation", "sepulture", "date d inhumation", "inhume")},
    {ColumnRole::BURIAL_DATE, "Spanish", NAMES("entierro", "sepultura", "fecha de entierro")},
    {ColumnRole::BURIAL_DATE, "Italian", NAMES("sepoltura", "data di sepoltura")},
    {ColumnRole::BURIAL_DATE, "Dutch", NAMES("begrafenis", "begraven")},
    {ColumnRole::BURIAL_DATE, "Portuguese", NAMES("enterro", "sepultamento")},
    {ColumnRole::BURIAL_DATE, "Swedish/Norwegian/Danish",
     NAMES("begravning", "begravd", "begravelse", "begravet")},
    {ColumnRole::BURIAL_DATE, "Polish", NAMES("pochowek", "pogrzeb", "data pochowku")},
    {ColumnRole::BURIAL_DATE, "Russian", NAMES("погребение", "похороны", "дата погребения")},

    {ColumnRole::BURIAL_PLACE, "English", NAMES("burial place", "place of burial", "cemetery")},
    {ColumnRole::BURIAL_PLACE, "German", NAMES("begrabnisort", "friedhof", "bestattungsort")},
    {ColumnRole::BURIAL_PLACE, "French", NAMES("lieu d inhumation", "cimetiere")},
    {ColumnRole::BURIAL_PLACE, "Spanish", NAMES("lugar de entierro", "cementerio")},
    {ColumnRole::BURIAL_PLACE, "Italian", NAMES("luogo di sepoltura", "cimitero")},
    {ColumnRole::BURIAL_PLACE, "Dutch", NAMES("begraafplaats")},
    {ColumnRole::BURIAL_PLACE, "Portuguese", NAMES("local de enterro", "cemiterio")},
    {ColumnRole::BURIAL_PLACE, "Swedish/Norwegian/Danish",
     NAMES("begravningsplats", "kyrkogard", "gravsted", "kirkegard")},
    {ColumnRole::BURIAL_PLACE, "Polish", NAMES("miejsce pochowku", "cmentarz")},
    {ColumnRole::BURIAL_PLACE, "Russian", NAMES("место погребения", "кладбище")},

    {ColumnRole::PLACE, "English",
     NAMES("place", "location", "town", "city", "parish", "county", "country", "state")},
    {ColumnRole::PLACE, "German",
     NAMES("ort", "gemeinde", "pfarrei", "kirchspiel", "land", "kreis")},
    {ColumnRole::PLACE, "French",
     NAMES("lieu", "commune", "ville", "paroisse", "pays", "departement")},
    {ColumnRole::PLACE, "Spanish", NAMES("lugar", "ciudad", "pueblo", "parroquia", "provincia")},
    {ColumnRole::PLACE, "Italian", NAMES("luogo", "comune", "citta", "parrocchia", "paese")},
    {ColumnRole::PLACE, "Dutch", NAMES("plaats", "gemeente", "parochie")},
    {ColumnRole::PLACE, "Portuguese", NAMES("local", "cidade", "freguesia", "paroquia", "pais")},
    {ColumnRole::PLACE, "Swedish/Norwegian/Danish", NAMES("socken", "forsamling", "sted", "sogn")},
    {ColumnRole::PLACE, "Polish", NAMES("miejsce", "miejscowosc", "parafia", "kraj")},
    {ColumnRole::PLACE, "Russian", NAMES("место", "город", "приход", "страна")},

    {ColumnRole::SPOUSE, "English",
     NAMES("spouse", "spouse id", "husband", "wife", "partner", "spouse no")},
    {ColumnRole::SPOUSE, "German",
     NAMES("ehepartner", "ehegatte", "gatte", "gattin", "ehemann", "ehefrau")},
    {ColumnRole::SPOUSE, "French", NAMES("conjoint", "epoux", "epouse")},
    {ColumnRole::SPOUSE, "Spanish", NAMES("conyuge", "esposo", "esposa")},
    {ColumnRole::SPOUSE, "Italian", NAMES("coniuge", "marito", "moglie")},
    {ColumnRole::SPOUSE, "Dutch", NAMES("echtgenoot", "echtgenote")},
    {ColumnRole::SPOUSE, "Portuguese", NAMES("conjuge", "marido")},
    {ColumnRole::SPOUSE, "Swedish/Norwegian/Danish",
     NAMES("make", "maka", "ektefelle", "aegtefaelle")},
    {ColumnRole::SPOUSE, "Polish", NAMES("malzonek", "malzonka", "maz", "zona")},
    {ColumnRole::SPOUSE, "Russian", NAMES("супруг", "супруга", "муж", "жена")},

    {ColumnRole::MARRIAGE_DATE, "English",
     NAMES("marriage", "married", "marriage date", "date of marriage", "wedding", "wedding date",
           "marriage year", "year of marriage")},
    {ColumnRole::MARRIAGE_DATE, "German",
     NAMES("heirat", "hochzeit", "heiratsdatum", "verheiratet", "trauung")},
    {ColumnRole::MARRIAGE_DATE, "French", NAMES("mariage", "date de mariage", "marie")},
    {ColumnRole::MARRIAGE_DATE, "Spanish", NAMES("matrimonio", "boda", "fecha de matrimonio")},
    {ColumnRole::MARRIAGE_DATE, "Italian", NAMES("data di matrimonio", "nozze")},
    {ColumnRole::MARRIAGE_DATE, "Dutch",
     NAMES("huwelijk", "huwelijksdatum", "trouwdatum", "getrouwd")},
    {ColumnRole::MARRIAGE_DATE, "Portuguese", NAMES("casamento", "data de casamento")},
    {ColumnRole::MARRIAGE_DATE, "Swedish/Norwegian/Danish",
     NAMES("vigsel", "vigseldatum", "vigselsdato", "gift", "bryllup", "vielse", "vielsesdato")},
    {ColumnRole::MARRIAGE_DATE, "Polish", NAMES("slub", "data slubu")},
    {ColumnRole::MARRIAGE_DATE, "Russian", NAMES("брак", "венчание", "дата брака")},

    {ColumnRole::MARRIAGE_PLACE, "English", NAMES("marriage place", "place of marriage")},
    {ColumnRole::MARRIAGE_PLACE, "German", NAMES("heiratsort", "trauort")},
    {ColumnRole::MARRIAGE_PLACE, "French", NAMES("lieu de mariage")},
    {ColumnRole::MARRIAGE_PLACE, "Spanish", NAMES("lugar de matrimonio")},
    {ColumnRole::MARRIAGE_PLACE, "Italian", NAMES("luogo di matrimonio")},
    {ColumnRole::MARRIAGE_PLACE, "Dutch", NAMES("huwelijksplaats", "trouwplaats")},
    {ColumnRole::MARRIAGE_PLACE, "Portuguese", NAMES("local de casamento")},
    {ColumnRole::MARRIAGE_PLACE, "Swedish/Norwegian/Danish",
     NAMES("vigselort", "vigselforsamling")},
    {ColumnRole::MARRIAGE_PLACE, "Polish", NAMES("miejsce slubu")},
    {ColumnRole::MARRIAGE_PLACE, "Russian", NAMES("место брака")},

    {ColumnRole::DIVORCE_DATE, "English", NAMES("divorce", "divorced", "divorce date")},
    {ColumnRole::DIVORCE_DATE, "German", NAMES("scheidung", "geschieden")},
    {ColumnRole::DIVORCE_DATE, "Spanish", NAMES("divorcio")},
    {ColumnRole::DIVORCE_DATE, "Italian", NAMES("divorzio")},
    {ColumnRole::DIVORCE_DATE, "Dutch", NAMES("scheiding")},
    {ColumnRole::DIVORCE_DATE, "Swedish/Norwegian/Danish", NAMES("skilsmassa", "skilsmisse")},
    {ColumnRole::DIVORCE_DATE, "Polish", NAMES("rozwod")},
    {ColumnRole::DIVORCE_DATE, "Russian", NAMES("развод")},
    {ColumnRole::DIVORCE_PLACE, "English", NAMES("divorce place", "place of divorce")},

    // Finnish
    {ColumnRole::REFN, "Finnish",
     NAMES("numero nro", "tunniste", "henkilonumero", "henkilo id", "id numero")},
    {ColumnRole::SURNAME, "Finnish", NAMES("sukunimi", "sukunimet")},
    {ColumnRole::GIVEN, "Finnish", NAMES("etunimi", "etunimet")},
    {ColumnRole::MIDDLE, "Finnish", NAMES("toinen nimi")},
    {ColumnRole::FULL_NAME, "Finnish", NAMES("nimi", "koko nimi", "nimet")},
    {ColumnRole::FULL_NAME, "Finnish", NAMES("sukunimi etunimi", "sukunimi etunimet"),
     "SURNAME-FIRST"},
    {ColumnRole::FULL_NAME, "Finnish", NAMES("etunimi sukunimi", "etunimet sukunimi"),
     "GIVEN-FIRST"},
    {ColumnRole::SEX, "Finnish", NAMES("sukupuoli")},
    {ColumnRole::FATHER, "Finnish", NAMES("isa", "isan id", "isa id", "isan nro", "isan nimi")},
    {ColumnRole::MOTHER, "Finnish",
     NAMES("aiti", "aidin id", "aiti id", "aidin nro", "aidin nimi")},
    {ColumnRole::OCCUPATION, "Finnish",
     NAMES("ammatti", "arvo", "arvo tai ammatti", "arvo ammatti")},
    {ColumnRole::NOTE, "Finnish",
     NAMES("huom", "huomautus", "huomautukset", "lisatiedot", "lisatietoja", "muistiinpanot")},
    {ColumnRole::RELIGION, "Finnish", NAMES("uskonto")},
    {ColumnRole::BIRTH_DATE, "Finnish",
     NAMES("syntynyt", "syntyma aika", "syntymaaika", "synt", "syntymapaiva")},
    {ColumnRole::BIRTH_PLACE, "Finnish", NAMES("syntymapaikka", "synt paikka")},
    {ColumnRole::BAPTISM_DATE, "Finnish", NAMES("kastettu", "kaste")},
    {ColumnRole::DEATH_DATE, "Finnish", NAMES("kuollut", "kuolinaika", "kuolinpaiva", "kuol")},
    {ColumnRole::DEATH_PLACE, "Finnish", NAMES("kuolinpaikka")},
    {ColumnRole::BURIAL_DATE, "Finnish", NAMES("haudattu", "hautaus")},
    {ColumnRole::PLACE, "Finnish", NAMES("paikka", "kunta", "seurakunta", "pitaja")},
    {ColumnRole::SPOUSE, "Finnish", NAMES("puoliso", "puolison id", "aviopuoliso", "puolisot")},
    {ColumnRole::MARRIAGE_DATE, "Finnish",
     NAMES("vihitty", "avioliitto", "vihkiminen", "vihkipaiva")},
    // Estonian
    {ColumnRole::REFN, "Estonian", NAMES("jrk", "jrk nr", "isiku id")},
    {ColumnRole::SURNAME, "Estonian", NAMES("perekonnanimi", "perenimi")},
    {ColumnRole::GIVEN, "Estonian", NAMES("eesnimi", "eesnimed")},
    {ColumnRole::MIDDLE, "Estonian", NAMES("teine nimi")},
    {ColumnRole::FULL_NAME, "Estonian", NAMES("taisnimi")},
    {ColumnRole::FULL_NAME, "Estonian", NAMES("nimi ja perenimi", "eesnimi perenimi"),
     "GIVEN-FIRST"},
    {ColumnRole::FULL_NAME, "Estonian", NAMES("perenimi eesnimi"), "SURNAME-FIRST"},
    {ColumnRole::SEX, "Estonian", NAMES("sugu")},
    {ColumnRole::FATHER, "Estonian", NAMES("isa nimi", "isa nr")},
    {ColumnRole::MOTHER, "Estonian", NAMES("ema", "ema id", "ema nimi", "ema nr")},
    {ColumnRole::OCCUPATION, "Estonian", NAMES("amet", "elukutse")},
    {ColumnRole::NOTE, "Estonian", NAMES("markused", "markus", "lisainfo")},
    {ColumnRole::BIRTH_DATE, "Estonian", NAMES("sundinud", "sunniaeg", "sunnikuupaev", "sund")},
    {ColumnRole::BIRTH_PLACE, "Estonian", NAMES("sunnikoht")},
    {ColumnRole::BAPTISM_DATE, "Estonian", NAMES("ristitud")},
    {ColumnRole::DEATH_DATE, "Estonian", NAMES("surnud", "surmaaeg", "surmakuupaev")},
    {ColumnRole::DEATH_PLACE, "Estonian", NAMES("surmakoht")},
    {ColumnRole::BURIAL_DATE, "Estonian", NAMES("maetud")},
    {ColumnRole::PLACE, "Estonian", NAMES("koht", "kihelkond")},
    {ColumnRole::SPOUSE, "Estonian", NAMES("abikaasa")},
    {ColumnRole::MARRIAGE_DATE, "Estonian", NAMES("abiellunud", "abielu")},
    // Hungarian
    {ColumnRole::REFN, "Hungarian", NAMES("sorszam", "azonosito", "szam", "ssz", "sorsz")},
    {ColumnRole::SURNAME, "Hungarian", NAMES("vezeteknev", "csaladnev", "csaladi nev")},
    {ColumnRole::GIVEN, "Hungarian", NAMES("keresztnev", "utonev", "keresztnevek", "utonevek")},
    {ColumnRole::MIDDLE, "Hungarian", NAMES("masodik keresztnev", "masodik utonev")},
    {ColumnRole::FULL_NAME, "Hungarian", NAMES("nev", "teljes nev", "nevek")},
    {ColumnRole::FULL_NAME, "Hungarian",
     NAMES("vezeteknev keresztnev", "vezeteknev es keresztnev", "csaladi es utonev",
           "csaladi es utonevek"),
     "SURNAME-FIRST"},
    {ColumnRole::SEX, "Hungarian", NAMES("nem")},
    {ColumnRole::FATHER, "Hungarian", NAMES("apa", "apja", "apa id", "apa azonosito", "apa neve")},
    {ColumnRole::MOTHER, "Hungarian",
     NAMES("anya", "anyja", "anya id", "anya azonosito", "anya neve")},
    {ColumnRole::OCCUPATION, "Hungarian", NAMES("foglalkozas", "foglalkozasa")},
    {ColumnRole::NOTE, "Hungarian", NAMES("megjegyzes", "megjegyzesek", "megj")},
    {ColumnRole::RELIGION, "Hungarian", NAMES("vallas", "felekezet")},
    {ColumnRole::BIRTH_DATE, "Hungarian",
     NAMES("szuletett", "szuletesi datum", "szul", "szuletes", "szul ido", "szuletesi ido")},
    {ColumnRole::BIRTH_PLACE, "Hungarian", NAMES("szuletesi hely", "szul hely")},
    {ColumnRole::BAPTISM_DATE, "Hungarian", NAMES("keresztelo", "keresztelt", "keresztelve")},
    {ColumnRole::DEATH_DATE, "Hungarian",
     NAMES("meghalt", "halalozas", "halalozas datuma", "elhunyt", "halal", "halalozasi datum")},
    {ColumnRole::DEATH_PLACE, "Hungarian",
     NAMES("halalozas helye", "halal helye", "halalozasi hely")},
    {ColumnRole::BURIAL_DATE, "Hungarian", NAMES("temetes", "eltemetve")},
    {ColumnRole::PLACE, "Hungarian", NAMES("hely", "helyseg", "telepules")},
    {ColumnRole::SPOUSE, "Hungarian",
     NAMES("hazastars", "ferj", "feleseg", "hazastars id", "hazastarsak")},
    {ColumnRole::MARRIAGE_DATE, "Hungarian",
     NAMES("hazassag", "hazassagkotes", "hazasodott", "hazassagkotes datuma")},
    // Czech
    {ColumnRole::REFN, "Czech", NAMES("cislo", "id osoby", "poradove cislo", "por c", "c osoby")},
    {ColumnRole::SURNAME, "Czech", NAMES("prijmeni")},
    {ColumnRole::GIVEN, "Czech", NAMES("jmeno", "krestni jmeno", "jmena", "krestni jmena")},
    {ColumnRole::MIDDLE, "Czech", NAMES("druhe jmeno")},
    {ColumnRole::FULL_NAME, "Czech", NAMES("cele jmeno")},
    {ColumnRole::FULL_NAME, "Czech", NAMES("jmeno a prijmeni", "jmeno prijmeni"), "GIVEN-FIRST"},
    {ColumnRole::FULL_NAME, "Czech", NAMES("prijmeni a jmeno", "prijmeni jmeno"), "SURNAME-FIRST"},
    {ColumnRole::SEX, "Czech", NAMES("pohlavi")},
    {ColumnRole::FATHER, "Czech", NAMES("otec", "id otce", "otec id", "c otce", "cislo otce")},
    {ColumnRole::MOTHER, "Czech", NAMES("matka id", "id matky", "c matky", "cislo matky")},
    {ColumnRole::OCCUPATION, "Czech", NAMES("povolani", "zamestnani")},
    {ColumnRole::NOTE, "Czech", NAMES("poznamka", "poznamky", "pozn")},
    {ColumnRole::RELIGION, "Czech", NAMES("nabozenstvi", "vyznani")},
    {ColumnRole::BIRTH_DATE, "Czech",
     NAMES("narozen", "narozena", "narozeni", "datum narozeni", "nar")},
    {ColumnRole::BIRTH_PLACE, "Czech", NAMES("misto narozeni", "misto nar")},
    {ColumnRole::BAPTISM_DATE, "Czech", NAMES("krest", "pokrten", "datum krtu")},
    {ColumnRole::DEATH_DATE, "Czech", NAMES("zemrel", "zemrela", "umrti", "datum umrti", "zem")},
    {ColumnRole::DEATH_PLACE, "Czech", NAMES("misto umrti")},
    {ColumnRole::BURIAL_DATE, "Czech", NAMES("pohrben", "pohreb")},
    {ColumnRole::PLACE, "Czech", NAMES("misto", "obec", "farnost")},
    {ColumnRole::SPOUSE, "Czech",
     NAMES("manzel", "manzelka", "chot", "id manzela", "manzel ka", "manzele")},
    {ColumnRole::MARRIAGE_DATE, "Czech",
     NAMES("snatek", "oddan", "oddani", "svatba", "datum snatku")},
    {ColumnRole::MARRIAGE_PLACE, "Czech", NAMES("misto snatku")},
    // Slovak
    {ColumnRole::REFN, "Slovak", NAMES("c osoby", "id osoby")},
    {ColumnRole::SURNAME, "Slovak", NAMES("priezvisko", "priezviska")},
    {ColumnRole::GIVEN, "Slovak", NAMES("meno", "krstne meno", "mena")},
    {ColumnRole::MIDDLE, "Slovak", NAMES("druhe meno")},
    {ColumnRole::FULL_NAME, "Slovak", NAMES("cele meno")},
    {ColumnRole::FULL_NAME, "Slovak", NAMES("meno a priezvisko", "meno priezvisko"), "GIVEN-FIRST"},
    {ColumnRole::FULL_NAME, "Slovak", NAMES("priezvisko a meno", "priezvisko meno"),
     "SURNAME-FIRST"},
    {ColumnRole::SEX, "Slovak", NAMES("pohlavie")},
    {ColumnRole::FATHER, "Slovak", NAMES("id otca", "c otca")},
    {ColumnRole::MOTHER, "Slovak", NAMES("id matky")},
    {ColumnRole::OCCUPATION, "Slovak", NAMES("povolanie", "zamestnanie")},
    {ColumnRole::NOTE, "Slovak", NAMES("poznamka", "poznamky")},
    {ColumnRole::RELIGION, "Slovak", NAMES("nabozenstvo", "vierovyznanie")},
    {ColumnRole::BIRTH_DATE, "Slovak",
     NAMES("narodeny", "narodena", "narodenie", "datum narodenia")},
    {ColumnRole::BIRTH_PLACE, "Slovak", NAMES("miesto narodenia")},
    {ColumnRole::BAPTISM_DATE, "Slovak", NAMES("krst", "pokrsteny")},
    {ColumnRole::DEATH_DATE, "Slovak", NAMES("zomrel", "zomrela", "umrtie", "datum umrtia")},
    {ColumnRole::DEATH_PLACE, "Slovak", NAMES("miesto umrtia")},
    {ColumnRole::BURIAL_DATE, "Slovak", NAMES("pochovany", "pochovana")},
    {ColumnRole::PLACE, "Slovak", NAMES("miesto")},
    {ColumnRole::SPOUSE, "Slovak", NAMES("manzel ka")},
    {ColumnRole::MARRIAGE_DATE, "Slovak", NAMES("sobas", "sobasil")},
    // Slovenian
    {ColumnRole::REFN, "Slovenian", NAMES("st", "stevilka", "id osebe", "zap st")},
    {ColumnRole::SURNAME, "Slovenian", NAMES("priimek")},
    {ColumnRole::GIVEN, "Slovenian", NAMES("ime", "imena")},
    {ColumnRole::MIDDLE, "Slovenian", NAMES("drugo ime")},
    {ColumnRole::FULL_NAME, "Slovenian", NAMES("polno ime")},
    {ColumnRole::FULL_NAME, "Slovenian", NAMES("ime in priimek", "ime priimek"), "GIVEN-FIRST"},
    {ColumnRole::FULL_NAME, "Slovenian", NAMES("priimek in ime", "priimek ime"), "SURNAME-FIRST"},
    {ColumnRole::SEX, "Slovenian", NAMES("spol")},
    {ColumnRole::FATHER, "Slovenian", NAMES("oce", "id oceta")},
    {ColumnRole::MOTHER, "Slovenian", NAMES("mati", "id matere")},
    {ColumnRole::OCCUPATION, "Slovenian", NAMES("poklic")},
    {ColumnRole::NOTE, "Slovenian", NAMES("opomba", "opombe")},
    {ColumnRole::BIRTH_DATE, "Slovenian",
     NAMES("rojen", "rojena", "rojstvo", "datum rojstva", "roj")},
    {ColumnRole::BIRTH_PLACE, "Slovenian", NAMES("kraj rojstva")},
    {ColumnRole::BAPTISM_DATE, "Slovenian", NAMES("krscen")},
    {ColumnRole::DEATH_DATE, "Slovenian", NAMES("umrl", "umrla", "datum smrti")},
    {ColumnRole::DEATH_PLACE, "Slovenian", NAMES("kraj smrti")},
    {ColumnRole::BURIAL_DATE, "Slovenian", NAMES("pokopan")},
    {ColumnRole::PLACE, "Slovenian", NAMES("kraj", "zupnija")},
    {ColumnRole::SPOUSE, "Slovenian", NAMES("zakonec", "moz", "zena")},
    {ColumnRole::MARRIAGE_DATE, "Slovenian", NAMES("poroka", "porocen", "porocena")},
    // Croatian/Serbian
    {ColumnRole::REFN, "Croatian/Serbian", NAMES("br", "broj", "redni broj", "rb", "id osobe")},
    {ColumnRole::SURNAME, "Croatian/Serbian", NAMES("prezime", "prezimena")},
    {ColumnRole::GIVEN, "Croatian/Serbian", NAMES("ime")},
    {ColumnRole::MIDDLE, "Croatian/Serbian", NAMES("srednje ime")},
    {ColumnRole::FULL_NAME, "Croatian/Serbian", NAMES("puno ime")},
    {ColumnRole::FULL_NAME, "Croatian/Serbian", NAMES("ime i prezime", "ime prezime"),
     "GIVEN-FIRST"},
    {ColumnRole::FULL_NAME, "Croatian/Serbian", NAMES("prezime i ime", "prezime ime"),
     "SURNAME-FIRST"},
    {ColumnRole::SEX, "Croatian/Serbian", NAMES("pol")},
    {ColumnRole::FATHER, "Croatian/Serbian", NAMES("otac", "id oca")},
    {ColumnRole::MOTHER, "Croatian/Serbian", NAMES("majka", "id majke")},
    {ColumnRole::OCCUPATION, "Croatian/Serbian", NAMES("zanimanje")},
    {ColumnRole::NOTE, "Croatian/Serbian",
     NAMES("napomena", "napomene", "biljeska", "biljeske", "beleska", "beleske")},
    {ColumnRole::RELIGION, "Croatian/Serbian", NAMES("vjera", "vjeroispovijest", "veroispovest")},
    {ColumnRole::BIRTH_DATE, "Croatian/Serbian",
     NAMES("roden", "rodena", "rodjen", "rodjena", "datum rodenja", "datum rodjenja", "rodenje",
           "rodjenje")},
    {ColumnRole::BIRTH_PLACE, "Croatian/Serbian",
     NAMES("mjesto rodenja", "mesto rodenja", "mjesto rodjenja", "mesto rodjenja")},
    {ColumnRole::BAPTISM_DATE, "Croatian/Serbian", NAMES("krsten", "krstenje")},
    {ColumnRole::DEATH_DATE, "Croatian/Serbian", NAMES("umro", "smrt")},
    {ColumnRole::DEATH_PLACE, "Croatian/Serbian", NAMES("mjesto smrti", "mesto smrti")},
    {ColumnRole::BURIAL_DATE, "Croatian/Serbian", NAMES("sahranjen")},
    {ColumnRole::PLACE, "Croatian/Serbian", NAMES("mjesto", "mesto", "zupa", "opcina", "opstina")},
    {ColumnRole::SPOUSE, "Croatian/Serbian",
     NAMES("supruznik", "suprug", "supruga", "bracni drug")},
    {ColumnRole::MARRIAGE_DATE, "Croatian/Serbian", NAMES("vjencanje", "vencanje", "brak")},
    // Romanian
    {ColumnRole::REFN, "Romanian", NAMES("nr crt", "numar", "id persoana", "cod")},
    {ColumnRole::SURNAME, "Romanian", NAMES("nume", "nume de familie")},
    {ColumnRole::GIVEN, "Romanian", NAMES("prenume")},
    {ColumnRole::MIDDLE, "Romanian", NAMES("al doilea prenume")},
    {ColumnRole::FULL_NAME, "Romanian", NAMES("nume complet", "numele")},
    {ColumnRole::FULL_NAME, "Romanian", NAMES("nume si prenume", "nume prenume"), "SURNAME-FIRST"},
    {ColumnRole::FULL_NAME, "Romanian", NAMES("prenume si nume", "prenume nume"), "GIVEN-FIRST"},
    {ColumnRole::SEX, "Romanian", NAMES("gen")},
    {ColumnRole::FATHER, "Romanian", NAMES("tata", "id tata", "tatal")},
    {ColumnRole::MOTHER, "Romanian", NAMES("mama", "id mama", "mama id", "mama")},
    {ColumnRole::OCCUPATION, "Romanian", NAMES("ocupatie", "profesie", "ocupatia")},
    {ColumnRole::NOTE, "Romanian", NAMES("observatii", "mentiuni", "observatie")},
    {ColumnRole::BIRTH_DATE, "Romanian",
     NAMES("nascut", "nascuta", "data nasterii", "nasterea", "nastere")},
    {ColumnRole::BIRTH_PLACE, "Romanian", NAMES("locul nasterii", "loc nastere")},
    {ColumnRole::BAPTISM_DATE, "Romanian", NAMES("botez", "botezat")},
    {ColumnRole::DEATH_DATE, "Romanian", NAMES("decedat", "decedata", "data decesului", "deces")},
    {ColumnRole::DEATH_PLACE, "Romanian", NAMES("locul decesului")},
    {ColumnRole::BURIAL_DATE, "Romanian", NAMES("inmormantat", "inmormantare")},
    {ColumnRole::PLACE, "Romanian", NAMES("loc", "localitate", "localitatea")},
    {ColumnRole::SPOUSE, "Romanian", NAMES("sot", "sotie", "sotul", "sotia")},
    {ColumnRole::MARRIAGE_DATE, "Romanian", NAMES("casatorie", "casatorit", "casatorita")},
    // Greek
    {ColumnRole::REFN, "Greek", NAMES("α α", "αα", "αριθμοσ", "κωδικοσ")},
    {ColumnRole::SURNAME, "Greek", NAMES("επωνυμο", "επιθετο")},
    {ColumnRole::GIVEN, "Greek", NAMES("ονομα", "ονοματα", "μικρο ονομα")},
    {ColumnRole::MIDDLE, "Greek", NAMES("πατρωνυμο")},
    {ColumnRole::FULL_NAME, "Greek", NAMES("ονοματεπωνυμο")},
    {ColumnRole::SEX, "Greek", NAMES("φυλο")},
    {ColumnRole::FATHER, "Greek", NAMES("πατερασ", "πατηρ", "πατερασ id")},
    {ColumnRole::MOTHER, "Greek", NAMES("μητερα", "μητηρ", "μητερα id")},
    {ColumnRole::OCCUPATION, "Greek", NAMES("επαγγελμα")},
    {ColumnRole::NOTE, "Greek", NAMES("σημειωσεισ", "σημειωση", "παρατηρησεισ")},
    {ColumnRole::RELIGION, "Greek", NAMES("θρησκευμα")},
    {ColumnRole::BIRTH_DATE, "Greek", NAMES("γεννηση", "ημερομηνια γεννησησ", "γενν")},
    {ColumnRole::BIRTH_PLACE, "Greek", NAMES("τοποσ γεννησησ")},
    {ColumnRole::BAPTISM_DATE, "Greek", NAMES("βαπτιση")},
    {ColumnRole::DEATH_DATE, "Greek", NAMES("θανατοσ", "ημερομηνια θανατου")},
    {ColumnRole::DEATH_PLACE, "Greek", NAMES("τοποσ θανατου")},
    {ColumnRole::BURIAL_DATE, "Greek", NAMES("ταφη")},
    {ColumnRole::PLACE, "Greek", NAMES("τοποσ", "χωριο")},
    {ColumnRole::SPOUSE, "Greek", NAMES("συζυγοσ")},
    {ColumnRole::MARRIAGE_DATE, "Greek", NAMES("γαμοσ")},
    // Turkish
    {ColumnRole::REFN, "Turkish", NAMES("numara", "sira", "sira no", "kimlik", "kod")},
    {ColumnRole::SURNAME, "Turkish", NAMES("soyadi", "soyad", "soy adi", "soyisim")},
    {ColumnRole::GIVEN, "Turkish", NAMES("ad", "adi", "isim", "ilk ad")},
    {ColumnRole::MIDDLE, "Turkish", NAMES("ikinci ad")},
    {ColumnRole::FULL_NAME, "Turkish", NAMES("tam ad")},
    {ColumnRole::FULL_NAME, "Turkish", NAMES("ad soyad", "adi soyadi", "ad soyadi", "isim soyisim"),
     "GIVEN-FIRST"},
    {ColumnRole::SEX, "Turkish", NAMES("cinsiyet", "cins")},
    {ColumnRole::FATHER, "Turkish", NAMES("baba", "baba id", "baba no", "baba adi")},
    {ColumnRole::MOTHER, "Turkish", NAMES("anne", "anne id", "anne no", "anne adi")},
    {ColumnRole::OCCUPATION, "Turkish", NAMES("meslek", "is")},
    {ColumnRole::NOTE, "Turkish", NAMES("not", "notlar", "aciklama", "aciklamalar")},
    {ColumnRole::RELIGION, "Turkish", NAMES("din")},
    {ColumnRole::BIRTH_DATE, "Turkish", NAMES("dogum", "dogum tarihi")},
    {ColumnRole::BIRTH_PLACE, "Turkish", NAMES("dogum yeri")},
    {ColumnRole::DEATH_DATE, "Turkish", NAMES("olum", "olum tarihi", "vefat", "vefat tarihi")},
    {ColumnRole::DEATH_PLACE, "Turkish", NAMES("olum yeri", "vefat yeri")},
    {ColumnRole::BURIAL_DATE, "Turkish", NAMES("defin")},
    {ColumnRole::PLACE, "Turkish", NAMES("yer", "ilce", "koy")},
    {ColumnRole::SPOUSE, "Turkish", NAMES("es", "esi", "es id", "es no", "es adi")},
    {ColumnRole::MARRIAGE_DATE, "Turkish", NAMES("evlilik", "evlenme", "evlilik tarihi")},
    // Ukrainian
    {ColumnRole::REFN, "Ukrainian", NAMES("№", "ід", "номер з п")},
    {ColumnRole::SURNAME, "Ukrainian", NAMES("прізвище")},
    {ColumnRole::GIVEN, "Ukrainian", NAMES("ім я", "імя", "імена")},
    {ColumnRole::MIDDLE, "Ukrainian", NAMES("по батькові")},
    {ColumnRole::FULL_NAME, "Ukrainian", NAMES("повне ім я")},
    // ПІБ: прізвище, ім'я, по батькові.
    {ColumnRole::FULL_NAME, "Ukrainian",
     NAMES("піб", "прізвище ім я по батькові", "прізвище ім я", "прізвище та ім я"),
     "SURNAME-FIRST"},
    {ColumnRole::FULL_NAME, "Ukrainian", NAMES("ім я прізвище", "ім я та прізвище"), "GIVEN-FIRST"},
    {ColumnRole::SEX, "Ukrainian", NAMES("стать")},
    {ColumnRole::FATHER, "Ukrainian", NAMES("батько", "батько id")},
    {ColumnRole::MOTHER, "Ukrainian", NAMES("мати", "мати id")},
    {ColumnRole::OCCUPATION, "Ukrainian", NAMES("професія", "заняття")},
    {ColumnRole::NOTE, "Ukrainian", NAMES("примітка", "примітки", "нотатки")},
    {ColumnRole::RELIGION, "Ukrainian", NAMES("релігія", "віросповідання")},
    {ColumnRole::BIRTH_DATE, "Ukrainian",
     NAMES("народження", "дата народження", "нар", "народився", "народилася")},
    {ColumnRole::BIRTH_PLACE, "Ukrainian", NAMES("місце народження")},
    {ColumnRole::BAPTISM_DATE, "Ukrainian", NAMES("хрещення")},
    {ColumnRole::DEATH_DATE, "Ukrainian", NAMES("смерть", "дата смерті", "помер", "померла")},
    {ColumnRole::DEATH_PLACE, "Ukrainian", NAMES("місце смерті")},
    {ColumnRole::BURIAL_DATE, "Ukrainian", NAMES("поховання", "похований")},
    {ColumnRole::PLACE, "Ukrainian", NAMES("місце", "село", "парафія")},
    {ColumnRole::SPOUSE, "Ukrainian", NAMES("дружина", "подружжя", "чоловік дружина")},
    {ColumnRole::MARRIAGE_DATE, "Ukrainian", NAMES("шлюб", "вінчання")},
    // Lithuanian
    {ColumnRole::REFN, "Lithuanian", NAMES("numeris", "eil nr", "asmens id")},
    {ColumnRole::SURNAME, "Lithuanian", NAMES("pavarde", "pavardes")},
    {ColumnRole::GIVEN, "Lithuanian", NAMES("vardas", "vardai")},
    {ColumnRole::MIDDLE, "Lithuanian", NAMES("antras vardas")},
    {ColumnRole::FULL_NAME, "Lithuanian", NAMES("vardas pavarde", "vardas ir pavarde"),
     "GIVEN-FIRST"},
    {ColumnRole::FULL_NAME, "Lithuanian", NAMES("pavarde vardas", "pavarde ir vardas"),
     "SURNAME-FIRST"},
    {ColumnRole::SEX, "Lithuanian", NAMES("lytis")},
    {ColumnRole::FATHER, "Lithuanian", NAMES("tevas", "tevo id", "tevo nr")},
    {ColumnRole::MOTHER, "Lithuanian", NAMES("motina", "motinos id", "motinos nr")},
    {ColumnRole::OCCUPATION, "Lithuanian", NAMES("profesija", "uzsiemimas")},
    {ColumnRole::NOTE, "Lithuanian", NAMES("pastabos", "pastaba")},
    {ColumnRole::RELIGION, "Lithuanian", NAMES("religija", "tikyba")},
    {ColumnRole::BIRTH_DATE, "Lithuanian", NAMES("gime", "gimimo data", "gim", "gimes")},
    {ColumnRole::BIRTH_PLACE, "Lithuanian", NAMES("gimimo vieta")},
    {ColumnRole::BAPTISM_DATE, "Lithuanian", NAMES("krikstas", "pakrikstytas")},
    {ColumnRole::DEATH_DATE, "Lithuanian", NAMES("mire", "mirties data", "mirtis", "mires")},
    {ColumnRole::DEATH_PLACE, "Lithuanian", NAMES("mirties vieta")},
    {ColumnRole::BURIAL_DATE, "Lithuanian", NAMES("palaidotas")},
    {ColumnRole::PLACE, "Lithuanian", NAMES("vieta", "parapija")},
    {ColumnRole::SPOUSE, "Lithuanian", NAMES("sutuoktinis", "sutuoktine")},
    {ColumnRole::MARRIAGE_DATE, "Lithuanian", NAMES("santuoka", "vedybos")},
    // Latvian
    {ColumnRole::REFN, "Latvian", NAMES("numurs", "npk", "nr p k")},
    {ColumnRole::SURNAME, "Latvian", NAMES("uzvards", "uzvardi")},
    {ColumnRole::GIVEN, "Latvian", NAMES("vards", "vardi")},
    {ColumnRole::MIDDLE, "Latvian", NAMES("otrais vards")},
    {ColumnRole::FULL_NAME, "Latvian", NAMES("vards uzvards", "vards un uzvards"), "GIVEN-FIRST"},
    {ColumnRole::FULL_NAME, "Latvian", NAMES("uzvards vards", "uzvards un vards"), "SURNAME-FIRST"},
    {ColumnRole::SEX, "Latvian", NAMES("dzimums")},
    {ColumnRole::FATHER, "Latvian", NAMES("tevs", "teva id")},
    {ColumnRole::MOTHER, "Latvian", NAMES("mate", "mates id")},
    {ColumnRole::OCCUPATION, "Latvian", NAMES("nodarbosanas")},
    {ColumnRole::NOTE, "Latvian", NAMES("piezimes", "piezime")},
    {ColumnRole::BIRTH_DATE, "Latvian", NAMES("dzimis", "dzimusi", "dzimsanas datums", "dzim")},
    {ColumnRole::BIRTH_PLACE, "Latvian", NAMES("dzimsanas vieta")},
    {ColumnRole::BAPTISM_DATE, "Latvian", NAMES("kristits", "kristibas")},
    {ColumnRole::DEATH_DATE, "Latvian", NAMES("miris", "mirusi", "mirsanas datums")},
    {ColumnRole::DEATH_PLACE, "Latvian", NAMES("mirsanas vieta")},
    {ColumnRole::BURIAL_DATE, "Latvian", NAMES("apbedits")},
    {ColumnRole::PLACE, "Latvian", NAMES("draudze", "pagasts")},
    {ColumnRole::SPOUSE, "Latvian", NAMES("laulatais", "dzivesbiedrs", "laulata")},
    {ColumnRole::MARRIAGE_DATE, "Latvian", NAMES("laulibas", "laulats")},
    // Icelandic
    {ColumnRole::REFN, "Icelandic", NAMES("numer", "audkenni")},
    {ColumnRole::SURNAME, "Icelandic", NAMES("eftirnafn", "kenninafn", "fodurnafn")},
    {ColumnRole::GIVEN, "Icelandic", NAMES("fornafn", "skirnarnafn", "eiginnafn")},
    {ColumnRole::MIDDLE, "Icelandic", NAMES("millinafn")},
    {ColumnRole::FULL_NAME, "Icelandic", NAMES("nafn", "fullt nafn")},
    {ColumnRole::SEX, "Icelandic", NAMES("kyn")},
    {ColumnRole::FATHER, "Icelandic", NAMES("fadir", "fadir nr")},
    {ColumnRole::MOTHER, "Icelandic", NAMES("modir", "modir nr")},
    {ColumnRole::OCCUPATION, "Icelandic", NAMES("starf", "atvinna")},
    {ColumnRole::NOTE, "Icelandic", NAMES("athugasemd", "athugasemdir")},
    {ColumnRole::RELIGION, "Icelandic", NAMES("tru")},
    {ColumnRole::BIRTH_DATE, "Icelandic", NAMES("faedd", "faeddur", "faedingardagur", "f d")},
    {ColumnRole::BIRTH_PLACE, "Icelandic", NAMES("faedingarstadur")},
    {ColumnRole::BAPTISM_DATE, "Icelandic", NAMES("skirn", "skirdur")},
    {ColumnRole::DEATH_DATE, "Icelandic", NAMES("dain", "dainn", "danardagur", "andlat")},
    {ColumnRole::DEATH_PLACE, "Icelandic", NAMES("danarstadur")},
    {ColumnRole::BURIAL_DATE, "Icelandic", NAMES("jardsettur", "greftrun")},
    {ColumnRole::PLACE, "Icelandic", NAMES("stadur", "sokn")},
    {ColumnRole::SPOUSE, "Icelandic", NAMES("maki", "makar")},
    {ColumnRole::MARRIAGE_DATE, "Icelandic", NAMES("gifting", "giftur")},
    // Catalan
    {ColumnRole::REFN, "Catalan", NAMES("codi")},
    {ColumnRole::SURNAME, "Catalan", NAMES("cognom", "cognoms")},
    {ColumnRole::GIVEN, "Catalan", NAMES("nom de pila")},
    {ColumnRole::MIDDLE, "Catalan", NAMES("segon nom")},
    {ColumnRole::FULL_NAME, "Catalan", NAMES("nom i cognoms", "nom i cognom"), "GIVEN-FIRST"},
    {ColumnRole::FULL_NAME, "Catalan", NAMES("cognoms i nom", "cognoms nom"), "SURNAME-FIRST"},
    {ColumnRole::SEX, "Catalan", NAMES("sexe")},
    {ColumnRole::FATHER, "Catalan", NAMES("pare", "id pare")},
    {ColumnRole::MOTHER, "Catalan", NAMES("mare", "id mare")},
    {ColumnRole::OCCUPATION, "Catalan", NAMES("ofici", "professio")},
    {ColumnRole::NOTE, "Catalan", NAMES("observacions", "comentaris")},
    {ColumnRole::RELIGION, "Catalan", NAMES("religio")},
    {ColumnRole::BIRTH_DATE, "Catalan",
     NAMES("naixement", "data de naixement", "nascut", "nascuda")},
    {ColumnRole::BIRTH_PLACE, "Catalan", NAMES("lloc de naixement")},
    {ColumnRole::BAPTISM_DATE, "Catalan", NAMES("baptisme", "batejat", "bateig")},
    {ColumnRole::DEATH_DATE, "Catalan", NAMES("defuncio", "data de defuncio", "mort")},
    {ColumnRole::DEATH_PLACE, "Catalan", NAMES("lloc de defuncio")},
    {ColumnRole::BURIAL_DATE, "Catalan", NAMES("enterrament", "enterrat")},
    {ColumnRole::PLACE, "Catalan", NAMES("lloc", "parroquia", "poble")},
    {ColumnRole::SPOUSE, "Catalan", NAMES("conjuge", "espos", "esposa", "marit")},
    {ColumnRole::MARRIAGE_DATE, "Catalan", NAMES("casament", "matrimoni")},
    // Afrikaans
    {ColumnRole::REFN, "Afrikaans", NAMES("nommer")},
    {ColumnRole::SURNAME, "Afrikaans", NAMES("van", "vannaam", "vanne")},
    {ColumnRole::GIVEN, "Afrikaans", NAMES("voorname")},
    {ColumnRole::MIDDLE, "Afrikaans", NAMES("middelnaam")},
    {ColumnRole::FULL_NAME, "Afrikaans", NAMES("volle naam")},
    {ColumnRole::SEX, "Afrikaans", NAMES("geslag")},
    {ColumnRole::OCCUPATION, "Afrikaans", NAMES("werk")},
    {ColumnRole::NOTE, "Afrikaans", NAMES("notas", "opmerkings", "aantekeninge")},
    {ColumnRole::BIRTH_DATE, "Afrikaans", NAMES("gebore")},
    {ColumnRole::BIRTH_PLACE, "Afrikaans", NAMES("geboorteplek")},
    {ColumnRole::BAPTISM_DATE, "Afrikaans", NAMES("doop", "gedoop")},
    {ColumnRole::DEATH_DATE, "Afrikaans", NAMES("oorlede", "oorlye")},
    {ColumnRole::DEATH_PLACE, "Afrikaans", NAMES("sterfplek")},
    {ColumnRole::BURIAL_DATE, "Afrikaans", NAMES("begrawe", "begrafnis")},
    {ColumnRole::PLACE, "Afrikaans", NAMES("plek", "dorp")},
    {ColumnRole::SPOUSE, "Afrikaans", NAMES("eggenoot", "eggenote", "gade")},
    {ColumnRole::MARRIAGE_DATE, "Afrikaans", NAMES("huwelik", "getroud")},
    // English
    {ColumnRole::SURNAME, "English", NAMES("surnames", "last names")},
    {ColumnRole::FATHER, "English", NAMES("fathers id", "father name", "father s name")},
    {ColumnRole::MOTHER, "English", NAMES("mothers id", "mother name", "mother s name")},
    {ColumnRole::OCCUPATION, "English", NAMES("occupations", "professions")},
    {ColumnRole::NOTE, "English", NAMES("remark", "note s")},
    {ColumnRole::SPOUSE, "English",
     NAMES("spouses", "spouse ids", "spouse number", "husband id", "wife id")},
};

#undef NAMES

// The plain letters of Latin Extended-A (U+0100 to U+017F), one entry per character: Ā ā Ă ă
// Ą ą as "a", ... Ĳ ĳ as "ij", Œ œ as "oe", ſ as "s".
constexpr const char* kExtendedA[128] = {
    "a", "a", "a",  "a",  "a", "a", "c", "c", "c", "c", "c", "c", "c", "c", "d", "d",
    "d", "d", "e",  "e",  "e", "e", "e", "e", "e", "e", "e", "e", "g", "g", "g", "g",
    "g", "g", "g",  "g",  "h", "h", "h", "h", "i", "i", "i", "i", "i", "i", "i", "i",
    "i", "i", "ij", "ij", "j", "j", "k", "k", "k", "l", "l", "l", "l", "l", "l", "l",
    "l", "l", "l",  "n",  "n", "n", "n", "n", "n", "n", "n", "n", "o", "o", "o", "o",
    "o", "o", "oe", "oe", "r", "r", "r", "r", "r", "r", "s", "s", "s", "s", "s", "s",
    "s", "s", "t",  "t",  "t", "t", "t", "t", "u", "u", "u", "u", "u", "u", "u", "u",
    "u", "u", "u",  "u",  "w", "w", "y", "y", "y", "z", "z", "z", "z", "z", "z", "s",
};

// The plain form of a lower-case letter `code` with an accent (é as "e", ß as "ss", ð as "d",
// ά as "α", ς as "σ"), or null for a letter without one.
const char* PlainOf(std::uint32_t code) {
    // Latin-1, from à (U+00E0) to ÿ; ÷ (U+00F7) is no letter.
    static constexpr const char* kLatin1[32] = {
        "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
        "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y",
    };
    // ß (U+00DF) lies one below à, where the Latin-1 array begins, so it needs a test of its own.
    // The result is a string and not a character because some letters become two: ß here, æ as
    // "ae", þ as "th".
    if (code == 0xDF) return "ss";
    // The index is the distance from à: é is 0xE9, hence entry 9, "e". ä is 0xE4, entry 4, and
    // gives "a" and not "ae", which is why the table spells "begrabnis" for Begräbnis. The empty
    // entry for ÷ only keeps ø and the letters after it in their places; the test keeps it from
    // being returned, since an empty string would delete the sign from the name. The capitals
    // U+00C0 to U+00DE get no answer in this function, so the caller has to lower-case first.
    if (code >= 0xE0 && code <= 0xFF && code != 0xF7) return kLatin1[code - 0xE0];
    // The index is the distance from U+0100: č is 0x10D, entry 13, "c", and ő is 0x151, entry 81,
    // "o". Capitals have entries here beside the small letters, so a letter of this block folds
    // correctly in either case. An entry added or dropped in the array would shift the plain form
    // of every code after it.
    if (code >= 0x100 && code <= 0x17F) return kExtendedA[code - 0x100];
    // What is left are single letters of other blocks. FoldHeaderName passes on only characters of
    // two bytes, that is codes up to U+07FF, so a case for a higher code would not be reached
    // without a change there.
    switch (code) {
        // Romanian ș and ț are written with a comma below (these codes) or with a cedilla (U+015F
        // and U+0163, in kExtendedA). Both spellings end as "s" and "t", so "Soție" matches
        // "sotie" whichever was typed. The capitals are listed too, so the result does not depend
        // on their having been lower-cased.
        case 0x219:  // ș
        case 0x218:
            return "s";
        case 0x21B:  // ț
        case 0x21A:
            return "t";
        // The Greek vowels lose their accent because headings in capitals are commonly written
        // without it: once lower-cased, "ΓΕΝΝΗΣΗ" and "Γέννηση" both have to come out as
        // "γεννηση", the spelling in the table.
        case 0x3AC:  // ά
            return "α";
        case 0x3AD:
            return "ε";
        case 0x3AE:
            return "η";
        // ί, ϊ and ΐ: the accent, the diaeresis and both together all give the bare iota.
        case 0x3AF:
        case 0x3CA:
        case 0x390:
            return "ι";
        case 0x3CC:
            return "ο";
        // ύ, ϋ and ΰ, in the same way as the iota above.
        case 0x3CD:
        case 0x3CB:
        case 0x3B0:
            return "υ";
        case 0x3CE:
            return "ω";
        // Greek writes sigma as ς at the end of a word and as σ elsewhere, while a capital Σ makes
        // no difference between them. Using σ throughout lets both spellings meet, and it is why
        // the Greek names in the table end in σ, such as "τοποσ". A name entered there with ς
        // would match nothing.
        case 0x3C2:  // ς
            return "σ";
        // Russian text often has е where ё is meant, so the two are made equal. Other Cyrillic
        // letters with marks, such as й and ї, have no case here and keep their form; the table
        // spells them out, as in "род занятий".
        case 0x451:  // ё
            return "е";
    }
    // Null means that the character has no plain form here, not that it is to be dropped. It is
    // the answer for ordinary Greek and Cyrillic letters as well as for signs such as «, and the
    // caller then decides whether the bytes are kept or become a blank.
    return nullptr;
}

// True for a byte that belongs to a word. Bytes from 0x80 up count, so that the letters of other
// scripts, which UTF-8 writes entirely with such bytes, pass whole although they are tested one
// byte at a time. The parameter has to be unsigned: where char is signed, those bytes would be
// negative and fail the test. Capitals are not accepted, as the name has been lower-cased by then.
bool IsWordByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0x80;
}

}  // namespace

// The span refers to the static table itself, so it stays valid for the whole run and the caller
// has nothing to free. The rows are filled in by lambda calls, so the static initialisers of
// another source file should not count on finding them ready.
std::span<const HeaderWords> HeaderWordTable() {
    return kTable;
}

// Works in two passes: the first writes each character to `plain` as plain letters, as a blank or
// unchanged, and the second squeezes the blanks. "Father's ID" becomes "father s id" and "M/F"
// becomes "m f", both of which the table holds. An empty name, or one of punctuation alone such as
// "---", comes out empty. The table and the lists in NamesOtherDatum are stored in this form, so a
// change to the folding can leave entries there that no header reaches any more.
std::string FoldHeaderName(std::string_view name) {
    // This has to come first. IsWordByte accepts only small ASCII letters, so a capital still in
    // the name would turn into a blank and "Sex" would end as "ex"; and PlainOf has no entries for
    // the accented capitals of Latin-1.
    std::string lower = FoldCase(name);
    std::string plain;
    // The loop has no step of its own: each branch moves `i` on by the bytes it has used up, two
    // for a letter with a plain form or a Latin-1 sign, three for a typographic mark, one for
    // anything else. A new branch has to do the same, or the loop would not end.
    for (std::size_t i = 0; i < lower.size();) {
        auto lead = static_cast<unsigned char>(lower[i]);
        // The lead bytes C2 to DF begin the two-byte characters of UTF-8, U+0080 to U+07FF, and
        // the codes that PlainOf knows all lie in that range. The second condition holds back a
        // lead byte that is the last byte of the name, with nothing after it to decode; such a
        // byte reaches the end of the loop and is copied as it is.
        if (lead >= 0xC2 && lead <= 0xDF && i + 1 < lower.size()) {
            // The lead byte holds the upper five bits of the code and the next byte the lower six.
            // For é, the bytes C3 A9: 0xC3 & 0x1F is 3, shifted left by six it is 0xC0, and 0xA9 &
            // 0x3F is 0x29, together 0xE9. The second byte is not checked for being a continuation
            // byte, so the name is expected to be UTF-8.
            std::uint32_t code = (static_cast<std::uint32_t>(lead & 0x1F) << 6) |
                                 (static_cast<unsigned char>(lower[i + 1]) & 0x3F);
            // Without a plain form the character is not finished with: it goes on to the tests
            // below, where a Latin-1 sign becomes a blank while a Cyrillic or Greek letter keeps
            // its bytes.
            if (const char* letter = PlainOf(code)) {
                // May add more than one byte: "ss" for ß, or the two bytes of a Greek letter. This
                // is why the result is built in a second string and `lower` is not changed in
                // place.
                plain += letter;
                i += 2;
                continue;
            }
        }
        unsigned char c = static_cast<unsigned char>(lower[i]);
        // Typographic marks of more than one byte (U+2000 to U+206F: dashes, quotes, bullets)
        // and the no-break space are separators, as ASCII punctuation is.
        if (c == 0xE2 && i + 1 < lower.size() && static_cast<unsigned char>(lower[i + 1]) == 0x80) {
            // An en dash is E2 80 93, so "Birth – date" gets a blank for it and ends as "birth
            // date". Other characters that begin with E2 do not come here: № is E2 84 96 and keeps
            // its bytes, which the name "№" in the table needs.
            plain += ' ';
            // The third byte is skipped without being looked at. If the name breaks off after the
            // second, `i` ends up one beyond the length, which is harmless only because the loop
            // condition is "less than" and not "unequal".
            i += 3;
            continue;
        }
        // So are the signs of Latin-1 (U+0080 to U+00BF: the no-break space, °, º, «, »).
        if (c == 0xC2 && i + 1 < lower.size()) {
            // With ° as a blank "N°" ends as "n", and with º as a blank "2º apellido" ends as "2
            // apellido"; the table holds both names in that form.
            plain += ' ';
            i += 2;
            continue;
        }
        // What is left is ASCII or one byte of a longer character. ASCII punctuation, control
        // characters and blanks all become a blank; the bytes of a longer character follow one
        // another in separate rounds and each is kept, so the character arrives complete.
        plain += IsWordByte(c) ? lower[i] : ' ';
        ++i;
    }
    // Blanks come from several branches above and can stand side by side: "Surname, Given Names"
    // has one for the comma and one of its own. They are therefore reduced in a pass over the
    // finished text and not while it is being built.
    std::string folded;
    for (char c : plain) {
        // An empty `folded` means the blank would lead the name; a blank at its end means this one
        // would be the second in a row. Either is dropped, so at most one blank is left at the end
        // for the loop below to remove.
        if (c == ' ' && (folded.empty() || folded.back() == ' ')) continue;
        folded += c;
    }
    while (!folded.empty() && folded.back() == ' ') folded.pop_back();
    // The result has no blank at either end and exactly one between two words. SingularOf and
    // NamesOtherDatum rely on that when they take the name apart at its blanks.
    return folded;
}

namespace {

// A folded header name with the plural 's' of each of its words left out ("marriage dates",
// "fechas de matrimonio"): the table holds most names in the singular. Words of three letters
// or fewer and those ending in "ss" keep theirs.
std::string SingularOf(const std::string& folded) {
    // The rule is mechanical and its result need not be a word: "census" becomes "censu". For that
    // reason the callers try the name as it was written too, and do not use this form alone. Only
    // an 's' at the end is dropped, so "cities" gives "citie" and not "city"; a plural of that
    // kind has to be listed by itself to be understood.
    std::string out;
    std::size_t start = 0;
    // The condition includes the size so that an empty name gets one round with an empty word and
    // comes out empty. After the last word `start` is one past the size, which ends the loop: for
    // "birth", of five letters, `end` is 5 and `start` becomes 6.
    while (start <= folded.size()) {
        std::size_t end = folded.find(' ', start);
        // The last word has no blank after it and runs to the end of the name.
        if (end == std::string::npos) end = folded.size();
        // A view into `folded`, so dropping the plural 's' only shortens the view and leaves the
        // caller's string alone.
        std::string_view word(folded.data() + start, end - start);
        // "dates" becomes "date", while "ids" is too short and "address" ends in "ss". The length
        // has to be tested first: it guarantees that the last letter and the one before it exist,
        // also when the word is empty. The length counts bytes, so a Cyrillic word passes it with
        // two letters, but a byte of such a letter is never equal to 's' and the word stays whole.
        if (word.size() > 3 && word.back() == 's' && word[word.size() - 2] != 's')
            word.remove_suffix(1);
        // The first word gets no blank before it, the later ones do, which restores the form
        // FoldHeaderName gives. In "marriage dates" the second word starts at 9, so " date" is
        // added to "marriage".
        out.append(out.empty() && start == 0 ? "" : " ").append(word);
        // Steps over the one blank that ended the word.
        start = end + 1;
    }
    return out;
}

// The rows of the table that hold the folded name `folded`, or else its singular form.
template <typename Visit>
void RowsOfFolded(const std::string& folded, Visit visit) {
    // A column without a header name matches nothing, and neither does one whose name was only
    // punctuation. `visit` is not called then, so the callers keep the null or the empty list they
    // began with.
    if (folded.empty()) return;
    // The name as written is tried first, so that a plural with an entry of its own, such as
    // "names", is decided by that entry. When no word loses an 's' the two forms are equal, and
    // the second round repeats a search that has already found nothing.
    for (const std::string& form : {folded, SingularOf(folded)}) {
        // Kept for each form separately: it tells after the scan whether this form was in the
        // table at all.
        bool found = false;
        // The scan goes through the table from the top for either form, so the rows are visited in
        // table order. That order is what makes "the first row" of RowOfHeader well defined.
        for (const HeaderWords& row : kTable) {
            for (const char* word : row.Names) {
                // The whole name has to be equal, not just its beginning: "birth place" does not
                // match the entry "birth" and finds its own row further down. Longer names
                // therefore need no place ahead of shorter ones in the table.
                if (form == word) {
                    found = true;
                    // The visitor says whether to go on: true asks for further rows, false ends
                    // the whole search, the singular form included.
                    if (!visit(row)) return;
                }
            }
        }
        // The singular form counts only when the name itself is nowhere in the table. "Marriage
        // dates" is not listed, so its second round finds "marriage date". "Notes" is listed and
        // the search stops there; going on to "note" would visit an English row again and give
        // LanguagesOfHeader the same language twice.
        if (found) return;
    }
}

// The first row of the table that holds the header name `name`, null for none.
const HeaderWords* RowOfHeader(std::string_view name) {
    // Stays null when the search visits no row, which is how the callers recognise an unknown
    // name.
    const HeaderWords* first = nullptr;
    RowsOfFolded(FoldHeaderName(name), [&](const HeaderWords& row) {
        // The address can be kept after the search because `row` refers to an element of the
        // static table and not to a copy.
        first = &row;
        // Ends the search at the first match. If this were true, `first` would end up at the last
        // matching row and the earlier rows would lose their precedence.
        return false;
    });
    return first;
}

}  // namespace

// Takes the name as it stands in the file, since the folding is done on the way: "Date of Birth"
// is looked up as "date of birth" and gives BIRTH_DATE, and "Birth Dates" gets there through its
// singular form.
ColumnRole RoleOfHeader(std::string_view name) {
    const HeaderWords* row = RowOfHeader(name);
    // NONE stands for an empty name as well as for one the table does not hold. It does not say
    // that the column is useless: NamesOtherDatum can tell whether the name is known to mean
    // something that has no role.
    return row == nullptr ? ColumnRole::NONE : row->Role;
}

// The languages that use the name, in table order, empty when it is unknown. "Ime" gives
// "Slovenian" and "Croatian/Serbian", while "Priimek" gives only "Slovenian", so a single header
// may leave the language open where several together narrow it down.
std::vector<std::string> LanguagesOfHeader(std::string_view name) {
    std::vector<std::string> languages;
    RowsOfFolded(FoldHeaderName(name), [&](const HeaderWords& row) {
        // The text of the row is passed on as it is: "Swedish/Norwegian/Danish" is one entry and
        // is not split. An entry is added for each match, with no check for a language that is
        // already in the list.
        languages.emplace_back(row.Language);
        // Goes on to the remaining rows, unlike RowOfHeader, because the same name may stand under
        // further languages.
        return true;
    });
    return languages;
}

// "Surname, Given Names" folds to "surname given names" and gives "SURNAME-FIRST"; "Vorname
// Nachname" gives "GIVEN-FIRST". The text belongs to the table, so it stays valid and must not be
// freed.
const char* WholeNameOrderOfHeader(std::string_view name) {
    const HeaderWords* row = RowOfHeader(name);
    // Null has to be expected by the caller, as it is the answer for a name the table does not
    // hold. A name that is held, such as "surname", whose row states no order, gives whatever the
    // field has by default.
    return row == nullptr ? nullptr : row->Order;
}

// True for a header that is understood but belongs to no role, so that its column need not be
// taken for something else. Three tests follow one another: the whole name in a list, the first
// word as a word for age, and the first word as an event without a role. The lists are matched
// against folded names, so new entries have to be written in lower case without accents, as
// "geandert" is for geändert.
bool NamesOtherDatum(std::string_view name) {
    // As FoldHeaderName leaves them; a name here stands in no role of the table.
    static constexpr const char* kOther[] = {
        "confirmed",
        "confirmation",
        "census",
        "residence",
        "emigrated",
        "emigration",
        "immigrated",
        "immigration",
        "changed",
        "record changed",
        "last changed",
        "modified",
        "last modified",
        "updated",
        "created",
        "date changed",
        "age",
        "graduation",
        "military",
        "source",
        "sources",
        "citation",
        "url",
        "email",
        "e mail",
        "phone",
        "address",
        "konfirmation",
        "konfirmiert",
        "firmung",
        "auswanderung",
        "ausgewandert",
        "quelle",
        "quellen",
        "alter",
        "geandert",
        "wohnort",
        "adresse",
        "modifie",
        "confirmacion",
        "fuente",
        "fuentes",
        "edad",
        "konfirmerad",
        "konfirmert",
        "kalla",
        "kilde",
        "alder",
        "utflyttad",
        "bron",
        "leeftijd",
        "fonte",
        "idade",
        "eta",
        // A person's children: the links go through the children's father and mother columns.
        "children",
        "child",
        "kinder",
        "enfants",
        "hijos",
        "figli",
        "kinderen",
        "filhos",
        "dzieci",
        "дети",
        "lapset",
        "barn",
    };
    // An age, at whatever event ("age at death", "alter beim tod", "edad al morir"): a number
    // that is no one's reference number.
    static constexpr const char* kAge[] = {"age",   "aged", "alter", "edad", "alder",  "leeftijd",
                                           "idade", "eta",  "wiek",  "ika",  "возраст"};
    // The date or place of an event no role holds, or of a datum that is no event of its own
    // ("Residence date", "Emigration place", "Occupation date", "Religion place"): never a
    // birth or a death told from the values.
    static constexpr const char* kEventOfNoRole[] = {
        "residence",      "emigration",     "immigration", "census",    "military",
        "graduation",     "confirmation",   "occupation",  "religion",  "education",
        "naturalization", "naturalisation", "probate",     "will",      "retirement",
        "engagement",     "arrival",        "departure",   "wohnort",   "auswanderung",
        "einwanderung",   "konfirmation",   "firmung",     "beruf",     "emigracion",
        "emigrazione",    "emigratie",      "utvandring",  "emigracao", "wyjazd",
        "emigracja",
    };
    // Has to be a named variable that lives to the end of the function, because `first` below is a
    // view into it.
    std::string folded = FoldHeaderName(name);
    const std::string singular = SingularOf(folded);
    for (const char* word : kOther) {
        // Both forms are needed. "Citations" is found only as "citation", while "census" is found
        // only as written, because its singular form is "censu". The match is on the whole name,
        // so "source" does not cover "source text".
        if (folded == word || singular == word) return true;
    }
    // Without a blank this is npos. The next line can use it all the same, since substr then takes
    // the whole name, and the test of the events further down uses it to tell one word from
    // several.
    const std::size_t blank = folded.find(' ');
    // Taken from the name as written and not from its singular form, so the first word has to
    // appear in the lists below exactly as it is; that is why "aged" is listed beside "age".
    const std::string_view first = std::string_view(folded).substr(0, blank);
    // One word decides here, whatever follows it: "Age at death" has "age" as its first word and
    // is recognised although it also speaks of a death. The table is not asked before this test,
    // so a name added there that begins with one of these words would have a role and still be
    // reported here as another datum.
    for (const char* word : kAge) {
        if (first == word) return true;
    }
    // Only names of several words that the table does not hold come this far. "Occupation" by
    // itself has no blank and keeps its role; "Occupation date" has its blank at 10 and no entry
    // in the table, so its first word is looked up and the name is reported. Asking RoleOfHeader
    // lets the table win should a name beginning with such a word be added to it. It is given the
    // original name, as it does its own folding.
    if (blank != std::string::npos && RoleOfHeader(name) == ColumnRole::NONE) {
        for (const char* word : kEventOfNoRole) {
            // What follows the event does not matter: "Confirmation place" and "Military unit" are
            // both accepted by their first word.
            if (first == word) return true;
        }
    }
    // False covers two cases that the caller has to tell apart with RoleOfHeader: a name that has
    // a role, such as "Birth date", and one that nothing here knows. An empty name also ends here,
    // since no entry in the lists is empty.
    return false;
}

// The GEDCOM tag of the event that a column describes. The date and the place of an event give the
// same tag, which is what lets two columns be recognised as parts of one event. The tags are
// string literals and need no freeing.
const char* EventTagOf(ColumnRole role) {
    switch (role) {
        case ColumnRole::BIRTH_DATE:
        case ColumnRole::BIRTH_PLACE:
            return "BIRT";
        case ColumnRole::BAPTISM_DATE:
        case ColumnRole::BAPTISM_PLACE:
            return "BAPM";
        // GEDCOM has separate tags for a baptism and a christening, so the two are kept apart. In
        // the table only English names lead to the christening roles; words such as "taufe" and
        // "doop" stand under baptism and so give "BAPM".
        case ColumnRole::CHRISTENING_DATE:
        case ColumnRole::CHRISTENING_PLACE:
            return "CHR";
        case ColumnRole::DEATH_DATE:
        case ColumnRole::DEATH_PLACE:
            return "DEAT";
        case ColumnRole::BURIAL_DATE:
        case ColumnRole::BURIAL_PLACE:
            return "BURI";
        // Marriage and divorce are events of a family in GEDCOM, not of one person. IsFamilyRole
        // is true for these four roles, and an event added here that concerns a couple has to be
        // added there too.
        case ColumnRole::MARRIAGE_DATE:
        case ColumnRole::MARRIAGE_PLACE:
            return "MARR";
        case ColumnRole::DIVORCE_DATE:
        case ColumnRole::DIVORCE_PLACE:
            return "DIV";
        // Null for a role that is no event, which includes PLACE, as it does not say what happened
        // there. The caller has to test for it before using the result as text. Because of this
        // default a new event role would get null without a warning from the compiler, so it has
        // to be entered by hand.
        default:
            return nullptr;
    }
}

// Picks the date half of the pairs in EventTagOf: DEATH_DATE is true, DEATH_PLACE is false. Each
// role accepted here has a tag there, so after a true result EventTagOf does not return null; a
// date role added to one of the two functions has to be added to the other to keep this so.
bool IsEventDate(ColumnRole role) {
    switch (role) {
        case ColumnRole::BIRTH_DATE:
        case ColumnRole::BAPTISM_DATE:
        case ColumnRole::CHRISTENING_DATE:
        case ColumnRole::DEATH_DATE:
        case ColumnRole::BURIAL_DATE:
        case ColumnRole::MARRIAGE_DATE:
        case ColumnRole::DIVORCE_DATE:
            return true;
        // Places, names, references and NONE all end here, and so does a date role that was added
        // to the enum but not to the list above.
        default:
            return false;
    }
}

// True for what belongs to a couple: the spouse and the date and place of a marriage or a divorce.
// FATHER and MOTHER are not among them, although they link people too. SPOUSE is the one role here
// that has no event tag, so a true result does not mean that EventTagOf gives one.
bool IsFamilyRole(ColumnRole role) {
    return role == ColumnRole::SPOUSE || role == ColumnRole::MARRIAGE_DATE ||
           role == ColumnRole::MARRIAGE_PLACE || role == ColumnRole::DIVORCE_DATE ||
           role == ColumnRole::DIVORCE_PLACE;
}

// The readable English name of a role. The names are found by the numeric value of the role, so
// they have to stand in the order of the enum: "no role" belongs to the value 0, "birth date" to
// 12, and the surname particle and second surname to 28 and 29, at the end and not beside the
// other names. A role inserted in the middle of the enum needs its text at the same place here, or
// every later role would be shown under the name of its neighbour.
const char* RoleName(ColumnRole role) {
    static constexpr std::array<const char*, 30> kNames = {
        "no role",          "reference number",  "surname",      "given name",
        "middle name",      "full name",         "sex",          "father",
        "mother",           "occupation",        "note",         "religion",
        "birth date",       "birth place",       "baptism date", "baptism place",
        "christening date", "christening place", "death date",   "death place",
        "burial date",      "burial place",      "place",        "spouse",
        "marriage date",    "marriage place",    "divorce date", "divorce place",
        "surname particle", "second surname",
    };
    // The index is not checked, so the role has to be one of the 30 values named above. When a
    // role is added the array size has to grow with the list: with the size raised but a text left
    // out, the last entry would be a null pointer, and too many texts for the size would not
    // compile.
    return kNames[static_cast<std::size_t>(role)];
}
