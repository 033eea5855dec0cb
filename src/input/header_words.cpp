#include "input/header_words.h"

#include <array>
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
    {ColumnRole::MIDDLE, "Dutch", NAMES("tweede voornaam", "tussenvoegsel")},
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
    {ColumnRole::FULL_NAME, "Polish", NAMES("imie i nazwisko")},
    {ColumnRole::FULL_NAME, "Russian", NAMES("фио", "полное имя")},

    {ColumnRole::SEX, "English", NAMES("sex", "gender", "m f")},
    {ColumnRole::SEX, "German", NAMES("geschlecht", "geschl")},
    {ColumnRole::SEX, "French", NAMES("sexe", "genre")},
    {ColumnRole::SEX, "Spanish", NAMES("sexo", "genero")},
    {ColumnRole::SEX, "Italian", NAMES("sesso", "genere")},
    {ColumnRole::SEX, "Dutch", NAMES("geslacht")},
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
     NAMES("marriage", "married", "marriage date", "date of marriage", "wedding")},
    {ColumnRole::MARRIAGE_DATE, "German",
     NAMES("heirat", "hochzeit", "heiratsdatum", "verheiratet", "trauung")},
    {ColumnRole::MARRIAGE_DATE, "French", NAMES("mariage", "date de mariage", "marie")},
    {ColumnRole::MARRIAGE_DATE, "Spanish", NAMES("matrimonio", "boda", "fecha de matrimonio")},
    {ColumnRole::MARRIAGE_DATE, "Italian", NAMES("data di matrimonio", "nozze")},
    {ColumnRole::MARRIAGE_DATE, "Dutch", NAMES("huwelijk", "trouwdatum", "getrouwd")},
    {ColumnRole::MARRIAGE_DATE, "Portuguese", NAMES("casamento", "data de casamento")},
    {ColumnRole::MARRIAGE_DATE, "Swedish/Norwegian/Danish",
     NAMES("vigsel", "gift", "bryllup", "vielse")},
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
};

#undef NAMES

// Latin letters with accents, as FoldCase leaves them (lower case for Latin-1, either case
// beyond), and what they fold to.
struct Unaccented {
    const char* Letter;
    const char* Plain;
};
constexpr Unaccented kUnaccented[] = {
    {"à", "a"}, {"á", "a"},  {"â", "a"}, {"ã", "a"}, {"ä", "a"},  {"å", "a"},  {"æ", "ae"},
    {"ç", "c"}, {"è", "e"},  {"é", "e"}, {"ê", "e"}, {"ë", "e"},  {"ì", "i"},  {"í", "i"},
    {"î", "i"}, {"ï", "i"},  {"ñ", "n"}, {"ò", "o"}, {"ó", "o"},  {"ô", "o"},  {"õ", "o"},
    {"ö", "o"}, {"ø", "o"},  {"ù", "u"}, {"ú", "u"}, {"û", "u"},  {"ü", "u"},  {"ý", "y"},
    {"ÿ", "y"}, {"ß", "ss"}, {"ą", "a"}, {"Ą", "a"}, {"ć", "c"},  {"Ć", "c"},  {"ę", "e"},
    {"Ę", "e"}, {"ł", "l"},  {"Ł", "l"}, {"ń", "n"}, {"Ń", "n"},  {"ś", "s"},  {"Ś", "s"},
    {"ź", "z"}, {"Ź", "z"},  {"ż", "z"}, {"Ż", "z"}, {"œ", "oe"}, {"Œ", "oe"}, {"ё", "е"},
};

bool IsWordByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0x80;
}

}  // namespace

std::span<const HeaderWords> HeaderWordTable() {
    return kTable;
}

std::string FoldHeaderName(std::string_view name) {
    std::string lower = FoldCase(name);
    std::string plain;
    for (std::size_t i = 0; i < lower.size();) {
        bool replaced = false;
        if (static_cast<unsigned char>(lower[i]) >= 0x80) {
            for (const Unaccented& u : kUnaccented) {
                std::size_t n = std::strlen(u.Letter);
                if (lower.compare(i, n, u.Letter) == 0) {
                    plain += u.Plain;
                    i += n;
                    replaced = true;
                    break;
                }
            }
        }
        if (replaced) continue;
        unsigned char c = static_cast<unsigned char>(lower[i]);
        // Typographic marks of more than one byte (U+2000 to U+206F: dashes, quotes, bullets)
        // and the no-break space are separators, as ASCII punctuation is.
        if (c == 0xE2 && i + 1 < lower.size() && static_cast<unsigned char>(lower[i + 1]) == 0x80) {
            plain += ' ';
            i += 3;
            continue;
        }
        // So are the signs of Latin-1 (U+0080 to U+00BF: the no-break space, °, º, «, »).
        if (c == 0xC2 && i + 1 < lower.size()) {
            plain += ' ';
            i += 2;
            continue;
        }
        plain += IsWordByte(c) ? lower[i] : ' ';
        ++i;
    }
    std::string folded;
    for (char c : plain) {
        if (c == ' ' && (folded.empty() || folded.back() == ' ')) continue;
        folded += c;
    }
    while (!folded.empty() && folded.back() == ' ') folded.pop_back();
    return folded;
}

ColumnRole RoleOfHeader(std::string_view name) {
    std::string folded = FoldHeaderName(name);
    if (folded.empty()) return ColumnRole::NONE;
    for (const HeaderWords& row : kTable) {
        for (const char* word : row.Names) {
            if (folded == word) return row.Role;
        }
    }
    return ColumnRole::NONE;
}

const char* EventTagOf(ColumnRole role) {
    switch (role) {
        case ColumnRole::BIRTH_DATE:
        case ColumnRole::BIRTH_PLACE:
            return "BIRT";
        case ColumnRole::BAPTISM_DATE:
        case ColumnRole::BAPTISM_PLACE:
            return "BAPM";
        case ColumnRole::CHRISTENING_DATE:
        case ColumnRole::CHRISTENING_PLACE:
            return "CHR";
        case ColumnRole::DEATH_DATE:
        case ColumnRole::DEATH_PLACE:
            return "DEAT";
        case ColumnRole::BURIAL_DATE:
        case ColumnRole::BURIAL_PLACE:
            return "BURI";
        case ColumnRole::MARRIAGE_DATE:
        case ColumnRole::MARRIAGE_PLACE:
            return "MARR";
        case ColumnRole::DIVORCE_DATE:
        case ColumnRole::DIVORCE_PLACE:
            return "DIV";
        default:
            return nullptr;
    }
}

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
        default:
            return false;
    }
}

bool IsFamilyRole(ColumnRole role) {
    return role == ColumnRole::SPOUSE || role == ColumnRole::MARRIAGE_DATE ||
           role == ColumnRole::MARRIAGE_PLACE || role == ColumnRole::DIVORCE_DATE ||
           role == ColumnRole::DIVORCE_PLACE;
}

const char* RoleName(ColumnRole role) {
    static constexpr std::array<const char*, 28> kNames = {
        "no role",          "reference number",  "surname",      "given name",
        "middle name",      "full name",         "sex",          "father",
        "mother",           "occupation",        "note",         "religion",
        "birth date",       "birth place",       "baptism date", "baptism place",
        "christening date", "christening place", "death date",   "death place",
        "burial date",      "burial place",      "place",        "spouse",
        "marriage date",    "marriage place",    "divorce date", "divorce place",
    };
    return kNames[static_cast<std::size_t>(role)];
}
