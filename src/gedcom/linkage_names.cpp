// Links by name: a father, mother or spouse that a line names by a name, not a number, is
// looked up among the names of the file's people once every line is read. A name that one
// person bears links; one that several bear links the one whose year of birth fits (a parent
// born 12 to 70 years before the child, a spouse within 25 years), and otherwise none.
#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/threads.h"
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

// How many links ahead of its lookup a link's bucket is fetched.
constexpr std::size_t kNamesAhead = 16;

}  // namespace

void FamilyLinkage::ReserveNames() {
    try {
        // A few people have a name without the middle one too.
        NamedPeople.reserve(ExpectedLines + ExpectedLines / 4);
        // A line whose parents are named enters as the numbers it gives say (a family of its
        // own, as a lone parent, where it gives none), and joins its parents' family once their
        // names are found: a family a line, not one for every two as numbers make.
        G.FamilyList.reserve(ExpectedLines);
        G.ParentPids.reserve(ExpectedLines);
        NextPending.reserve(ExpectedLines);
        NameLinks.reserve(ExpectedLines + ExpectedLines / 2);
        Waiting.reserve(ExpectedLines);
        NameTexts.reserve(ExpectedLines * 40);  // a name or two a line, of some 20 bytes
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
}

void FamilyLinkage::AddNamesOf(int record, const LinkInput& line,
                               std::vector<NamedPerson>* out) const {
    // The line's person, unless the line gave no number or one an earlier line holds.
    const int pid = G.PersonOfShared(line.RefN);
    if (pid < 0 || G.People[static_cast<std::size_t>(pid)].FirstRecord != record) return;
    if (line.NameKey != 0) out->push_back(NamedPerson{line.NameKey, pid, line.Born});
    if (line.ShortNameKey != 0) out->push_back(NamedPerson{line.ShortNameKey, pid, line.Born});
}

void FamilyLinkage::TakeNamedPeople(const std::vector<NamedPerson>& people) {
    NamedPeople.insert(NamedPeople.end(), people.begin(), people.end());
}

bool FamilyLinkage::TakeNames(int record, int pid, const LinkInput& line,
                              std::size_t firstSpouseLink) {
    if (NamesFrom == 0 && line.HasNames()) NamesFrom = record;
    if (NamesFrom != 0) {
        if (NameLinks.empty() && NamedPeople.empty()) ReserveNames();
        if (line.NameKey != 0) NamedPeople.push_back(NamedPerson{line.NameKey, pid, line.Born});
        if (line.ShortNameKey != 0) {
            NamedPeople.push_back(NamedPerson{line.ShortNameKey, pid, line.Born});
        }
    }
    if (!line.HasNames()) return true;
    auto take = [&](NameText::Role role, int link, std::uint64_t key, std::string_view name) {
        EventTextRef text{(static_cast<std::uint64_t>(NameTexts.size()) << 24) |
                          static_cast<std::uint64_t>(name.size() & 0xFFFFFF)};
        name = name.substr(0, text.Length());
        NameTexts.insert(NameTexts.end(), name.begin(), name.end());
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

// Names that differ only in their last letters differ little in the top bits of their keys:
// the bucket comes from the key's bits mixed.
std::size_t FamilyLinkage::NameTable::Bucket(std::uint64_t key) const {
    return Bits == 0 ? 0 : static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> (64 - Bits));
}

FamilyLinkage::NameTable FamilyLinkage::SortNamedPeople() {
    NameTable table;
    const std::size_t n = NamedPeople.size();
    while (table.Bits < 24 && (n >> table.Bits) > 16) ++table.Bits;  // some 16 to a bucket
    const std::size_t buckets = std::size_t{1} << table.Bits;
    // Counted and placed in parts on the pass's threads: each part's entries of a bucket
    // follow those of the parts before it.
    const std::size_t parts = std::clamp<std::size_t>(
        n / kLeastPerPart, 1, static_cast<std::size_t>(std::max(Threads, 1)));
    const std::size_t each = (n + parts - 1) / parts;
    std::vector<std::vector<int>> next(parts, std::vector<int>(buckets, 0));
    RunInParts(parts, Threads, 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t part = begin; part < end; ++part) {
            std::vector<int>& count = next[part];
            for (std::size_t k = part * each; k < std::min(n, (part + 1) * each); ++k) {
                ++count[table.Bucket(NamedPeople[k].Key)];
            }
        }
    });
    table.Start.assign(buckets + 1, 0);
    int at = 0;
    for (std::size_t b = 0; b < buckets; ++b) {
        table.Start[b] = at;
        for (std::vector<int>& count : next) {
            const int here = count[b];
            count[b] = at;
            at += here;
        }
    }
    table.Start[buckets] = at;
    BigVector<NamedPerson> sorted(n);
    RunInParts(parts, Threads, 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t part = begin; part < end; ++part) {
            std::vector<int>& place = next[part];
            for (std::size_t k = part * each; k < std::min(n, (part + 1) * each); ++k) {
                const NamedPerson& p = NamedPeople[k];
                sorted[static_cast<std::size_t>(place[table.Bucket(p.Key)]++)] = p;
            }
        }
    });
    NamedPeople.swap(sorted);
    RunInParts(buckets, Threads, kLeastPerPart / 64, [&](std::size_t begin, std::size_t end) {
        for (std::size_t b = begin; b < end; ++b) {
            std::sort(NamedPeople.begin() + table.Start[b],
                      NamedPeople.begin() + table.Start[b + 1],
                      [](const NamedPerson& x, const NamedPerson& y) {
                          if (x.Key != y.Key) return x.Key < y.Key;
                          if (x.Born != y.Born) return x.Born < y.Born;
                          return x.Pid < y.Pid;
                      });
        }
    });
    return table;
}

int FamilyLinkage::PersonNamed(const NameLink& link, const NameTable& table,
                               std::vector<NameFinding>* findings) const {
    const std::size_t bucket = table.Bucket(link.Key);
    const auto bucketBegin = NamedPeople.begin() + table.Start[bucket];
    const auto bucketEnd = NamedPeople.begin() + table.Start[bucket + 1];
    const auto begin =
        std::lower_bound(bucketBegin, bucketEnd, link.Key,
                         [](const NamedPerson& p, std::uint64_t key) { return p.Key < key; });
    const auto end =
        std::upper_bound(begin, bucketEnd, link.Key,
                         [](std::uint64_t key, const NamedPerson& p) { return key < p.Key; });
    auto byYear = [](const NamedPerson& p, int year) { return p.Born < year; };
    // The person's own entry is no candidate (one's own name in the father field).
    auto self = std::lower_bound(begin, end, link, [](const NamedPerson& p, const NameLink& l) {
        return p.Born != l.Born ? p.Born < l.Born : p.Pid < l.Pid;
    });
    const bool own = self != end && self->Pid == link.Pid;
    const int count = static_cast<int>(end - begin) - (own ? 1 : 0);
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
    std::string text = std::string(RoleKeyword(link.Of)) + " ";
    text.append(NameTexts.data() + link.Text.At(), link.Text.Length());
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
    findings->push_back(NameFinding{kind, link.Record, refN, std::move(text)});
    return -1;
}

void FamilyLinkage::LinkNames() {
    if (NameLinks.empty()) {
        NamedPeople = BigVector<NamedPerson>();
        return;
    }
    const NameTable table = SortNamedPeople();
    // The names are looked up in parts on the pass's threads; each part's findings are logged
    // after those of the parts before it, in the order of the links.
    const std::size_t links = NameLinks.size();
    const std::size_t parts = std::clamp<std::size_t>(
        links / kLeastPerPart, 1, static_cast<std::size_t>(std::max(Threads, 1)));
    const std::size_t each = (links + parts - 1) / parts;
    struct Found {
        int Pid = -1, RefN = 0;  // the person the link found, and their number; -1 for none
    };
    std::vector<Found> found(links);
    std::vector<std::vector<NameFinding>> findings(parts);
    RunInParts(parts, Threads, 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t part = begin; part < end; ++part) {
            const std::size_t stop = std::min(links, (part + 1) * each);
            for (std::size_t k = part * each; k < stop; ++k) {
                // Each lookup waits on memory: the bucket of a link some lines ahead is
                // fetched meanwhile.
                if (k + kNamesAhead < stop) {
                    const std::size_t b = table.Bucket(NameLinks[k + kNamesAhead].Key);
                    const NamedPerson* first = NamedPeople.data() + table.Start[b];
                    const NamedPerson* last = NamedPeople.data() + table.Start[b + 1];
                    for (const NamedPerson* at = first; at < last; at += 4) __builtin_prefetch(at);
                }
                const int pid = PersonNamed(NameLinks[k], table, &findings[part]);
                if (pid >= 0) found[k] = Found{pid, G.People[static_cast<std::size_t>(pid)].RefN};
            }
        }
    });
    for (std::vector<NameFinding>& part : findings) {
        for (NameFinding& f : part) {
            Findings->Texts.push_back(std::move(f.Text));
            Findings->List.push_back(
                Finding{f.Kind, f.Record, f.RefN, static_cast<int>(Findings->Texts.size() - 1)});
        }
    }
    G.NameLinksGiven = static_cast<int>(links);
    for (std::size_t k = 0; k < links; ++k) {
        const auto [pid, refN] = found[k];
        if (pid < 0) continue;
        ++G.NameLinksMatched;
        const NameLink& link = NameLinks[k];
        auto at = static_cast<std::size_t>(link.Link);
        switch (link.Of) {
            case NameText::FATHER:
                Waiting[at].Father = refN;
                Waiting[at].FatherPid = pid;
                Waiting[at].Found = true;
                break;
            case NameText::MOTHER:
                Waiting[at].Mother = refN;
                Waiting[at].MotherPid = pid;
                Waiting[at].Found = true;
                break;
            case NameText::SPOUSE:
                SpouseLinks[at].Spouse = refN;
                break;
        }
    }
    // Some hundred megabytes at a million people, whose unmapping would hold up the rest.
    ReleaseAside(NameLinks);
    ReleaseAside(NamedPeople);
    ReleaseAside(NameTexts);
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
    for (WaitingParents& w : Waiting) {
        if (!w.Found) continue;
        if (w.Father != 0 && w.Father == w.Mother) {
            const Person& p = G.People[static_cast<std::size_t>(w.Pid)];
            KeepOneParentLink(p.FirstRecord, p.RefN, &w.Mother, &w.Father);
        }
        G.People[static_cast<std::size_t>(w.Pid)].ChildOf = -1;
        AddChild(FamilyOfParents(w.Mother, w.Father, w.MotherPid, w.FatherPid), w.Pid);
    }
}
