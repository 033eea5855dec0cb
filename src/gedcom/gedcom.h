// The output side of a conversion: the GEDCOM file with its header and trailer, the family
// list built by the first pass, the individual records of the second pass and the family
// records.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/big_table.h"
#include "gedcom/dates.h"
#include "engine/atomic_file.h"
#include "engine/int_map.h"
#include "engine/page_warmer.h"
#include "engine/ref_map.h"
#include "gedcom/family.h"
#include "engine/file_writer.h"
#include "common/mystddef.h"
#include "run/report.h"

class ASCII_FILE;
class Console;
class LineFields;

// What the linkage takes from a line: its own number (0 for none), its parents' (0 for none)
// and the first byte of its sex text (0 for none).
struct LinkInput {
    int RefN = 0;
    int Mother = 0;
    int Father = 0;
    char Sex = 0;
};
LinkInput ReadLinkInput(const ASCII_FILE& layout, const LineFields& line);

struct ProgramInfo {
    const char* Name;
    const char* Description;
    const char* Version;
    const char* Author;
    const char* AuthorAddress1;
    const char* AuthorAddress2;
    const char* AuthorPhone;
};

struct LocalDate {
    int Day;    // 1 to 31
    int Month;  // 1 to 12
    int Year;
};
LocalDate TodayLocal();

// Where a writer's text goes once its buffer is full: the first `size` bytes of *buffer, which
// the sink may take, leaving another buffer in its place.
class OutputSink {
public:
    virtual void Drain(std::vector<char>* buffer, std::size_t size) = 0;

protected:
    ~OutputSink() = default;
};

// What the passes found for the data-quality report, and the texts findings point to.
struct FindingLog {
    std::vector<Finding> List;
    std::vector<std::string> Texts;
};

// The one line writer: level, optional cross-reference, tag, optional value. Escapes '@' in the
// value, turns control characters into blanks, and continues values that do not fit in 255
// characters on CONC lines. Lines are put straight into a buffer through a cursor; with a sink
// the buffer goes to it between lines, once it holds about a megabyte, so a line is always whole
// in it; without one it grows and holds everything written.
class GedcomWriter {
public:
    explicit GedcomWriter(OutputSink* sink = nullptr) : Sink(sink) {}

    void WriteLine(int level, std::string_view tag);
    void WriteLine(int level, std::string_view tag, std::string_view value);
    void WriteRecordStart(char letter, int number, std::string_view tag);
    void WritePointerLine(int level, std::string_view tag, char letter, int number);
    // WriteLine(level, tag, value), given `head`, the text that it puts before the value; a
    // `plain` value (no '@', no control character) is put after it at once when it fits.
    void ValueLine(bool plain, std::string_view head, int level, std::string_view tag,
                   std::string_view value);
    // WritePointerLine with its level, tag and blank given as `head`.
    void PointerLine(std::string_view head, char letter, int number);

    // Room for `n` more bytes at the end of the buffer (which grows, but is never drained, for
    // them); the bytes written there count once EndLine(p) or Append is done.
    char* Room(std::size_t n) {
        if (OutBuf.size() - OutUsed < n) GrowBuffer(n);
        return OutBuf.data() + OutUsed;
    }
    void Append(std::string_view text);
    // Ends a line: CR LF is put at the cursor (EndLine()) or was put before `p`.
    void EndLine();
    void EndLine(char* p);

    // The text held, and its size.
    const char* Data() const { return OutBuf.data(); }
    std::size_t Size() const { return OutUsed; }
    // Gives the text held to the sink.
    void Flush();
    // Gives the first `size` bytes of the text held to `sink`, and forgets the text.
    void HandOver(OutputSink* sink, std::size_t size);
    // Forgets the text held, keeping the storage.
    void Clear() { OutUsed = 0; }

    // Working texts of one record, kept to reuse their storage.
    std::string Str, DateOut;

private:
    void GrowBuffer(std::size_t n);

    OutputSink* Sink;
    std::vector<char> OutBuf;  // OutUsed bytes of it hold text
    std::size_t OutUsed = 0;
    std::string Line;
};

class GEDCOM_FILE : private OutputSink {
public:
    // Derives the output name (beside the input, or `OutputName` when that is not null),
    // creates a temporary file beside it and writes the header. On failure stores
    // ERROR_FILE_OPEN in *Error, after a message on the input side's console.
    GEDCOM_FILE(ASCII_FILE* AsciiFile, ProgramInfo* ProgInfo, int* Error, const LocalDate& Today,
                const char* OutputName = nullptr);
    // Discards the temporary file unless Close() has put it in place.
    ~GEDCOM_FILE();
    GEDCOM_FILE(const GEDCOM_FILE&) = delete;
    GEDCOM_FILE& operator=(const GEDCOM_FILE&) = delete;

    // Pass one: takes the current line's person into the family list.
    void CreateFamilyLinkage(ASCII_FILE* AsciiFile);
    // Pass two: writes the individual record of the current line.
    void CreateIndividualRecord(ASCII_FILE* AsciiFile);
    // Writes a minimal record for everyone a family names who has no record yet, then one
    // family record per family.
    void CreateFamilyRecords();
    // CreateFamilyRecords in parts. FinishLinkage ends pass one (once; PrepareRecords does it
    // too): it drops the placeholder families and numbers the rest, and the family list stays
    // as it is from then on. FormatFamilies puts the family records of the families from
    // `first` to `end` (of FamilyCount()) into `out`; it only reads the family list, so that
    // several threads can make family records at once, to be put into the file in order by
    // WriteText after the minimal records.
    void FinishLinkage() { BuildSpouseIndex(); }
    void CreateMinimalRecords();
    std::size_t FamilyCount() const { return FamilyList.size(); }
    void FormatFamilies(std::size_t first, std::size_t end, GedcomWriter* out) const;

    // Writes the trailer and puts the file in place of the output name. SUCCESS, or
    // ERROR_FILE_WRITE after a message when anything could not be written.
    int Close();
    // Removes the temporary file: the run failed and an earlier output stays as it was.
    void Discard();

    // The families in the order of their numbers (family n is at n - 1).
    const BigVector<FAMILY>& Families() const { return FamilyList; }
    // Families in which `Individual` is husband or wife, and the one in which it is a child.
    std::span<const int> FindMarriage(int Individual);
    const FAMILY* FindFamily(int Individual) const;

    // How DATE values are written: as they come, or numeric ones in GEDCOM form.
    void setDateOrder(DateOrder order) { Dates = order; }

    // What the passes found for the data-quality report, and the texts findings point to.
    const std::vector<Finding>& Findings() const { return Own.Log.List; }
    const std::vector<std::string>& FindingTexts() const { return Own.Log.Texts; }
    // Individual records written, the minimal ones included, and of them the minimal ones.
    int getIndividualRecords() const { return Own.IndividualRecords; }
    int getMinimalRecords() const { return Own.MinimalRecords; }
    const std::string& getOutputName() const { return oFileName; }

    // The file's line writer (see GedcomWriter).
    void WriteLine(int level, std::string_view tag) { Out.WriteLine(level, tag); }
    void WriteLine(int level, std::string_view tag, std::string_view value) {
        Out.WriteLine(level, tag, value);
    }
    void WriteRecordStart(char letter, int number, std::string_view tag) {
        Out.WriteRecordStart(letter, number, tag);
    }
    void WritePointerLine(int level, std::string_view tag, char letter, int number) {
        Out.WritePointerLine(level, tag, letter, number);
    }

    // Pass one, a line at a time: takes the person of record `record` into the family list.
    void LinkPerson(int record, const LinkInput& line);
    // Sizes the tables that grow by a line for about `lines` lines, and starts mapping their
    // memory ahead on a thread of its own; WarmAhead, now and then in the pass, tells that
    // thread how far they have grown.
    void ReserveFor(std::size_t lines);
    void WarmAhead();
    // Pass two, a line at a time. PrepareRecords comes first, once the family list is complete;
    // then FormatIndividual puts the individual record of `line`, record `record`, into `out`
    // and its findings into `log`, and returns the person it is for (-1 when the line gives
    // none). It only reads the family list, so that several threads can make records at once;
    // MarkWritten(person) then counts the record as written, once it is part of the file.
    void PrepareRecords(const ASCII_FILE* AsciiFile);
    int FormatIndividual(const ASCII_FILE& layout, const LineFields& line, int record,
                         GedcomWriter* out, FindingLog* log) const;
    void MarkWritten(int person);
    // Appends the first `size` bytes of text made by FormatIndividual (which `text` then
    // forgets), and the findings from `log` from `first` to `end`.
    void WriteText(GedcomWriter* text, std::size_t size);
    void AddFindings(const FindingLog& log, std::size_t first, std::size_t end);

private:
    struct Person {
        int RefN = 0;
        int FirstRecord = 0;  // the line that holds the number; 0 while none was read
        int ChildOf = -1;     // index of the family that has the person as a child
        int NoMotherHead = -1, NoMotherTail = -1;  // families with this father and no mother
        int NoFatherHead = -1, NoFatherTail = -1;  // families with this mother and no father
        int Couple = -1;  // pass one: the first family with a mother that has the person as father
        bool IsFather = false, IsMother = false;
        char Sex = 0;  // 'M' or 'F' when the person's own sex text says so
    };

    int PersonFor(int RefN);
    // The pids are those of Mother and Father, or -1 to look them up.
    int NewFamily(int Mother, int Father, int motherPid, int fatherPid);
    void SetParent(int family, bool mother, int RefN, int pid);
    void AddChild(int family, int pid);
    void PushPending(int family);
    void PopPending(int family);
    // The family with exactly these parents (both not 0), or -1; and a new such family.
    int FindCouple(int Mother, int Father, int fatherPid) const;
    void AddCouple(int Mother, int Father, int fatherPid, int family);
    void BuildSpouseIndex();
    // FindMarriage for a person by index, once the index is built.
    std::span<const int> SpouseFamiliesOf(int pid) const;
    // Makes the event and pass-through lines of the descriptor (once per input side).
    void PrepareHeads(const ASCII_FILE* AsciiFile);
    // Calls visit(pid, family) for each parent of each family (a person who is both parents
    // once).
    template <typename Visit>
    void EachParent(Visit visit) const;
    // Drops the lone families that only held a parent's place and renumbers the rest; counts
    // each person's families as a parent into SpouseStart[pid + 2], and puts a finding for
    // each family left with one parent and no child into `lone`.
    void DropPlaceholderFamilies(std::vector<Finding>* lone);
    // A person whose sex text and parent role disagree, as soon as both are known.
    void NoteSexAndRole(int pid);
    void CheckParents(const std::vector<Finding>& lone);
    void WriteDate(const LineFields& line, int record, int RefN, std::string_view label,
                   std::string_view date, bool plain, GedcomWriter* out, FindingLog* log) const;
    void Drain(std::vector<char>* buffer, std::size_t size) override;
    void Fail(const char* what, int err);

    Console* Con;
    std::string oFileName;
    AtomicFile Output;
    std::unique_ptr<FileWriter> Writer;
    bool Failed = false;
    bool Closed = false;
    GedcomWriter Out{this};

    BigVector<FAMILY> FamilyList;
    int NextFamilyID = 1;
    BigVector<int> NextPending;  // per family: the next in its parent's pending list
    struct Parents {
        int Mother = -1, Father = -1;  // indexes into People
    };
    BigVector<Parents> ParentPids;  // per family, beside FamilyList
    BigVector<Person> People;
    std::unique_ptr<PageWarmer> Warmer;  // pass one only
    std::vector<int> SexAndRole;         // people NoteSexAndRole found, for CheckParents
    bool IsWritten(std::size_t pid) const {
        return pid / 64 < Own.WrittenBits.size() &&
               ((Own.WrittenBits[pid / 64] >> (pid % 64)) & 1) != 0;
    }
    RefMap PersonIndex;
    IntMap<std::uint64_t> CoupleIndex;  // (mother, father) to the family, for later marriages
    bool SpouseIndexBuilt = false;
    BigVector<int> SpouseStart;  // per person: where its families start in SpouseFamilies
    BigVector<int> SpouseFamilies;

    DateOrder Dates = DateOrder::AS_WRITTEN;

    const ASCII_FILE* HeadsFor = nullptr;
    std::vector<std::string> EventLines;   // "1 BIRT\r\n" per event slot
    std::vector<std::string> GedcomHeads;  // "1 NOTE " per pass-through slot

    // What the thread that writes the file changes at every record while worker threads read
    // the family list: on cache lines of its own, or each change would slow every reader.
    struct alignas(64) Tally {
        FindingLog Log;
        // A bit per person: has a record in the output. Apart from People, so that marking a
        // person touches a small table that stays in the cache.
        std::vector<std::uint64_t> WrittenBits;
        int IndividualRecords = 0;
        int MinimalRecords = 0;
    } Own;
};
