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
        if (slot >= 64 || (TaggedSlots >> slot & 1) == 0) {
            if (slot >= G.EventTags.size()) G.EventTags.resize(slot + 1);
            if (G.EventTags[slot].empty()) G.EventTags[slot] = event.Tag;
            if (slot < 64) TaggedSlots |= std::uint64_t{1} << slot;
        }
        FamilyEvent placed{0,
                           event.Slot,
                           record,
                           Child,
                           StoredEventText(line, event.Date),
                           StoredEventText(line, event.Place)};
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
    if (Father != 0 && Father == Mother) KeepOneParentLink(record, Child, &Mother, &Father);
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
void FamilyLinkage::EachParentInParts(Visit visit) const {
    RunInParts(G.FamilyList.size(), Threads, kLeastPerPart,
               [&](std::size_t first, std::size_t end) {
                   for (std::size_t i = first; i < end; ++i) {
                       int father = G.FamilyList[i].getFather();
                       int mother = G.FamilyList[i].getMother();
                       if (father != 0) visit(G.ParentPids[i].Father, static_cast<int>(i));
                       if (mother != 0 && mother != father)
                           visit(G.ParentPids[i].Mother, static_cast<int>(i));
                   }
               });
}

namespace {

// A family that states no relationship: no parent (a line without parents and sex made it, with
// its person as the child), or one parent and no child (a person without parents entered as a
// parent alone, and no later line added a child or a spouse).
bool IsPlaceholder(const FAMILY& f) {
    bool noParent = f.getFather() == 0 && f.getMother() == 0;
    bool lone = f.getChildCount() == 0 && (f.getFather() == 0) != (f.getMother() == 0);
    return noParent || lone;
}

}  // namespace

std::size_t FamilyLinkage::PartsOf(std::size_t n) const {
    return std::min(static_cast<std::size_t>(std::max(Threads, 1)),
                    std::max<std::size_t>(n / kLeastPerPart, 1));
}

void FamilyLinkage::DropPlaceholderFamilies() {
    // Readers would take a placeholder for a real family: they are dropped, with the links to
    // them, and the rest renumbered in their order, before any number is written. In parts on
    // threads: each part counts what it keeps and moves it to its own front; the kept runs are
    // then joined in order, each from where the parts before it end.
    const std::size_t n = G.FamilyList.size();
    const std::size_t parts = PartsOf(n);
    auto partBegin = [&](std::size_t part) { return n * part / parts; };
    std::vector<std::size_t> kept(parts + 1, 0);  // then: where each part's run goes
    RunInParts(parts, Threads, 1, [&](std::size_t first, std::size_t end) {
        for (std::size_t part = first; part < end; ++part) {
            std::size_t count = 0;
            for (std::size_t i = partBegin(part); i < partBegin(part + 1); ++i) {
                count += !IsPlaceholder(G.FamilyList[i]);
            }
            kept[part + 1] = count;
        }
    });
    for (std::size_t part = 0; part < parts; ++part) kept[part + 1] += kept[part];
    const bool dropped = kept[parts] != n;
    // The waiting lists are over: their table, one entry per family and mapped already, holds
    // the families' new indexes.
    BigVector<int> newIndex = std::move(NextPending);
    NextPending = BigVector<int>();
    if (dropped) newIndex.resize(n);
    RunInParts(parts, Threads, 1, [&](std::size_t first, std::size_t end) {
        for (std::size_t part = first; part < end; ++part) {
            std::size_t to = partBegin(part);
            for (std::size_t i = partBegin(part); i < partBegin(part + 1); ++i) {
                if (IsPlaceholder(G.FamilyList[i])) {
                    if (dropped) newIndex[i] = -1;
                    continue;
                }
                if (dropped) newIndex[i] = static_cast<int>(kept[part] + (to - partBegin(part)));
                if (to != i) {
                    G.FamilyList[to] = std::move(G.FamilyList[i]);
                    G.ParentPids[to] = G.ParentPids[i];
                }
                G.FamilyList[to].setID(static_cast<int>(kept[part] + (to - partBegin(part))) + 1);
                ++to;
            }
        }
    });
    if (dropped) {
        // Each run moves down to its place, the first runs first: no run lands on one that has
        // not moved yet.
        for (std::size_t part = 1; part < parts; ++part) {
            const std::size_t from = partBegin(part), to = kept[part];
            for (std::size_t k = 0; k < kept[part + 1] - kept[part]; ++k) {
                G.FamilyList[to + k] = std::move(G.FamilyList[from + k]);
                G.ParentPids[to + k] = G.ParentPids[from + k];
            }
        }
        G.FamilyList.resize(kept[parts]);
        G.ParentPids.resize(kept[parts]);
        NextFamilyID = static_cast<int>(kept[parts]) + 1;
    }
    // One sweep over the people: the waiting lists are over, their places count the families.
    RunInParts(G.People.size(), Threads, kLeastPerPart, [&](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            Person& p = G.People[i];
            if (dropped && p.ChildOf >= 0)
                p.ChildOf = newIndex[static_cast<std::size_t>(p.ChildOf)];
            p.SpouseCount = 0;
        }
    });
    EachParentInParts(
        [&](int pid, int) { AddOneShared(&G.People[static_cast<std::size_t>(pid)].SpouseCount); });
    // Its pages mapped already, the table goes on to hold the people's spouse families.
    newIndex.clear();
    G.SpouseFamilies = std::move(newIndex);
}

// Each person's families as a parent, in family order: each person's count, summed up over the
// people before, gives where the person's families begin (a sum in parts: each part's total,
// then each part from the parts' sum before it). The counts, set to 0 again, move on as the
// families are filled in; a person's few families, put in from several threads at once, are
// then sorted. No table beside the people's is needed.
void FamilyLinkage::PlaceSpouseFamilies() {
    const std::size_t n = G.People.size();
    const std::size_t parts = PartsOf(n);
    auto partBegin = [&](std::size_t part) { return n * part / parts; };
    std::vector<std::size_t> before(parts + 1, 0);
    RunInParts(parts, Threads, 1, [&](std::size_t first, std::size_t end) {
        for (std::size_t part = first; part < end; ++part) {
            std::size_t sum = 0;
            for (std::size_t i = partBegin(part); i < partBegin(part + 1); ++i) {
                sum += static_cast<std::size_t>(G.People[i].SpouseCount);
            }
            before[part + 1] = sum;
        }
    });
    for (std::size_t part = 0; part < parts; ++part) before[part + 1] += before[part];
    RunInParts(parts, Threads, 1, [&](std::size_t first, std::size_t end) {
        for (std::size_t part = first; part < end; ++part) {
            auto at = static_cast<int>(before[part]);
            for (std::size_t i = partBegin(part); i < partBegin(part + 1); ++i) {
                Person& p = G.People[i];
                p.SpouseFirst = at;
                at += p.SpouseCount;
                p.SpouseCount = 0;
            }
        }
    });
    G.SpouseFamilies.assign(before[parts], 0);
    EachParentInParts([&](int pid, int family) {
        Person& p = G.People[static_cast<std::size_t>(pid)];
        int slot = AddOneShared(&p.SpouseCount);
        G.SpouseFamilies[static_cast<std::size_t>(p.SpouseFirst + slot)] = family;
    });
    RunInParts(n, Threads, kLeastPerPart, [&](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            const Person& p = G.People[i];
            if (p.SpouseCount < 2) continue;
            int* begin = G.SpouseFamilies.data() + p.SpouseFirst;
            std::sort(begin, begin + p.SpouseCount);
        }
    });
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
    DropPlaceholderFamilies();
    CheckParents();
    PlaceSpouseFamilies();
    OrderSpouseFamilies();
    PlaceFamilyEvents();
    DropPagesAhead();
    return std::move(G);
}

// The warmer maps each table's pages up to a few megabytes past where the table has grown to;
// past where the tables ended, those pages are given back, as nothing uses them any more.
void FamilyLinkage::DropPagesAhead() {
    PageDrops drops;
    drops.AddTail(G.People);
    drops.AddTail(G.FamilyList);
    drops.AddTail(G.ParentPids);
    drops.AddTail(G.SpouseFamilies);
    drops.AddTail(G.PersonIndex.Storage());
    drops.AddTail(G.EventTexts);
    drops.Drop(Threads);
}

// ---------------------------------------------------------------------------------------------
// The finished graph

void FamilyGraph::Free(int threads) {
    PageDrops drops;
    drops.Add(&FamilyList);
    drops.Add(&ParentPids);
    drops.Add(&People);
    PersonIndex.DropInto(&drops);
    drops.Add(&SpouseFamilies);
    drops.Add(&EventTexts);
    drops.Drop(threads);
    *this = FamilyGraph();
}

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
