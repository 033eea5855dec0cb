// The family linkage of pass one: every line's person is put into the family of its parents,
// in input order, and the family list grows with the families it names. Finishing the linkage
// drops the families that state no relationship, numbers the rest and builds the index of each
// person's families as a parent: the result is a FamilyGraph, which is only read from then on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/big_table.h"
#include "engine/int_map.h"
#include "engine/page_warmer.h"
#include "engine/ref_map.h"
#include "engine/threads.h"
#include "gedcom/dates.h"
#include "gedcom/family.h"
#include "gedcom/findings.h"
#include "input/link_input.h"

// One person of the family list, named by a reference number.
struct Person {
    int RefN = 0;
    int FirstRecord = 0;  // the line that holds the number; 0 while none was read
    int ChildOf = -1;     // index of the family that has the person as a child
    // Pass one: the first of the families with this father and no mother, and of those with
    // this mother and no father; the rest follow in NextPending. Such a list holds a family or
    // two. Once the spouses are linked, the same places tell where the person's families as a
    // parent are in SpouseFamilies: SpouseCount of them from SpouseFirst.
    union {
        int NoMotherHead = -1;
        int SpouseFirst;
    };
    union {
        int NoFatherHead = -1;
        int SpouseCount;
    };
    int Couple = -1;  // pass one: the first family with a mother that has the person as father
    bool IsFather = false, IsMother = false;
    char Sex = 0;  // 'M' or 'F' when the person's own sex text says so
};

// A text in the graph's table of family event texts: where it starts (40 bits) and its length
// (24 bits; a text is part of a line, which holds at most 1 MiB).
struct EventTextRef {
    std::uint64_t Bits = 0;
    std::size_t At() const { return static_cast<std::size_t>(Bits >> 24); }
    std::size_t Length() const { return static_cast<std::size_t>(Bits & 0xFFFFFF); }
};

// A family event of a finished family, as the line of a spouse gave it (its date in GEDCOM
// form where --dates made one).
struct FamilyEvent {
    int Family = 0;  // index of the family
    int Slot = 0;    // the layout's family event slot: the events of a family go in this order
    int Record = 0;  // the line that gave it
    int RefN = 0;    // the person of that line
    EventTextRef Date, Place;
};

// People and families; once finished, also each person's families as a parent. People are
// found by number or by their index (pid), families by their index (their number - 1).
class FamilyGraph {
public:
    // The families in the order of their numbers (family n is at n - 1).
    const BigVector<FAMILY>& Families() const { return FamilyList; }
    const FAMILY& FamilyAt(int family) const {
        return FamilyList[static_cast<std::size_t>(family)];
    }
    std::size_t PersonCount() const { return People.size(); }
    const Person& PersonAt(std::size_t pid) const { return People[pid]; }
    // The index of the person numbered `RefN`, -1 for none. PersonOfShared can be called from
    // several threads at once (it keeps no cache).
    int PersonOf(int RefN) const { return RefN == 0 ? -1 : PersonIndex.Find(RefN); }
    int PersonOfShared(int RefN) const { return RefN == 0 ? -1 : PersonIndex.FindShared(RefN); }
    // The families in which person `pid` is husband or wife (finished graph only).
    std::span<const int> SpouseFamiliesOf(int pid) const;
    // The family in which `Individual` is a child, or null.
    const FAMILY* FindFamily(int Individual) const;
    // The family events of family `family` (finished graph only), in the order to write them,
    // and their texts.
    std::span<const FamilyEvent> EventsOf(int family) const;
    std::string_view EventTag(const FamilyEvent& event) const {
        return EventTags[static_cast<std::size_t>(event.Slot)];
    }
    std::string_view EventText(EventTextRef text) const {
        return std::string_view(EventTexts.data(), EventTexts.size())
            .substr(text.At(), text.Length());
    }
    // The fathers, mothers and spouses the lines named by name, and how many of those names
    // found their person.
    int NamesGiven() const { return NameLinksGiven; }
    int NamesMatched() const { return NameLinksMatched; }
    // Empties the graph, giving the memory of its large tables back on up to `threads` threads
    // at once.
    void Free(int threads);

private:
    friend class FamilyLinkage;
    struct Parents {
        int Mother = -1, Father = -1;  // indexes into People
    };

    BigVector<FAMILY> FamilyList;
    BigVector<Parents> ParentPids;  // per family, beside FamilyList
    BigVector<Person> People;
    RefMap PersonIndex;
    BigVector<int> SpouseFamilies;  // see Person::SpouseFirst
    // The family events, in parts of the families: part k holds those of the families from
    // EventPartFirst[k] to EventPartFirst[k + 1], by family, then slot, then record.
    std::vector<std::vector<FamilyEvent>> EventParts;
    std::vector<int> EventPartFirst;
    std::vector<int> EventStart;  // per family: where its events start in its part; or empty
    BigVector<char> EventTexts;
    std::vector<std::string> EventTags;  // per slot
    int NameLinksGiven = 0, NameLinksMatched = 0;
};

// A father, mother or spouse that a line names by name, to be found once every line is read.
struct NameLink {
    std::uint64_t Key;
    EventTextRef Text;  // in the linkage's NameTexts
    int Record;
    int Pid;   // the line's person
    int Link;  // a parent: the entry in the waiting parents; a spouse: the entry in SpouseLinks
    std::int16_t Born;  // the person's year of birth, 0 for none (or beyond 9999)
    NameText::Role Of;
};

class FamilyLinkage {
public:
    // Findings of the linkage go to *findings; numeric dates of family events are read in
    // `dates` order.
    explicit FamilyLinkage(FindingLog* findings, DateOrder dates = DateOrder::AS_WRITTEN);
    ~FamilyLinkage();
    FamilyLinkage(const FamilyLinkage&) = delete;
    FamilyLinkage& operator=(const FamilyLinkage&) = delete;

    // Takes the person of record `record` into the family list.
    void LinkPerson(int record, const LinkInput& line);
    // Sizes the tables that grow by a line for about `lines` lines, as far as memory allows
    // (an estimate only reserves: the tables grow past it, and a reservation that cannot be
    // had is left out), and starts mapping their memory ahead on a thread of its own; WarmAhead,
    // now and then in the pass, tells that thread how far they have grown.
    void ReserveFor(std::size_t lines);
    void WarmAhead();
    // The family list as linked so far.
    const FamilyGraph& Graph() const { return G; }
    // The fathers, mothers and spouses the lines so far named by name.
    std::size_t NamesGiven() const { return NameLinks.size(); }

    // Links by name look among the names of every person, but a file that names nobody by
    // name needs no table of them: the names are kept from the first line that names a person
    // by name on, or from the start after KeepAllNames. NamesKeptFrom is the first record
    // whose names were kept, 0 while none are. The names of the lines before it are read again
    // after the pass: AddNamesOf puts those of record `record` into *out (from any thread,
    // before Finish), and TakeNamedPeople adds them to the table.
    int NamesKeptFrom() const { return NamesFrom; }
    void KeepAllNames() {
        if (NamesFrom == 0) NamesFrom = 1;
    }
    // A person's name as a key, to be found by: each line's person under its whole name, and
    // under the name without its middle name too where it has one.
    struct NamedPerson {
        NamedPerson() {}  // left unset: a table of them is filled at once after it is made
        NamedPerson(std::uint64_t key, int pid, int born) : Key(key), Pid(pid), Born(born) {}
        std::uint64_t Key;
        int Pid;
        int Born;  // the year of birth, 0 for none
    };
    void AddNamesOf(int record, const LinkInput& line, std::vector<NamedPerson>* out) const;
    void TakeNamedPeople(const std::vector<NamedPerson>& people);
    // Ends the linkage and hands out the finished graph; the linkage holds nothing after it.
    // What can be done in parts is done on up to `threads` threads at once.
    FamilyGraph Finish(int threads = 1);

private:
    // The person numbered `RefN`, made when there is none yet; inlined, as each line calls it
    // for its person and parents.
    int PersonFor(int RefN) {
        int next = static_cast<int>(G.People.size());
        int pid = G.PersonIndex.Insert(RefN, next);
        if (pid == next) {
            G.People.emplace_back();
            G.People.back().RefN = RefN;
        }
        return pid;
    }
    // The family that a child of these parents (one of them may be 0) joins.
    // The pids of the parents, where known, spare their look-ups (-1 to look them up).
    int FamilyOfParents(int Mother, int Father, int motherPid = -1, int fatherPid = -1);
    int FamilyOfCouple(int Mother, int Father, int motherPid = -1, int fatherPid = -1);
    // The family of a couple that has none yet (by FindCouple): a waiting one, or a new one.
    int NewCouple(int Mother, int Father, int motherPid, int fatherPid);
    // The pids are those of Mother and Father, or -1 to look them up.
    int NewFamily(int Mother, int Father, int motherPid, int fatherPid);
    void SetParent(int family, bool mother, int RefN, int pid);
    void AddChild(int family, int pid);
    void PushPending(int family);
    void PopPending(int family);
    int FirstChildless(int head) const;
    // The family with exactly these parents (both not 0), or -1; and a new such family.
    int FindCouple(int Mother, int Father, int fatherPid) const;
    void AddCouple(int Mother, int Father, int fatherPid, int family);
    // Calls visit(pid, family) for each parent of each family (a person who is both parents
    // once), in parts of the family list on up to Threads threads at once.
    template <typename Visit>
    void EachParentInParts(Visit visit) const;
    // Into how many parts work on `n` items is split (see kLeastPerPart).
    std::size_t PartsOf(std::size_t n) const;
    // Drops the families with no parent and those with one parent and no child, and
    // renumbers the rest; counts each person's families as a parent into their SpouseCount.
    void DropPlaceholderFamilies();
    // Fills SpouseFamilies from the counts DropPlaceholderFamilies left in SpouseCount.
    void PlaceSpouseFamilies();
    // A person whose sex text and parent role disagree, as soon as both are known.
    void NoteSexAndRole(int pid);
    void CheckParents();
    // Makes the couple of each spouse link the parents of one family, in the order of the
    // links; before the placeholder families are dropped.
    void LinkSpouses();
    struct SpouseLink;
    // What linking a spouse needs to know beforehand: the spouse's pid (-1 for one that has no
    // person yet), whether the two may not marry (the same person, or parent and child),
    // whether the spouse has no line of their own, and whether the couple has a family.
    struct SpouseCheck {
        int Spid;
        bool NotAllowed;
        bool WithoutLine;
        bool Married;
    };
    SpouseCheck CheckSpouse(const SpouseLink& link) const;
    void LinkSpouse(const SpouseLink& link, const SpouseCheck& check);
    // Of a line (record `record`, person `RefN`) that names one person, *Father, as both its
    // father and its mother: sets the link left out to 0 and notes the finding.
    void KeepOneParentLink(int record, int RefN, int* Mother, int* Father);
    // Puts person `pid` into the family of these parents (either may be 0); with neither, it
    // enters as a parent in the role its sex text `sex` gives.
    void LinkParents(int pid, int Mother, int Father, char sex);
    // Keeps what links by name need of the line: the person's names, and the people the line
    // names by name. False when a parent of the line is given by name.
    bool TakeNames(int record, int pid, const LinkInput& line, std::size_t firstSpouseLink);
    // Finds the person of each name a line gave, and moves each child whose parent's name
    // found its person into the family of its parents; before the spouses are linked.
    void LinkNames();
    void MoveNamedChildren();
    // The people who bear each name: NamedPeople in buckets by key (Bucket), each sorted by
    // key, year of birth and person, so that a name's people stand together by year of birth.
    struct NameTable {
        int Bits = 0;            // 2^Bits buckets
        std::vector<int> Start;  // per bucket and one more: where its entries begin
        std::size_t Bucket(std::uint64_t key) const;
    };
    NameTable SortNamedPeople();
    // A finding of the names, with its text, made on any thread and logged in link order.
    struct NameFinding {
        FindingKind Kind;
        int Record, RefN;
        std::string Text;
    };
    // The person named by `link`'s name, -1 for none; a finding into *findings when none or
    // several fit. Reads only: runs on any thread.
    int PersonNamed(const NameLink& link, const NameTable& table,
                    std::vector<NameFinding>* findings) const;
    void OrderSpouseFamilies();
    // Orders the spouse families of the people of SpouseLinks from `first` to `end`.
    void OrderSpouseFamilies(std::size_t first, std::size_t end);
    // 'M' or 'F' as the person's sex text, or else their one parent role, says; 0 for neither.
    char SexOf(int pid) const;
    // True when `parent` is a parent of person `child`.
    bool IsParentOf(int parent, int child) const;
    // Puts the family events into the finished families, once each family's spouses are known.
    void PlaceFamilyEvents();
    // Gives back the pages mapped ahead of the finished tables.
    void DropPagesAhead();
    // The events of a part of the families, kept, and the findings of keeping them.
    struct EventPart {
        std::vector<FamilyEvent> Events;
        FindingLog Log;
    };
    void GatherFamilyEvents(const std::vector<int>& familyOf, std::size_t begin, std::size_t end,
                            EventPart* out);
    // Puts the family's events, from `first` to `end` of `events`, in slot order and each event
    // once, from `*kept` on; *kept moves on past them. Findings go to *log.
    void KeepFamilyEvents(FamilyEvent* events, std::size_t first, std::size_t end,
                          std::size_t* kept, FindingLog* log) const;
    EventTextRef AddEventText(std::string_view text);
    // The text `text` of `line`'s store, as a text of the event table: the store's texts join
    // the table whole, at the first of its lines that gives a family event, so that each event
    // costs no copy of its own.
    EventTextRef StoredEventText(const LinkInput& line, StoredText text);
    // The date of `event` in GEDCOM form, where --dates asks for it.
    void ConvertEventDate(FamilyEvent* event);

    struct SpouseLink {
        int Record;
        int Pid;
        int Spouse;  // the reference number the line names
    };
    struct PendingEvent {
        int Pid;
        int Spouse;     // the reference number the line names
        int Link = -1;  // for a spouse given by name: its entry in SpouseLinks
        FamilyEvent Event;
    };
    // A line that gives a parent by name: its parents by number, and by name once found.
    struct WaitingParents {
        int Pid;
        int Mother, Father;
        bool Found;                          // a name found its person
        int MotherPid = -1, FatherPid = -1;  // of the parents a name found
    };
    // The family of `pending`'s couple, or -1 (finished graph only; from any thread).
    int FamilyOfEvent(const PendingEvent& pending) const;

    // Hands the memory of `table`, which is left empty, back to the system on a thread of its
    // own: unmapping a large table takes milliseconds that need not hold up the run. The
    // linkage waits for those threads when it ends.
    template <typename Table>
    void ReleaseAside(Table& table) {
        // Room for the thread first: a started thread that could not be kept would end the
        // program. Without that room the table is freed here.
        try {
            Releasers.reserve(Releasers.size() + 1);
        } catch (const std::bad_alloc&) {
            table = Table();
            return;
        }
        std::thread releaser;
        if (StartHelperThread(
                &releaser, [held = std::move(table)]() mutable { Table gone(std::move(held)); })) {
            Releasers.push_back(std::move(releaser));
        }
        table = Table();
    }

    FindingLog* Findings;
    DateOrder Dates;
    // Sized for the lines ReserveFor expects once the first line with a spouse comes, and
    // the first line that names a person by name.
    void ReserveSpouses();
    void ReserveNames();

    BigVector<SpouseLink> SpouseLinks;
    BigVector<NamedPerson> NamedPeople;
    int NamesFrom = 0;          // see NamesKeptFrom
    BigVector<char> NameTexts;  // a table of its own, so that its pages are mapped ahead
    BigVector<NameLink> NameLinks;
    BigVector<WaitingParents> Waiting;
    BigVector<PendingEvent> PendingEvents;
    std::size_t ExpectedLines = 0;
    // The store whose texts StoredEventText took last: its fill, where its texts begin in the
    // event texts and how many it held.
    std::uint64_t TextsFill = 0;
    std::size_t TextsAt = 0, TextsTaken = 0;
    std::uint64_t TaggedSlots = 0;  // the event slots below 64 whose tag is known

    int Threads = 1;  // for Finish
    // Work after the pass is split over threads in parts of at least this many items: fewer
    // are done sooner than a thread is started.
    static constexpr std::size_t kLeastPerPart = 16384;
    FamilyGraph G;
    int NextFamilyID = 1;
    BigVector<int> NextPending;  // per family: the next in its parent's pending list
    std::unique_ptr<PageWarmer> Warmer;
    std::vector<int> SexAndRole;         // people NoteSexAndRole found, for CheckParents
    IntMap<std::uint64_t> CoupleIndex;   // (mother, father) to the family, for later marriages
    std::vector<std::thread> Releasers;  // see ReleaseAside
};
