// The couples of the family linkage: the family of a mother and a father, found through the
// father.
#include "gedcom/linkage.h"

namespace {

std::uint64_t CoupleKey(int mother, int father) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(mother)) << 32) |
           static_cast<std::uint32_t>(father);
}

}  // namespace

// A couple's family is found through the father: most men are the father of one couple, kept
// beside them, and only the later marriages go into the couple map (a hash, and so a cache
// miss for each new couple at a million people).
int FamilyLinkage::FindCouple(int Mother, int Father, int fatherPid) const {
    int first = G.People[static_cast<std::size_t>(fatherPid)].Couple;
    // A man who is no couple's father yet is in the couple map neither.
    if (first < 0) return -1;
    if (G.FamilyList[static_cast<std::size_t>(first)].getMother() == Mother) return first;
    return CoupleIndex.Find(CoupleKey(Mother, Father));
}

void FamilyLinkage::AddCouple(int Mother, int Father, int fatherPid, int family) {
    int& first = G.People[static_cast<std::size_t>(fatherPid)].Couple;
    if (first < 0) {
        first = family;
    } else {
        CoupleIndex.Insert(CoupleKey(Mother, Father), family);
    }
}

int FamilyLinkage::FamilyOfCouple(int Mother, int Father, int motherPid, int fatherPid) {
    if (fatherPid < 0) fatherPid = PersonFor(Father);
    int family = FindCouple(Mother, Father, fatherPid);
    if (family >= 0) return family;
    return NewCouple(Mother, Father, motherPid < 0 ? PersonFor(Mother) : motherPid, fatherPid);
}

int FamilyLinkage::NewCouple(int Mother, int Father, int motherPid, int fatherPid) {
    // The first family, in list order, that waits for exactly this missing parent and has no
    // child yet: one with children whose lines named one parent only would give them a parent
    // their lines do not name.
    int byFather = FirstChildless(G.People[static_cast<std::size_t>(fatherPid)].NoMotherHead);
    int byMother = FirstChildless(G.People[static_cast<std::size_t>(motherPid)].NoFatherHead);
    int pick = byFather >= 0 && (byMother < 0 || byFather < byMother) ? byFather : byMother;
    if (pick < 0) return NewFamily(Mother, Father, motherPid, fatherPid);
    PopPending(pick);
    bool missingMother = G.FamilyList[static_cast<std::size_t>(pick)].getMother() == 0;
    SetParent(pick, missingMother, missingMother ? Mother : Father,
              missingMother ? motherPid : fatherPid);
    AddCouple(Mother, Father, fatherPid, pick);
    return pick;
}
