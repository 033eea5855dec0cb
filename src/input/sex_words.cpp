// The built-in table of sex words: whole words, in lower case, that say one sex in a common
// language. A word that means more than one thing in the languages here is left out; many
// begin with a letter that the first-character rule would read wrongly (mujer, mulher).
#include <string_view>

#include "input/sex_text.h"

namespace {

struct SexWord {
    std::string_view Word;
    char Sex;
};

constexpr SexWord kSexWords[] = {
    // English
    {"male", 'M'},
    {"man", 'M'},
    {"boy", 'M'},
    {"son", 'M'},
    {"female", 'F'},
    {"woman", 'F'},
    {"girl", 'F'},
    {"daughter", 'F'},
    {"unknown", 'U'},
    // German
    {"männlich", 'M'},
    {"mann", 'M'},
    {"junge", 'M'},
    {"sohn", 'M'},
    {"weiblich", 'F'},
    {"frau", 'F'},
    {"mädchen", 'F'},
    {"tochter", 'F'},
    {"unbekannt", 'U'},
    // French
    {"homme", 'M'},
    {"masculin", 'M'},
    {"garçon", 'M'},
    {"fils", 'M'},
    {"femme", 'F'},
    {"féminin", 'F'},
    {"fille", 'F'},
    {"inconnu", 'U'},
    // Spanish, Portuguese
    {"hombre", 'M'},
    {"masculino", 'M'},
    {"varón", 'M'},
    {"hijo", 'M'},
    {"homem", 'M'},
    {"mujer", 'F'},
    {"femenino", 'F'},
    {"hija", 'F'},
    {"mulher", 'F'},
    {"feminino", 'F'},
    {"desconocido", 'U'},
    {"desconhecido", 'U'},
    // Italian
    {"maschio", 'M'},
    {"maschile", 'M'},
    {"uomo", 'M'},
    {"femmina", 'F'},
    {"femminile", 'F'},
    {"donna", 'F'},
    {"sconosciuto", 'U'},
    // Dutch
    {"mannelijk", 'M'},
    {"jongen", 'M'},
    {"zoon", 'M'},
    {"vrouw", 'F'},
    {"vrouwelijk", 'F'},
    {"meisje", 'F'},
    {"dochter", 'F'},
    {"onbekend", 'U'},
    // Swedish, Norwegian, Danish
    {"manlig", 'M'},
    {"pojke", 'M'},
    {"mand", 'M'},
    {"gutt", 'M'},
    {"dreng", 'M'},
    {"kvinna", 'F'},
    {"kvinnlig", 'F'},
    {"flicka", 'F'},
    {"dotter", 'F'},
    {"kvinne", 'F'},
    {"kvinde", 'F'},
    {"jente", 'F'},
    {"pige", 'F'},
    {"datter", 'F'},
    {"okänd", 'U'},
    {"ukjent", 'U'},
    {"ukendt", 'U'},
    // Finnish
    {"mies", 'M'},
    {"poika", 'M'},
    {"nainen", 'F'},
    {"tyttö", 'F'},
    // Polish, Czech
    {"mężczyzna", 'M'},
    {"męski", 'M'},
    {"kobieta", 'F'},
    {"żeński", 'F'},
    {"muž", 'M'},
    {"mužský", 'M'},
    {"žena", 'F'},
    {"ženský", 'F'},
    {"dcera", 'F'},
    // Hungarian
    {"férfi", 'M'},
    {"nő", 'F'},
    {"fiú", 'M'},
    {"lány", 'F'},
    // Slovak, Slovenian, Croatian, Serbian
    {"mužské", 'M'},
    {"ženské", 'F'},
    {"chlapec", 'M'},
    {"dievča", 'F'},
    {"moški", 'M'},
    {"ženska", 'F'},
    {"muško", 'M'},
    {"muški", 'M'},
    {"žensko", 'F'},
    {"ženski", 'F'},
    // Estonian
    {"mees", 'M'},
    {"naine", 'F'},
    {"poeg", 'M'},
    {"tütar", 'F'},
    // Romanian
    {"bărbat", 'M'},
    {"femeie", 'F'},
    {"fiu", 'M'},
    {"fiică", 'F'},
    // Turkish
    {"erkek", 'M'},
    {"kadın", 'F'},
    {"kız", 'F'},
    {"oğul", 'M'},
    // Lithuanian, Latvian
    {"vyras", 'M'},
    {"vyriška", 'M'},
    {"moteris", 'F'},
    {"moteriška", 'F'},
    {"vīrietis", 'M'},
    {"sieviete", 'F'},
    {"dēls", 'M'},
    {"meita", 'F'},
    // Icelandic
    {"karl", 'M'},
    {"karlkyns", 'M'},
    {"kona", 'F'},
    {"kvenkyns", 'F'},
    // Catalan
    {"home", 'M'},
    {"masculí", 'M'},
    {"dona", 'F'},
    {"femení", 'F'},
    // Afrikaans
    {"manlik", 'M'},
    {"seun", 'M'},
    {"vroulik", 'F'},
    {"vrou", 'F'},
    {"dogter", 'F'},
    // Russian, Ukrainian
    {"мужской", 'M'},
    {"мужчина", 'M'},
    {"м", 'M'},
    {"сын", 'M'},
    {"чоловік", 'M'},
    {"женский", 'F'},
    {"женщина", 'F'},
    {"ж", 'F'},
    {"дочь", 'F'},
    {"жінка", 'F'},
    {"чоловіча", 'M'},
    {"жіноча", 'F'},
    // Greek
    {"άρρεν", 'M'},
    {"άνδρας", 'M'},
    {"αρσενικό", 'M'},
    {"θήλυ", 'F'},
    {"γυναίκα", 'F'},
    {"θηλυκό", 'F'},
};

}  // namespace

char SexOfWord(std::string_view folded) {
    for (const SexWord& word : kSexWords) {
        if (word.Word == folded) return word.Sex;
    }
    return 0;
}
