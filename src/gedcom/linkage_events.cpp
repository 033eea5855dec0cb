// The family events of the family linkage: put into the finished families through the
// spouses, each once.
#include "gedcom/linkage.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/threads.h"

EventTextRef FamilyLinkage::AddEventText(std::string_view text) {
    EventTextRef ref{(static_cast<std::uint64_t>(G.EventTexts.size()) << 24) |
                     static_cast<std::uint64_t>(text.size() & 0xFFFFFF)};
    text = text.substr(0, 0xFFFFFF);
    G.EventTexts.insert(G.EventTexts.end(), text.begin(), text.end());
    return ref;
}

void FamilyLinkage::ConvertEventDate(FamilyEvent* event) {
    if (Dates == DateOrder::AS_WRITTEN || event->Date.Length() == 0) return;
    std::string converted;
    DateForm form = GedcomDate(G.EventText(event->Date), Dates, &converted);
    if (form == DateForm::KEPT) return;
    if (form != DateForm::CONVERTED) {
        Findings->Texts.push_back(std::string(G.EventTag(*event)) + " " +
                                  std::string(G.EventText(event->Date)));
        Findings->List.push_back(Finding{DateFinding(form), event->Record, event->RefN,
                                         static_cast<int>(Findings->Texts.size() - 1)});
    }
    event->Date = AddEventText(converted);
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
