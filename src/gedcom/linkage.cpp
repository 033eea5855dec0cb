// The family linkage: taking each line in, dropping the families that state no relationship,
// and finishing the graph. The parents, couples, spouses and family events have files of their
// own (linkage_*.cpp).
#include "gedcom/linkage.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

FamilyLinkage::FamilyLinkage(FindingLog* findings, DateOrder dates)
    : Findings(findings), Dates(dates) {}

FamilyLinkage::~FamilyLinkage() {
    for (std::thread& releaser : Releasers) releaser.join();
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
                   table(G.PersonIndex.Storage()), table(NamedPeople), table(NameLinks),
                   table(NameTexts), table(Waiting), table(SpouseLinks), table(PendingEvents),
                   table(G.EventTexts)});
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
    if (line.Spouses > 0 && SpouseLinks.empty()) ReserveSpouses();
    const std::size_t firstSpouseLink = SpouseLinks.size();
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
                           AddEventText(line.Text(event.Date)),
                           AddEventText(line.Text(event.Place))};
        int spouse = line.SpouseAt(event.Spouse);
        int link = spouse == 0 ? static_cast<int>(firstSpouseLink) + event.Spouse : -1;
        PendingEvents.push_back(PendingEvent{pid, spouse, link, placed});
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
    // Parents given by name join once their names are found; until then the line links as
    // the numbers it gives say, and so does it stay where a name finds nobody. Until a line
    // names someone by name there are no names to keep.
    if ((NamesFrom != 0 || line.HasNames()) && !TakeNames(record, pid, line, firstSpouseLink)) {
        Waiting.push_back(WaitingParents{pid, Mother, Father, false});
    }
    LinkParents(pid, Mother, Father, sex);
}

void FamilyLinkage::LinkParents(int pid, int Mother, int Father, char sex) {
    const int Child = G.People[static_cast<std::size_t>(pid)].RefN;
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

FamilyGraph FamilyLinkage::Finish(int threads) {
    Threads = threads;
    LinkNames();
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
    // The last part that begins at the family or before it (parts before it may be empty).
    auto part = static_cast<std::size_t>(
        std::upper_bound(EventPartFirst.begin(), EventPartFirst.end(), family) -
        EventPartFirst.begin() - 1);
    const std::vector<FamilyEvent>& events = EventParts[part];
    auto at = static_cast<std::size_t>(family);
    auto begin = static_cast<std::size_t>(EventStart[at]);
    auto end = family + 1 < EventPartFirst[part + 1] ? static_cast<std::size_t>(EventStart[at + 1])
                                                     : events.size();
    return std::span<const FamilyEvent>(events.data() + begin, end - begin);
}

const FAMILY* FamilyGraph::FindFamily(int Individual) const {
    int pid = PersonOf(Individual);
    if (pid < 0) return nullptr;
    int family = People[static_cast<std::size_t>(pid)].ChildOf;
    return family < 0 ? nullptr : &FamilyList[static_cast<std::size_t>(family)];
}
