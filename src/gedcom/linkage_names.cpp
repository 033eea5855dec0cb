// Links by name: a father, mother or spouse that a line names by a name, not a number, is
// looked up among the names of the file's people once every line is read. A name that one
// person bears links; one that several bear links the one whose year of birth fits (a parent
// born 12 to 70 years before the child, a spouse within 25 years), and otherwise none.
#include <algorithm>
#include <string>
#include <vector>

#include "gedcom/linkage.h"

namespace {

bool DatesFit(NameText::Role role, int born, int candidate) {
    if (born == 0 || candidate == 0) return false;
    if (role == NameText::SPOUSE) return born - candidate <= 25 && candidate - born <= 25;
    return born - candidate >= 12 && born - candidate <= 70;
}

const char* RoleKeyword(NameText::Role role) {
    switch (role) {
        case NameText::FATHER:
            return "FATHER";
        case NameText::MOTHER:
            return "MOTHER";
        case NameText::SPOUSE:
            break;
    }
    return "SPOUSE";
}

constexpr std::size_t kCandidatesShown = 5;

}  // namespace

bool FamilyLinkage::TakeNames(int record, int pid, const LinkInput& line,
                              std::size_t firstSpouseLink) {
    if (line.NameKey != 0) NamedPeople.push_back(NamedPerson{line.NameKey, pid, line.Born});
    if (line.ShortNameKey != 0) {
        NamedPeople.push_back(NamedPerson{line.ShortNameKey, pid, line.Born});
    }
    if (!line.HasNames()) return true;
    bool parents = true;
    for (const NameText& name : line.More->Names) {
        int link = 0;
        if (name.Of == NameText::SPOUSE) {
            link = static_cast<int>(firstSpouseLink) + name.Spouse;
        } else {
            link = static_cast<int>(Waiting.size());  // the entry LinkPerson adds next
            parents = false;
        }
        NameLinks.push_back(NameLink{record, pid, line.Born, link, name.Of, name.Key, name.Text});
    }
    return parents;
}

int FamilyLinkage::PersonNamed(const NameLink& link, const IntMap<std::uint64_t>& heads,
                               const BigVector<int>& next) {
    std::vector<int> candidates;  // entries of NamedPeople
    candidates.clear();
    for (int at = heads.Find(link.Key); at >= 0; at = next[static_cast<std::size_t>(at)]) {
        const int pid = NamedPeople[static_cast<std::size_t>(at)].Pid;
        if (pid == link.Pid) continue;
        bool seen = false;
        for (int c : candidates) seen |= NamedPeople[static_cast<std::size_t>(c)].Pid == pid;
        if (!seen) candidates.push_back(at);
    }
    if (candidates.size() == 1) return NamedPeople[static_cast<std::size_t>(candidates[0])].Pid;
    int pick = -1, fitting = 0;
    for (int c : candidates) {
        const NamedPerson& named = NamedPeople[static_cast<std::size_t>(c)];
        if (DatesFit(link.Of, link.Born, named.Born)) {
            pick = named.Pid;
            ++fitting;
        }
    }
    if (fitting == 1) return pick;
    const int refN = G.People[static_cast<std::size_t>(link.Pid)].RefN;
    std::string text = std::string(RoleKeyword(link.Of)) + " " + link.Text;
    FindingKind kind = FindingKind::NAME_NOT_FOUND;
    if (!candidates.empty()) {
        kind = FindingKind::NAME_AMBIGUOUS;
        std::vector<int> numbers;
        for (int c : candidates) {
            numbers.push_back(
                G.People[static_cast<std::size_t>(NamedPeople[static_cast<std::size_t>(c)].Pid)]
                    .RefN);
        }
        std::sort(numbers.begin(), numbers.end());
        text += ": numbers";
        for (std::size_t k = 0; k < numbers.size() && k < kCandidatesShown; ++k) {
            text += (k == 0 ? " " : ", ") + std::to_string(numbers[k]);
        }
        if (numbers.size() > kCandidatesShown) {
            text += " and " + std::to_string(numbers.size() - kCandidatesShown) + " more";
        }
    }
    Findings->Texts.push_back(std::move(text));
    Findings->List.push_back(
        Finding{kind, link.Record, refN, static_cast<int>(Findings->Texts.size() - 1)});
    return -1;
}

void FamilyLinkage::LinkNames() {
    if (NameLinks.empty()) {
        NamedPeople = BigVector<NamedPerson>();
        return;
    }
    // Each name's people in a chain: the map holds the first, `next` the rest.
    IntMap<std::uint64_t> heads;
    BigVector<int> next(NamedPeople.size(), -1);
    for (std::size_t i = 0; i < NamedPeople.size(); ++i) {
        int head = heads.Insert(NamedPeople[i].Key, static_cast<int>(i));
        if (head != static_cast<int>(i)) {
            next[i] = next[static_cast<std::size_t>(head)];
            next[static_cast<std::size_t>(head)] = static_cast<int>(i);
        }
    }
    G.NameLinksGiven = static_cast<int>(NameLinks.size());
    for (const NameLink& link : NameLinks) {
        int pid = PersonNamed(link, heads, next);
        if (pid < 0) continue;
        ++G.NameLinksMatched;
        const int refN = G.People[static_cast<std::size_t>(pid)].RefN;
        auto at = static_cast<std::size_t>(link.Link);
        switch (link.Of) {
            case NameText::FATHER:
                Waiting[at].Father = refN;
                Waiting[at].Found = true;
                break;
            case NameText::MOTHER:
                Waiting[at].Mother = refN;
                Waiting[at].Found = true;
                break;
            case NameText::SPOUSE:
                SpouseLinks[at].Spouse = refN;
                break;
        }
    }
    NameLinks = std::vector<NameLink>();
    NamedPeople = BigVector<NamedPerson>();
    MoveNamedChildren();
    Waiting = std::vector<WaitingParents>();
    for (PendingEvent& pending : PendingEvents) {
        if (pending.Link >= 0)
            pending.Spouse = SpouseLinks[static_cast<std::size_t>(pending.Link)].Spouse;
    }
}

// Each child leaves the family that its numbers gave it, all of one family's at once (a family
// of many such children is gone through once), and joins its parents' family in input order.
// A family left without parent and child is dropped with the placeholders.
void FamilyLinkage::MoveNamedChildren() {
    std::vector<bool> moving(G.People.size(), false);
    std::vector<int> families;
    for (const WaitingParents& w : Waiting) {
        if (!w.Found) continue;
        moving[static_cast<std::size_t>(w.Pid)] = true;
        if (int family = G.People[static_cast<std::size_t>(w.Pid)].ChildOf; family >= 0) {
            families.push_back(family);
        }
    }
    std::sort(families.begin(), families.end());
    families.erase(std::unique(families.begin(), families.end()), families.end());
    for (int family : families) {
        G.FamilyList[static_cast<std::size_t>(family)].dropChildren([&](int child) {
            int pid = G.PersonOf(child);
            return pid >= 0 && moving[static_cast<std::size_t>(pid)];
        });
    }
    for (const WaitingParents& w : Waiting) {
        if (!w.Found) continue;
        G.People[static_cast<std::size_t>(w.Pid)].ChildOf = -1;
        AddChild(FamilyOfParents(w.Mother, w.Father), w.Pid);
    }
}
