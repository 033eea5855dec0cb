// One-letter sex codes whose letters say another sex in another language: V is vrouw (female)
// in Dutch but varón (male) in Spanish, M is man in Dutch but mujer in Spanish, F is férfi
// (male) in Hungarian. The codes of a column are read in one language, told by its header.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

struct SexCodeSet {
    const char* Name;                    // for the messages: "Spanish or Portuguese"
    std::vector<std::string> Languages;  // the header table's languages (HeaderWords::Language)
    std::map<std::string, char> Codes;   // each letter, folded (FoldCase), and its sex
    // Read so only under a header of its languages: a letter of it says the other sex in
    // most languages (F is female).
    bool NeedsHeader = false;
};

struct SexCodeReading {
    const SexCodeSet* Set = nullptr;    // null where no set reads the letters
    const SexCodeSet* Other = nullptr;  // a set that reads them otherwise, where nothing chose
    bool ByHeader = false;              // Set is of a language of the column's header
};

// How the letters of a sex column are read: `letters` are its codes of one letter (folded),
// without those of an unknown sex; `languages` the languages of its header (LanguagesOfHeader);
// `told` the sex that other evidence (the parents' columns) gives some texts. A set reads the
// letters when it holds them all and they say both sexes in it; a set that reads a told letter
// otherwise is passed over, and so is one that needs a header of its languages without it; where
// the sets left disagree, those of the header's languages go first, and the first in the table
// stands where that leaves them disagreeing (Other is then set).
SexCodeReading ReadSexCodes(const std::set<std::string>& letters,
                            const std::vector<std::string>& languages,
                            const std::map<std::string, char>& told);
