// The spouses of the family linkage: the marriages the lines name, linked once every line is
// read, and each person's spouse families in the order of their line.
#include "gedcom/linkage.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/threads.h"

namespace {

// Asks for the memory at `at` to be in the cache soon; a hint only.
void Prefetch(const void* at) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(at);
#else
    (void)at;
#endif
}

}  // namespace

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

// Who each spouse is, whether the link may stand and whether the couple has its family already
// (from their children) are looked up in parts at once: making the links changes none of it, as
// a link only ever gives a family without children its parents, so nobody's parents change
// meanwhile, no family goes away, and a spouse that has no person yet is allowed. Only the
// other links are made one by one, in their order.
void FamilyLinkage::LinkSpouses() {
    const std::size_t n = SpouseLinks.size();
    if (n == 0) return;
    // Left uninitialised: the parts fill it, each its own pages. Most links name a couple that
    // has its family, and are done unless there is a finding to make; each part lists the
    // others of its own links, in their order.
    std::unique_ptr<SpouseCheck[]> checks(new SpouseCheck[n]);
    const std::size_t parts = PartsOf(n);
    auto partBegin = [&](std::size_t part) { return n * part / parts; };
    std::vector<std::vector<std::size_t>> leftOf(parts);
    RunInParts(parts, Threads, 1, [&](std::size_t first, std::size_t end) {
        for (std::size_t part = first; part < end; ++part) {
            for (std::size_t i = partBegin(part); i < partBegin(part + 1); ++i) {
                checks[i] = CheckSpouse(SpouseLinks[i]);
                // 0 for a spouse given by a name that found nobody (reported by LinkNames).
                if (SpouseLinks[i].Spouse != 0 && (!checks[i].Married || checks[i].WithoutLine)) {
                    leftOf[part].push_back(i);
                }
            }
        }
    });
    std::vector<std::size_t> left;
    for (const std::vector<std::size_t>& mine : leftOf) {
        left.insert(left.end(), mine.begin(), mine.end());
    }
    // The memory of the people of the links a few places ahead is asked for before it is
    // needed: their places are known by now, and lie all over the table. Closer ahead, their
    // entries are in the cache, and tell which families the link will look at: those are asked
    // for too (a hint only, should an earlier link change them meanwhile).
    constexpr std::size_t kAhead = 8, kFamiliesAhead = 4;
    auto families = [&](int pid) {
        if (pid < 0) return;
        const Person& p = G.People[static_cast<std::size_t>(pid)];
        for (int family : {p.Couple, p.NoMotherHead, p.NoFatherHead}) {
            if (family >= 0) Prefetch(&G.FamilyList[static_cast<std::size_t>(family)]);
        }
    };
    for (std::size_t k = 0; k < left.size(); ++k) {
        if (k + kAhead < left.size()) {
            const std::size_t ahead = left[k + kAhead];
            Prefetch(&G.People[static_cast<std::size_t>(SpouseLinks[ahead].Pid)]);
            if (checks[ahead].Spid >= 0) {
                Prefetch(&G.People[static_cast<std::size_t>(checks[ahead].Spid)]);
            }
        }
        if (k + kFamiliesAhead < left.size()) {
            const std::size_t ahead = left[k + kFamiliesAhead];
            families(SpouseLinks[ahead].Pid);
            families(checks[ahead].Spid);
        }
        LinkSpouse(SpouseLinks[left[k]], checks[left[k]]);
    }
    ReleaseAside(checks);
}

FamilyLinkage::SpouseCheck FamilyLinkage::CheckSpouse(const SpouseLink& link) const {
    const int spid = link.Spouse == 0 ? -1 : G.PersonOfShared(link.Spouse);
    if (spid < 0) return SpouseCheck{-1, false, true, false};
    const int pid = link.Pid;
    const bool allowed = spid != pid && !IsParentOf(spid, pid) && !IsParentOf(pid, spid);
    const int refN = G.People[static_cast<std::size_t>(pid)].RefN;
    // Either may be the husband: the couple is looked for both ways round, as LinkSpouse does.
    const bool married = allowed && (FindCouple(link.Spouse, refN, pid) >= 0 ||
                                     FindCouple(refN, link.Spouse, spid) >= 0);
    return SpouseCheck{spid, !allowed, G.People[static_cast<std::size_t>(spid)].FirstRecord == 0,
                       married};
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
    ReleaseAside(SpouseLinks);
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
void FamilyLinkage::LinkSpouse(const SpouseLink& link, const SpouseCheck& check) {
    const int record = link.Record, pid = link.Pid, spouse = link.Spouse;
    const int refN = G.People[static_cast<std::size_t>(pid)].RefN;
    if (check.NotAllowed) {
        Findings->List.push_back(Finding{FindingKind::SPOUSE_NOT_ALLOWED, record, refN, spouse});
        return;
    }
    // A spouse without a person yet has one from an earlier link, or gets one now.
    const int spid = check.Spid >= 0 ? check.Spid : PersonFor(spouse);
    if (check.WithoutLine) {
        Findings->List.push_back(Finding{FindingKind::SPOUSE_WITHOUT_LINE, record, refN, spouse});
    }
    if (check.Married) return;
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
    NewCouple(wifeN, husbandN, wife, husband);
}
