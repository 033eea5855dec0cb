#include "input/sex_codes.h"

#include <algorithm>

namespace {

// The sets whose letters other languages read otherwise; a letter no set here holds is read
// as the conversion reads it (m, f, u, then GuessSex in the descriptor maker). The first set
// that holds a column's letters is the one taken where nothing tells which.
const std::vector<SexCodeSet>& Sets() {
    static const std::vector<SexCodeSet> kSets = {
        {"Dutch", {"Dutch", "Afrikaans"}, {{"m", 'M'}, {"v", 'F'}}},  // man, vrouw
        // varón or hombre (homem), mujer (mulher)
        {"Spanish or Portuguese", {"Spanish", "Portuguese"}, {{"v", 'M'}, {"h", 'M'}, {"m", 'F'}}},
        {"Hungarian", {"Hungarian"}, {{"f", 'M'}, {"n", 'F'}}, true},  // férfi, nő
    };
    return kSets;
}

bool OfLanguages(const SexCodeSet& set, const std::vector<std::string>& languages) {
    return std::any_of(languages.begin(), languages.end(), [&](const std::string& language) {
        return std::find(set.Languages.begin(), set.Languages.end(), language) !=
               set.Languages.end();
    });
}

bool Reads(const SexCodeSet& set, const std::set<std::string>& letters,
           const std::vector<std::string>& languages, const std::map<std::string, char>& told) {
    if (set.NeedsHeader && !OfLanguages(set, languages)) return false;
    std::set<char> sexes;
    for (const std::string& letter : letters) {
        auto code = set.Codes.find(letter);
        if (code == set.Codes.end()) return false;
        auto known = told.find(letter);
        if (known != told.end() && known->second != code->second) return false;
        sexes.insert(code->second);
    }
    return sexes.size() >= 2;
}

bool Agree(const SexCodeSet& a, const SexCodeSet& b, const std::set<std::string>& letters) {
    return std::all_of(letters.begin(), letters.end(), [&](const std::string& letter) {
        return a.Codes.at(letter) == b.Codes.at(letter);
    });
}

}  // namespace

SexCodeReading ReadSexCodes(const std::set<std::string>& letters,
                            const std::vector<std::string>& languages,
                            const std::map<std::string, char>& told) {
    std::vector<const SexCodeSet*> sets;
    for (const SexCodeSet& set : Sets())
        if (Reads(set, letters, languages, told)) sets.push_back(&set);
    if (sets.empty()) return {};
    auto disagreeing = [&]() -> const SexCodeSet* {
        for (const SexCodeSet* set : sets)
            if (!Agree(*sets[0], *set, letters)) return set;
        return nullptr;
    };
    if (disagreeing() != nullptr) {
        std::vector<const SexCodeSet*> ofHeader;
        for (const SexCodeSet* set : sets)
            if (OfLanguages(*set, languages)) ofHeader.push_back(set);
        if (!ofHeader.empty()) sets = ofHeader;
    }
    SexCodeReading reading;
    reading.Set = sets[0];
    reading.Other = disagreeing();
    reading.ByHeader = OfLanguages(*sets[0], languages);
    return reading;
}
