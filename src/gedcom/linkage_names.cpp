// Links by name: a father, mother or spouse that a line names by a name, not a number, is
// looked up among the names of the file's people once every line is read. A name that one
// person bears links; one that several bear links the one whose year of birth fits (a parent
// born 12 to 70 years before the child, a spouse within 25 years), and otherwise none.
#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "gedcom/linkage.h"

namespace {

// A parent is born 12 to 70 years before the child, a spouse within 25 years of the person.
constexpr int kYoungestParent = 12, kOldestParent = 70, kSpouseYears = 25;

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

void FamilyLinkage::ReserveNames() {
    try {
        NameLinks.reserve(ExpectedLines + ExpectedLines / 2);
        Waiting.reserve(ExpectedLines);
        NameTexts.reserve(ExpectedLines * 24);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
}

bool FamilyLinkage::TakeNames(int record, int pid, const LinkInput& line,
                              std::size_t firstSpouseLink) {
    if (line.NameKey != 0) NamedPeople.push_back(NamedPerson{line.NameKey, pid, line.Born});
    if (line.ShortNameKey != 0) {
        NamedPeople.push_back(NamedPerson{line.ShortNameKey, pid, line.Born});
    }
    if (!line.HasNames()) return true;
    if (NameLinks.empty()) ReserveNames();
    auto take = [&](NameText::Role role, int link, std::uint64_t key, std::string_view name) {
        EventTextRef text{(static_cast<std::uint64_t>(NameTexts.size()) << 24) |
                          static_cast<std::uint64_t>(name.size() & 0xFFFFFF)};
        NameTexts.append(name.substr(0, text.Length()));
        const auto born = static_cast<std::int16_t>(line.Born <= 9999 ? line.Born : 0);
        NameLinks.push_back(NameLink{key, text, record, pid, link, born, role});
    };
    // A parent's link is the entry of Waiting that LinkPerson adds next.
    const int waiting = static_cast<int>(Waiting.size());
    if (line.FatherKey != 0) {
        take(NameText::FATHER, waiting, line.FatherKey, line.Text(line.FatherName));
    }
    if (line.MotherKey != 0) {
        take(NameText::MOTHER, waiting, line.MotherKey, line.Text(line.MotherName));
    }
    for (const NameText& name : line.Names()) {
        take(name.Of, static_cast<int>(firstSpouseLink) + name.Spouse, name.Key,
             line.Text(name.Text));
    }
    return line.FatherKey == 0 && line.MotherKey == 0;
}

int FamilyLinkage::PersonNamed(const NameLink& link, const IntMap<std::uint64_t>& groups,
                               const std::vector<NameRange>& ranges) {
    int group = groups.Find(link.Key);
    NameRange range = group >= 0 ? ranges[static_cast<std::size_t>(group)] : NameRange{0, 0};
    const auto begin = NamedPeople.begin() + range.Begin, end = NamedPeople.begin() + range.End;
    auto byYear = [](const NamedPerson& p, int year) { return p.Born < year; };
    // The person's own entry is no candidate (one's own name in the father field).
    auto self = std::lower_bound(begin, end, link, [](const NamedPerson& p, const NameLink& l) {
        return p.Born != l.Born ? p.Born < l.Born : p.Pid < l.Pid;
    });
    const bool own = self != end && self->Pid == link.Pid;
    const int count = range.End - range.Begin - (own ? 1 : 0);
    if (count == 1) return (begin == self && own ? begin + 1 : begin)->Pid;
    // Several: those whose year of birth fits stand together, the group being sorted by it.
    auto shownFrom = begin;
    std::size_t shownCount = static_cast<std::size_t>(std::max(count, 0));
    if (count > 1 && link.Born != 0) {
        const bool spouse = link.Of == NameText::SPOUSE;
        int low = spouse ? link.Born - kSpouseYears : link.Born - kOldestParent;
        int high = spouse ? link.Born + kSpouseYears : link.Born - kYoungestParent;
        auto first = std::lower_bound(begin, end, low, byYear);
        auto last = std::lower_bound(first, end, high + 1, byYear);
        auto fitting = last - first - (own && self >= first && self < last ? 1 : 0);
        if (fitting == 1) return (first == self && own ? first + 1 : first)->Pid;
        if (fitting > 1) {
            shownFrom = first;
            shownCount = static_cast<std::size_t>(fitting);
        }
    }
    const int refN = G.People[static_cast<std::size_t>(link.Pid)].RefN;
    std::string text = std::string(RoleKeyword(link.Of)) + " " +
                       NameTexts.substr(link.Text.At(), link.Text.Length());
    FindingKind kind = FindingKind::NAME_NOT_FOUND;
    if (count > 0) {
        // The candidates: those whose dates fit where several do, else all of the name.
        kind = FindingKind::NAME_AMBIGUOUS;
        std::vector<int> numbers;
        for (auto it = shownFrom; it != end && numbers.size() < kCandidatesShown; ++it) {
            if (it->Pid != link.Pid)
                numbers.push_back(G.People[static_cast<std::size_t>(it->Pid)].RefN);
        }
        std::sort(numbers.begin(), numbers.end());
        text += ": numbers";
        for (std::size_t k = 0; k < numbers.size(); ++k) {
            text += (k == 0 ? " " : ", ") + std::to_string(numbers[k]);
        }
        if (shownCount > numbers.size()) {
            text += " and " + std::to_string(shownCount - numbers.size()) + " more";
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
    // Each name's people together, by year of birth.
    std::sort(NamedPeople.begin(), NamedPeople.end(),
              [](const NamedPerson& a, const NamedPerson& b) {
                  if (a.Key != b.Key) return a.Key < b.Key;
                  if (a.Born != b.Born) return a.Born < b.Born;
                  return a.Pid < b.Pid;
              });
    std::vector<NameRange> ranges;
    for (std::size_t i = 0; i < NamedPeople.size();) {
        std::size_t end = i;
        while (end < NamedPeople.size() && NamedPeople[end].Key == NamedPeople[i].Key) ++end;
        ranges.push_back(NameRange{static_cast<int>(i), static_cast<int>(end)});
        i = end;
    }
    IntMap<std::uint64_t> groups;
    groups.Reserve(ranges.size());
    for (std::size_t g = 0; g < ranges.size(); ++g) {
        groups.Insert(NamedPeople[static_cast<std::size_t>(ranges[g].Begin)].Key,
                      static_cast<int>(g));
    }
    G.NameLinksGiven = static_cast<int>(NameLinks.size());
    for (const NameLink& link : NameLinks) {
        int pid = PersonNamed(link, groups, ranges);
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
    NameLinks = BigVector<NameLink>();
    NamedPeople = BigVector<NamedPerson>();
    NameTexts = std::string();
    MoveNamedChildren();
    Waiting = BigVector<WaitingParents>();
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
