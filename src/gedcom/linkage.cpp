#include "gedcom/linkage.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "engine/threads.h"

namespace {

// Work after the pass is split over threads in parts of at least this many items: fewer are
// done sooner than a thread is started.
constexpr std::size_t kLeastPerPart = 16384;

std::uint64_t CoupleKey(int mother, int father) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(mother)) << 32) |
           static_cast<std::uint32_t>(father);
}

}  // namespace

FamilyLinkage::FamilyLinkage(FindingLog* findings, DateOrder dates)
    : Findings(findings), Dates(dates) {}

int FamilyLinkage::PersonFor(int RefN) {
    int next = static_cast<int>(G.People.size());
    int pid = G.PersonIndex.Insert(RefN, next);
    if (pid == next) {
        G.People.emplace_back();
        G.People.back().RefN = RefN;
    }
    return pid;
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

void FamilyLinkage::ReserveFor(std::size_t lines) {
    // The tables that grow by a line or a family are sized for the whole input at once:
    // growing them step by step would copy them, and touch twice the memory.
    // The count is an estimate, and only ever reserves: when the memory for it cannot be had
    // (an estimate far above the truth, or a tight limit), the tables grow as the lines come,
    // and only memory the input really needs can fail the run.
    lines += lines / 8;
    ExpectedLines = lines;
    try {
        G.People.reserve(lines);
        G.FamilyList.reserve(lines / 2);
        G.ParentPids.reserve(lines / 2);
        NextPending.reserve(lines / 2);
        G.PersonIndex.Reserve(lines);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    if (Warmer == nullptr) Warmer = std::make_unique<PageWarmer>();
    WarmAhead();
}

void FamilyLinkage::ReserveSpouses() {
    try {
        SpouseLinks.reserve(ExpectedLines);
        PendingEvents.reserve(ExpectedLines / 2);
        G.EventTexts.reserve(ExpectedLines * 6);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
}

void FamilyLinkage::WarmAhead() {
    if (Warmer == nullptr) return;
    auto table = [](const auto& v) {
        using Entry = typename std::decay_t<decltype(v)>::value_type;
        return PageWarmer::Table{v.data(), v.capacity() * sizeof(Entry), v.size() * sizeof(Entry)};
    };
    Warmer->Grown({table(G.People), table(G.FamilyList), table(G.ParentPids), table(NextPending),
                   table(G.PersonIndex.Storage())});
}

void FamilyLinkage::LinkPerson(int record, const LinkInput& line) {
    int Child = line.RefN;
    if (Child == 0) {
        Findings->List.push_back(Finding{FindingKind::NO_REFERENCE, record, 0, 0});
        return;
    }
    int pid = PersonFor(Child);
    if (int first = G.People[static_cast<std::size_t>(pid)].FirstRecord; first != 0) {
        Findings->List.push_back(Finding{FindingKind::REPEATED_REFERENCE, record, Child, first});
        return;
    }
    const char sex = line.Sex;
    {
        Person& p = G.People[static_cast<std::size_t>(pid)];
        p.FirstRecord = record;
        if (sex == 'M' || sex == 'F') p.Sex = sex;
        if (p.IsFather || p.IsMother) NoteSexAndRole(pid);
    }
    // Marriages are linked once every line is read, when the sexes of both spouses are known.
    if (line.Spouse != 0 && SpouseLinks.empty()) ReserveSpouses();
    for (int i = 0, n = line.SpouseCount(); i < n; ++i) {
        SpouseLinks.push_back(SpouseLink{record, pid, line.SpouseAt(i)});
    }
    for (const FamilyEventText& event : line.Events()) {
        auto slot = static_cast<std::size_t>(event.Slot);
        if (slot >= G.EventTags.size()) G.EventTags.resize(slot + 1);
        if (G.EventTags[slot].empty()) G.EventTags[slot] = event.Tag;
        FamilyEvent placed{0,
                           event.Slot,
                           record,
                           Child,
                           AddEventText(line.Store->Text(event.Date)),
                           AddEventText(line.Store->Text(event.Place))};
        PendingEvents.push_back(PendingEvent{pid, line.SpouseAt(event.Spouse), placed});
    }
    int Mother = line.Mother;
    int Father = line.Father;
    if (Father == Child || Mother == Child) {
        // Nobody is their own parent: that link would make a loop in every family tree.
        int which = (Father == Child ? 1 : 0) | (Mother == Child ? 2 : 0);
        Findings->List.push_back(Finding{FindingKind::OWN_PARENT, record, Child, which});
        if (Father == Child) Father = 0;
        if (Mother == Child) Mother = 0;
    }
    if (Mother != 0 || Father != 0) {
        AddChild(FamilyOfParents(Mother, Father), pid);
    } else if (sex == 0) {
        AddChild(NewFamily(0, 0, -1, -1), pid);
    } else {
        // A person without parents enters as a parent, once, in the role the sex gives: a
        // father for M, a mother for anything else.
        bool male = sex == 'M';
        const Person& p = G.People[static_cast<std::size_t>(pid)];
        if (male ? p.IsFather : p.IsMother) return;
        NewFamily(male ? 0 : Child, male ? Child : 0, male ? -1 : pid, male ? pid : -1);
    }
}

int FamilyLinkage::FamilyOfParents(int Mother, int Father) {
    if (Mother != 0 && Father != 0) return FamilyOfCouple(Mother, Father);
    if (Father != 0) {
        int fatherPid = PersonFor(Father);
        int family = G.People[static_cast<std::size_t>(fatherPid)].NoMotherHead;
        return family >= 0 ? family : NewFamily(0, Father, -1, fatherPid);
    }
    int motherPid = PersonFor(Mother);
    int family = G.People[static_cast<std::size_t>(motherPid)].NoFatherHead;
    return family >= 0 ? family : NewFamily(Mother, 0, motherPid, -1);
}

int FamilyLinkage::FamilyOfCouple(int Mother, int Father) {
    int fatherPid = PersonFor(Father);
    int family = FindCouple(Mother, Father, fatherPid);
    if (family >= 0) return family;
    // The first family, in list order, that waits for exactly this missing parent and has no
    // child yet: one with children whose lines named one parent only would give them a parent
    // their lines do not name.
    int motherPid = PersonFor(Mother);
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

template <typename Visit>
void FamilyLinkage::EachParent(Visit visit) const {
    for (std::size_t i = 0; i < G.FamilyList.size(); ++i) {
        int father = G.FamilyList[i].getFather();
        int mother = G.FamilyList[i].getMother();
        if (father != 0) visit(G.ParentPids[i].Father, static_cast<int>(i));
        if (mother != 0 && mother != father) visit(G.ParentPids[i].Mother, static_cast<int>(i));
    }
}

void FamilyLinkage::DropPlaceholderFamilies() {
    // Some families state no relationship: a line without parents and sex makes one with no
    // parent and its person as the child, and a person without parents enters as a parent
    // alone, which stays a family with one parent and no child unless a later line adds a
    // child or a spouse. Readers would take either for a real family; they are dropped, with
    // the links to them, and the rest renumbered in their order, before any number is written.
    BigVector<int> newIndex;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < G.FamilyList.size(); ++i) {
        const FAMILY& f = G.FamilyList[i];
        bool noParent = f.getFather() == 0 && f.getMother() == 0;
        bool lone = f.getChildCount() == 0 && (f.getFather() == 0) != (f.getMother() == 0);
        if (noParent || lone) {
            if (newIndex.empty()) {
                // The first family dropped: the ones before keep their numbers.
                newIndex.assign(G.FamilyList.size(), -1);
                for (std::size_t k = 0; k < i; ++k) newIndex[k] = static_cast<int>(k);
            }
            continue;
        }
        if (!newIndex.empty()) newIndex[i] = static_cast<int>(kept);
        if (kept != i) {
            G.FamilyList[kept] = std::move(G.FamilyList[i]);
            G.ParentPids[kept] = G.ParentPids[i];
        }
        G.FamilyList[kept].setID(static_cast<int>(kept) + 1);
        ++kept;
    }
    const bool dropped = kept != G.FamilyList.size();
    if (dropped) {
        G.FamilyList.resize(kept);
        G.ParentPids.resize(kept);
        NextFamilyID = static_cast<int>(kept) + 1;
    }
    // One sweep over the people: the waiting lists are over, their places count the families.
    for (Person& p : G.People) {
        if (dropped && p.ChildOf >= 0) p.ChildOf = newIndex[static_cast<std::size_t>(p.ChildOf)];
        p.SpouseCount = 0;
    }
    EachParent([&](int pid, int) { ++G.People[static_cast<std::size_t>(pid)].SpouseCount; });
}

// Findings that need the whole family list: parents whose own sex text says otherwise, in the
// order of the people.
void FamilyLinkage::CheckParents() {
    std::sort(SexAndRole.begin(), SexAndRole.end());
    SexAndRole.erase(std::unique(SexAndRole.begin(), SexAndRole.end()), SexAndRole.end());
    for (int pid : SexAndRole) {
        const Person& p = G.People[static_cast<std::size_t>(pid)];
        FindingKind kind = p.Sex == 'F' ? FindingKind::FEMALE_FATHER : FindingKind::MALE_MOTHER;
        Findings->List.push_back(Finding{kind, p.FirstRecord, p.RefN, 0});
    }
    SexAndRole = std::vector<int>();
}

char FamilyLinkage::SexOf(int pid) const {
    const Person& p = G.People[static_cast<std::size_t>(pid)];
    if (p.Sex != 0) return p.Sex;
    if (p.IsFather != p.IsMother) return p.IsFather ? 'M' : 'F';
    return 0;
}

bool FamilyLinkage::IsParentOf(int parent, int child) const {
    int family = G.People[static_cast<std::size_t>(child)].ChildOf;
    if (family < 0) return false;
    const FamilyGraph::Parents& pids = G.ParentPids[static_cast<std::size_t>(family)];
    return pids.Mother == parent || pids.Father == parent;
}

void FamilyLinkage::LinkSpouses() {
    for (const SpouseLink& link : SpouseLinks) LinkSpouse(link.Record, link.Pid, link.Spouse);
}

// A person's spouse families go in the order of the marriages where the person's line gives
// them, before the families it does not name (in the order of their numbers).
void FamilyLinkage::OrderSpouseFamilies() {
    // In parts that begin where a person's links begin (a line's links are together), so that
    // each part reorders the families of its own people only.
    auto partStart = [this](std::size_t i) {
        while (i > 0 && i < SpouseLinks.size() && SpouseLinks[i].Pid == SpouseLinks[i - 1].Pid) {
            ++i;
        }
        return std::min(i, SpouseLinks.size());
    };
    RunInParts(SpouseLinks.size(), Threads, kLeastPerPart, [&](std::size_t first, std::size_t end) {
        OrderSpouseFamilies(partStart(first), partStart(end));
    });
    SpouseLinks = BigVector<SpouseLink>();
}

void FamilyLinkage::OrderSpouseFamilies(std::size_t first, std::size_t last) {
    std::vector<int> ordered;
    std::vector<bool> taken;
    for (std::size_t i = first; i < last;) {
        const int pid = SpouseLinks[i].Pid;
        std::size_t end = i;
        while (end < last && SpouseLinks[end].Pid == pid) ++end;
        const Person& p = G.People[static_cast<std::size_t>(pid)];
        auto begin = static_cast<std::size_t>(p.SpouseFirst);
        auto stop = begin + static_cast<std::size_t>(p.SpouseCount);
        if (stop - begin < 2) {  // most people: one family or none, nothing to order
            i = end;
            continue;
        }
        ordered.clear();
        taken.assign(stop - begin, false);
        for (std::size_t k = i; k < end; ++k) {
            int spid = G.PersonOfShared(SpouseLinks[k].Spouse);
            for (std::size_t at = begin; at < stop; ++at) {
                const FamilyGraph::Parents& pids =
                    G.ParentPids[static_cast<std::size_t>(G.SpouseFamilies[at])];
                if (taken[at - begin] || (pids.Mother != spid && pids.Father != spid)) continue;
                taken[at - begin] = true;
                ordered.push_back(G.SpouseFamilies[at]);
                break;
            }
        }
        for (std::size_t at = begin; at < stop; ++at) {
            if (!taken[at - begin]) ordered.push_back(G.SpouseFamilies[at]);
        }
        for (std::size_t k = 0; k < ordered.size(); ++k) G.SpouseFamilies[begin + k] = ordered[k];
        i = end;
    }
}

// The couple's family is the one that holds exactly that couple already (from their children,
// or from the other spouse's line), else a placeholder of either with no child, else a new one.
void FamilyLinkage::LinkSpouse(int record, int pid, int spouse) {
    const int refN = G.People[static_cast<std::size_t>(pid)].RefN;
    int spid = PersonFor(spouse);
    if (spid == pid || IsParentOf(spid, pid) || IsParentOf(pid, spid)) {
        Findings->List.push_back(Finding{FindingKind::SPOUSE_NOT_ALLOWED, record, refN, spouse});
        return;
    }
    if (G.People[static_cast<std::size_t>(spid)].FirstRecord == 0) {
        Findings->List.push_back(Finding{FindingKind::SPOUSE_WITHOUT_LINE, record, refN, spouse});
    }
    // The husband is the man of the two; a couple of one sex, or of unknown sexes, is taken in
    // the order of the line.
    const char own = SexOf(pid), other = SexOf(spid);
    bool ownIsHusband = true, ordered = false;
    if (own == 'M' && other != 'M') {
        ownIsHusband = true;
    } else if (own == 'F' && other != 'F') {
        ownIsHusband = false;
    } else if (own == 0 && (other == 'M' || other == 'F')) {
        ownIsHusband = other == 'F';
    } else {
        ordered = true;
    }
    int husband = ownIsHusband ? pid : spid, wife = ownIsHusband ? spid : pid;
    int husbandN = G.People[static_cast<std::size_t>(husband)].RefN;
    int wifeN = G.People[static_cast<std::size_t>(wife)].RefN;
    // Both spouses' lines naming each other make one family, whichever way round it stands.
    if (FindCouple(wifeN, husbandN, husband) >= 0 || FindCouple(husbandN, wifeN, wife) >= 0) {
        return;
    }
    if (ordered) Findings->List.push_back(Finding{FindingKind::SPOUSE_ORDER, record, refN, spouse});
    FamilyOfCouple(wifeN, husbandN);
}

EventTextRef FamilyLinkage::AddEventText(std::string_view text) {
    EventTextRef ref{(static_cast<std::uint64_t>(G.EventTexts.size()) << 24) |
                     static_cast<std::uint64_t>(text.size() & 0xFFFFFF)};
    G.EventTexts.append(text.substr(0, 0xFFFFFF));
    return ref;
}

void FamilyLinkage::ConvertEventDate(FamilyEvent* event) {
    if (Dates == DateOrder::AS_WRITTEN || event->Date.Length() == 0) return;
    std::string converted;
    switch (ConvertDate(G.EventText(event->Date), Dates, &converted)) {
        case DateForm::CONVERTED:
            event->Date = AddEventText(converted);
            break;
        case DateForm::IMPOSSIBLE:
            Findings->Texts.push_back(std::string(G.EventTag(*event)) + " " +
                                      std::string(G.EventText(event->Date)));
            Findings->List.push_back(Finding{FindingKind::IMPOSSIBLE_DATE, event->Record,
                                             event->RefN,
                                             static_cast<int>(Findings->Texts.size() - 1)});
            break;
        case DateForm::KEPT:
            break;
    }
}

int FamilyLinkage::FamilyOfEvent(const PendingEvent& pending) const {
    int spid = pending.Spouse == 0 ? -1 : G.PersonOfShared(pending.Spouse);
    if (spid < 0 || spid == pending.Pid) return -1;
    for (int f : G.SpouseFamiliesOf(pending.Pid)) {
        const FamilyGraph::Parents& pids = G.ParentPids[static_cast<std::size_t>(f)];
        if ((pids.Mother == pending.Pid && pids.Father == spid) ||
            (pids.Father == pending.Pid && pids.Mother == spid)) {
            return f;
        }
    }
    return -1;
}

// An event finds its family through the spouses: one whose spouse link was left out has none,
// and goes with it. The families are looked up in parts at once; the events are then put in
// the order of their families in one counting pass.
void FamilyLinkage::PlaceFamilyEvents() {
    if (PendingEvents.empty()) return;
    const std::size_t families = G.FamilyList.size();
    G.EventStart.assign(families + 1, 0);
    RunInParts(PendingEvents.size(), Threads, kLeastPerPart,
               [this](std::size_t first, std::size_t end) {
                   for (std::size_t i = first; i < end; ++i) {
                       PendingEvents[i].Event.Family = FamilyOfEvent(PendingEvents[i]);
                   }
               });
    std::size_t placed = 0;
    for (PendingEvent& pending : PendingEvents) {
        if (pending.Event.Family < 0) continue;
        ConvertEventDate(&pending.Event);
        ++G.EventStart[static_cast<std::size_t>(pending.Event.Family) + 1];
        ++placed;
    }
    for (std::size_t f = 1; f <= families; ++f) G.EventStart[f] += G.EventStart[f - 1];
    G.Events.resize(placed);
    {
        std::vector<int> next(G.EventStart.begin(), G.EventStart.end() - 1);
        for (const PendingEvent& pending : PendingEvents) {
            if (pending.Event.Family < 0) continue;
            auto& at = next[static_cast<std::size_t>(pending.Event.Family)];
            G.Events[static_cast<std::size_t>(at++)] = pending.Event;
        }
    }
    PendingEvents = BigVector<PendingEvent>();
    std::size_t kept = 0;
    for (std::size_t f = 0; f < families; ++f) {
        auto first = static_cast<std::size_t>(G.EventStart[f]);
        auto end = static_cast<std::size_t>(G.EventStart[f + 1]);
        G.EventStart[f] = static_cast<int>(kept);
        KeepFamilyEvents(first, end, &kept);
    }
    G.EventStart[families] = static_cast<int>(kept);
    G.Events.resize(kept);
}

// An event given on both lines of a couple is written once; one that differs in its date or
// place is written as well, and reported.
void FamilyLinkage::KeepFamilyEvents(std::size_t first, std::size_t end, std::size_t* kept) {
    if (first == end) return;
    if (end - first == 1) {  // most families: one event, nothing to compare
        G.Events[(*kept)++] = G.Events[first];
        return;
    }
    auto begin = G.Events.begin() + static_cast<std::ptrdiff_t>(first);
    auto stop = G.Events.begin() + static_cast<std::ptrdiff_t>(end);
    auto bySlot = [](const FamilyEvent& a, const FamilyEvent& b) { return a.Slot < b.Slot; };
    if (end - first <= 16) {
        // By insertion, which keeps the order of equal slots as stable_sort does, without the
        // buffer stable_sort allocates at every call.
        for (auto i = begin + 1; i < stop; ++i) {
            for (auto k = i; k > begin && bySlot(*k, *(k - 1)); --k) std::iter_swap(k, k - 1);
        }
    } else {
        std::stable_sort(begin, stop, bySlot);
    }
    auto agree = [this](EventTextRef a, EventTextRef b) {
        return a.Length() == 0 || b.Length() == 0 || G.EventText(a) == G.EventText(b);
    };
    auto shown = [this](const FamilyEvent& e) {
        std::string date(G.EventText(e.Date)), place(G.EventText(e.Place));
        return date.empty() ? place : place.empty() ? date : date + ", " + place;
    };
    // Kept events go to the front of the family's range, which is never behind the next one
    // read.
    std::size_t out = *kept, slotStart = *kept;
    for (std::size_t i = first; i < end; ++i) {
        const FamilyEvent event = G.Events[i];
        if (slotStart < out && G.Events[slotStart].Slot != event.Slot) slotStart = out;
        bool same = false;
        for (std::size_t k = slotStart; k < out && !same; ++k) {
            FamilyEvent& earlier = G.Events[k];
            if (!agree(earlier.Date, event.Date) || !agree(earlier.Place, event.Place)) continue;
            if (earlier.Date.Length() == 0) earlier.Date = event.Date;
            if (earlier.Place.Length() == 0) earlier.Place = event.Place;
            same = true;
        }
        if (same) continue;
        if (slotStart < out) {
            const FamilyEvent& earlier = G.Events[slotStart];
            Findings->Texts.push_back(std::string(G.EventTag(event)) + " " + shown(event) +
                                      " (record " + std::to_string(earlier.Record) + ": " +
                                      shown(earlier) + ")");
            Findings->List.push_back(Finding{FindingKind::CONFLICTING_FAMILY_EVENT, event.Record,
                                             event.RefN,
                                             static_cast<int>(Findings->Texts.size() - 1)});
        }
        G.Events[out++] = event;
    }
    *kept = out;
}

FamilyGraph FamilyLinkage::Finish(int threads) {
    Threads = threads;
    LinkSpouses();
    Warmer.reset();
    CoupleIndex.Clear();
    NextPending.clear();
    NextPending.shrink_to_fit();
    // Each person's count of families as a parent, summed up, gives where its families begin;
    // the count, set to 0 again, moves on as they are filled in. No table beside the people's
    // is needed.
    DropPlaceholderFamilies();
    CheckParents();
    int first = 0;
    for (Person& p : G.People) {
        p.SpouseFirst = first;
        first += p.SpouseCount;
        p.SpouseCount = 0;
    }
    G.SpouseFamilies.assign(static_cast<std::size_t>(first), 0);
    EachParent([&](int pid, int family) {
        Person& p = G.People[static_cast<std::size_t>(pid)];
        G.SpouseFamilies[static_cast<std::size_t>(p.SpouseFirst + p.SpouseCount++)] = family;
    });
    OrderSpouseFamilies();
    PlaceFamilyEvents();
    return std::move(G);
}

// ---------------------------------------------------------------------------------------------
// The finished graph

std::span<const int> FamilyGraph::SpouseFamiliesOf(int pid) const {
    const Person& p = People[static_cast<std::size_t>(pid)];
    return std::span<const int>(SpouseFamilies.data() + p.SpouseFirst,
                                static_cast<std::size_t>(p.SpouseCount));
}

std::span<const FamilyEvent> FamilyGraph::EventsOf(int family) const {
    if (EventStart.empty()) return {};
    auto begin = static_cast<std::size_t>(EventStart[static_cast<std::size_t>(family)]);
    auto end = static_cast<std::size_t>(EventStart[static_cast<std::size_t>(family) + 1]);
    return std::span<const FamilyEvent>(Events.data() + begin, end - begin);
}

const FAMILY* FamilyGraph::FindFamily(int Individual) const {
    int pid = PersonOf(Individual);
    if (pid < 0) return nullptr;
    int family = People[static_cast<std::size_t>(pid)].ChildOf;
    return family < 0 ? nullptr : &FamilyList[static_cast<std::size_t>(family)];
}
