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

EventTextRef FamilyLinkage::StoredEventText(const LinkInput& line, StoredText text) {
    const MarriageStore& store = *line.Store;
    // Taken again where the store has grown since (its texts are only ever added to).
    if (store.FillNumber() != TextsFill || text.At + std::size_t{text.Length} > TextsTaken) {
        TextsAt = G.EventTexts.size();
        G.EventTexts.insert(G.EventTexts.end(), store.Texts.begin(), store.Texts.end());
        TextsFill = store.FillNumber();
        TextsTaken = store.Texts.size();
    }
    // A text is part of a line, which holds at most 1 MiB: its length fits.
    return EventTextRef{(static_cast<std::uint64_t>(TextsAt + text.At) << 24) |
                        static_cast<std::uint64_t>(text.Length & 0xFFFFFF)};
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
// and goes with it. The families of the events are looked up in parts at once; then each part of
// the families gathers its own events in their order and keeps each once, and the graph keeps
// the parts as they are.
void FamilyLinkage::PlaceFamilyEvents() {
    if (PendingEvents.empty()) return;
    const std::size_t families = G.FamilyList.size();
    const std::size_t n = PendingEvents.size();
    std::vector<int> familyOf(n);
    RunInParts(n, Threads, kLeastPerPart, [&](std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            familyOf[i] = PendingEvents[i].Event.Family = FamilyOfEvent(PendingEvents[i]);
        }
    });
    // In the order of the lines, as their findings go.
    if (Dates != DateOrder::AS_WRITTEN) {
        for (PendingEvent& pending : PendingEvents) {
            if (pending.Event.Family >= 0) ConvertEventDate(&pending.Event);
        }
    }
    G.EventStart.assign(families, 0);
    const std::size_t parts = std::min(static_cast<std::size_t>(std::max(Threads, 1)),
                                       std::max<std::size_t>(n / kLeastPerPart, 1));
    std::vector<EventPart> done(parts);
    auto partBegin = [&](std::size_t part) { return families * part / parts; };
    RunInParts(parts, Threads, 1, [&](std::size_t first, std::size_t end) {
        for (std::size_t part = first; part < end; ++part) {
            GatherFamilyEvents(familyOf, partBegin(part), partBegin(part + 1), &done[part]);
        }
    });
    G.EventParts.resize(parts);
    G.EventPartFirst.resize(parts + 1);
    for (std::size_t part = 0; part < parts; ++part) {
        for (Finding finding : done[part].Log.List) {
            if (FindingHasText(finding.Kind)) {
                Findings->Texts.push_back(
                    std::move(done[part].Log.Texts[static_cast<std::size_t>(finding.Other)]));
                finding.Other = static_cast<int>(Findings->Texts.size() - 1);
            }
            Findings->List.push_back(finding);
        }
        G.EventParts[part] = std::move(done[part].Events);
        G.EventPartFirst[part] = static_cast<int>(partBegin(part));
    }
    G.EventPartFirst[parts] = static_cast<int>(families);
    ReleaseAside(PendingEvents);
}

// The events of families `begin` to `end` into out->Events, by family, then slot, then line,
// each kept once; G.EventStart of each of these families tells where its events begin there.
void FamilyLinkage::GatherFamilyEvents(const std::vector<int>& familyOf, std::size_t begin,
                                       std::size_t end, EventPart* out) {
    std::vector<int>& start = G.EventStart;
    auto mine = [&](int family) {
        return family >= 0 && static_cast<std::size_t>(family) >= begin &&
               static_cast<std::size_t>(family) < end;
    };
    for (int family : familyOf) {
        if (mine(family)) ++start[static_cast<std::size_t>(family)];
    }
    int count = 0;
    for (std::size_t f = begin; f < end; ++f) {
        int events = start[f];
        start[f] = count;
        count += events;
    }
    std::vector<FamilyEvent>& events = out->Events;
    events.resize(static_cast<std::size_t>(count));
    {
        std::vector<int> next(start.begin() + static_cast<std::ptrdiff_t>(begin),
                              start.begin() + static_cast<std::ptrdiff_t>(end));
        for (std::size_t i = 0; i < familyOf.size(); ++i) {
            if (!mine(familyOf[i])) continue;
            int& slot = next[static_cast<std::size_t>(familyOf[i]) - begin];
            events[static_cast<std::size_t>(slot++)] = PendingEvents[i].Event;
        }
    }
    std::size_t kept = 0;
    for (std::size_t f = begin; f < end; ++f) {
        auto first = static_cast<std::size_t>(start[f]);
        auto last = f + 1 < end ? static_cast<std::size_t>(start[f + 1]) : events.size();
        start[f] = static_cast<int>(kept);
        KeepFamilyEvents(events.data(), first, last, &kept, &out->Log);
    }
    events.resize(kept);
}

// An event given on both lines of a couple is written once; one that differs in its date or
// place is written as well, and reported.
void FamilyLinkage::KeepFamilyEvents(FamilyEvent* events, std::size_t first, std::size_t end,
                                     std::size_t* kept, FindingLog* log) const {
    if (first == end) return;
    if (end - first == 1) {  // most families: one event, nothing to compare
        events[(*kept)++] = events[first];
        return;
    }
    FamilyEvent* begin = events + first;
    FamilyEvent* stop = events + end;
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
        const FamilyEvent event = events[i];
        if (slotStart < out && events[slotStart].Slot != event.Slot) slotStart = out;
        bool same = false;
        for (std::size_t k = slotStart; k < out && !same; ++k) {
            FamilyEvent& earlier = events[k];
            if (!agree(earlier.Date, event.Date) || !agree(earlier.Place, event.Place)) continue;
            if (earlier.Date.Length() == 0) earlier.Date = event.Date;
            if (earlier.Place.Length() == 0) earlier.Place = event.Place;
            same = true;
        }
        if (same) continue;
        if (slotStart < out) {
            const FamilyEvent& earlier = events[slotStart];
            log->Texts.push_back(std::string(G.EventTag(event)) + " " + shown(event) + " (record " +
                                 std::to_string(earlier.Record) + ": " + shown(earlier) + ")");
            log->List.push_back(Finding{FindingKind::CONFLICTING_FAMILY_EVENT, event.Record,
                                        event.RefN, static_cast<int>(log->Texts.size() - 1)});
        }
        events[out++] = event;
    }
    *kept = out;
}
