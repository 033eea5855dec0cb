// The parents of the family linkage: each line's person joins the family of the parents it
// names, and a family with one parent waits in that parent's list for the other.
#include "gedcom/linkage.h"

#include <string>

// A family with one person as husband and wife is refused by readers: one of the two links
// goes. The person's sex as far as it is known decides which: their own sex text where their
// line has been read, or else their one parent role so far (SexOf). Female keeps the mother
// link; male, unknown or both roles keep the father link. A line that gives the numbers is
// decided when it is read, from the lines before it; names are found once every line is read,
// so the whole file decides for them.
void FamilyLinkage::KeepOneParentLink(int record, int RefN, int* Mother, int* Father) {
    const int pid = G.PersonOf(*Father);
    const bool keepMother = pid >= 0 && SexOf(pid) == 'F';
    Findings->Texts.push_back(std::string(keepMother ? "FATHER " : "MOTHER ") +
                              std::to_string(*Father));
    Findings->List.push_back(Finding{FindingKind::FATHER_AND_MOTHER, record, RefN,
                                     static_cast<int>(Findings->Texts.size() - 1)});
    (keepMother ? *Father : *Mother) = 0;
}

void FamilyLinkage::SetParent(int family, bool mother, int RefN, int pid) {
    if (pid < 0) pid = PersonFor(RefN);
    FAMILY& f = G.FamilyList[static_cast<std::size_t>(family)];
    Person& p = G.People[static_cast<std::size_t>(pid)];
    if (mother) {
        f.setMother(RefN);
        G.ParentPids[static_cast<std::size_t>(family)].Mother = pid;
        if (p.IsMother) return;
        p.IsMother = true;
    } else {
        f.setFather(RefN);
        G.ParentPids[static_cast<std::size_t>(family)].Father = pid;
        if (p.IsFather) return;
        p.IsFather = true;
    }
    NoteSexAndRole(pid);
}

// Both the role and the sex are set once and stay, so each such person is noted once, when the
// later of the two comes.
void FamilyLinkage::NoteSexAndRole(int pid) {
    const Person& p = G.People[static_cast<std::size_t>(pid)];
    if (p.FirstRecord == 0) return;
    if ((p.IsFather && p.Sex == 'F') || (p.IsMother && p.Sex == 'M')) SexAndRole.push_back(pid);
}

// A family with one parent waits in that parent's list until a line names the other parent.
void FamilyLinkage::PushPending(int family) {
    const FAMILY& f = G.FamilyList[static_cast<std::size_t>(family)];
    if ((f.getMother() == 0) == (f.getFather() == 0)) return;
    bool byFather = f.getFather() != 0;
    const FamilyGraph::Parents& pids = G.ParentPids[static_cast<std::size_t>(family)];
    Person& p = G.People[static_cast<std::size_t>(byFather ? pids.Father : pids.Mother)];
    int* at = byFather ? &p.NoMotherHead : &p.NoFatherHead;
    while (*at >= 0) at = &NextPending[static_cast<std::size_t>(*at)];
    *at = family;
}

// The first family of `head`'s waiting list that has no child yet (the one its parent's own
// line made), or -1.
int FamilyLinkage::FirstChildless(int head) const {
    for (int family = head; family >= 0; family = NextPending[static_cast<std::size_t>(family)]) {
        if (G.FamilyList[static_cast<std::size_t>(family)].getChildCount() == 0) return family;
    }
    return -1;
}

// Takes `family` out of its parent's waiting list.
void FamilyLinkage::PopPending(int family) {
    const FAMILY& f = G.FamilyList[static_cast<std::size_t>(family)];
    bool byFather = f.getFather() != 0;
    const FamilyGraph::Parents& pids = G.ParentPids[static_cast<std::size_t>(family)];
    Person& p = G.People[static_cast<std::size_t>(byFather ? pids.Father : pids.Mother)];
    int* at = byFather ? &p.NoMotherHead : &p.NoFatherHead;
    while (*at != family) at = &NextPending[static_cast<std::size_t>(*at)];
    *at = NextPending[static_cast<std::size_t>(family)];
    NextPending[static_cast<std::size_t>(family)] = -1;
}

int FamilyLinkage::NewFamily(int Mother, int Father, int motherPid, int fatherPid) {
    int index = static_cast<int>(G.FamilyList.size());
    G.FamilyList.emplace_back();
    NextPending.push_back(-1);
    G.ParentPids.emplace_back();
    G.FamilyList.back().setID(NextFamilyID++);
    if (Mother != 0) SetParent(index, true, Mother, motherPid);
    if (Father != 0) SetParent(index, false, Father, fatherPid);
    if (Mother != 0 && Father != 0) {
        AddCouple(Mother, Father, G.ParentPids[static_cast<std::size_t>(index)].Father, index);
    }
    PushPending(index);
    return index;
}

void FamilyLinkage::AddChild(int family, int pid) {
    Person& p = G.People[static_cast<std::size_t>(pid)];
    if (p.ChildOf >= 0) {
        // Each line adds its own person once, so this is a guard: one FAMC per person keeps
        // every CHIL pointer answered.
        Findings->List.push_back(Finding{FindingKind::CHILD_OF_SEVERAL, p.FirstRecord, p.RefN, 0});
        return;
    }
    G.FamilyList[static_cast<std::size_t>(family)].addChild(p.RefN);
    p.ChildOf = family;
}

int FamilyLinkage::FamilyOfParents(int Mother, int Father, int motherPid, int fatherPid) {
    if (Mother != 0 && Father != 0) return FamilyOfCouple(Mother, Father, motherPid, fatherPid);
    if (Father != 0) {
        if (fatherPid < 0) fatherPid = PersonFor(Father);
        int family = G.People[static_cast<std::size_t>(fatherPid)].NoMotherHead;
        return family >= 0 ? family : NewFamily(0, Father, -1, fatherPid);
    }
    if (motherPid < 0) motherPid = PersonFor(Mother);
    int family = G.People[static_cast<std::size_t>(motherPid)].NoFatherHead;
    return family >= 0 ? family : NewFamily(Mother, 0, motherPid, -1);
}
