// The output side of a conversion: the GEDCOM file with its header and trailer, the family
// list built by the first pass, the individual records of the second pass and the family
// records. The passes make records in parts on worker threads (FormatIndividual,
// FormatFamilies) and hand them back in order; CreateFamilyLinkage, CreateIndividualRecord and
// CreateFamilyRecords are the same work a line (or all of it) at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/atomic_file.h"
#include "engine/file_writer.h"
#include "gedcom/family_records.h"
#include "gedcom/findings.h"
#include "gedcom/header.h"
#include "gedcom/individual.h"
#include "gedcom/line_writer.h"
#include "gedcom/linkage.h"
#include "gedcom/output_settings.h"

class ASCII_FILE;
class Console;
class LineFields;
class RecordLayout;

class GEDCOM_FILE final : private OutputSink {
public:
    // Derives the output name (beside the input, or settings.Name) and creates a temporary
    // file beside it (none with settings.NoFile: the text made is then dropped). On failure stores
    // ERROR_FILE_OPEN in *Error, after a message on `console`.
    GEDCOM_FILE(const ASCII_FILE& AsciiFile, const OutputSettings& settings, int* Error,
                Console* console);
    // Discards the temporary file unless Close() has put it in place.
    ~GEDCOM_FILE();
    GEDCOM_FILE(const GEDCOM_FILE&) = delete;
    GEDCOM_FILE& operator=(const GEDCOM_FILE&) = delete;

    // The first lines of the file; before any record.
    void WriteHeader(const ProgramInfo& program, const HeaderFacts& facts);

    // Pass one: takes the current line's person into the family list (LinkPerson).
    void CreateFamilyLinkage(ASCII_FILE* AsciiFile);
    // Pass two: writes the individual record of the current line (FormatIndividual).
    void CreateIndividualRecord(ASCII_FILE* AsciiFile);
    // Writes a minimal record for everyone a family names who has no record yet, then one
    // family record per family (CreateMinimalRecords and FormatFamilies).
    void CreateFamilyRecords();

    // Pass one, a line at a time: takes the person of record `record` into the family list.
    void LinkPerson(int record, const LinkInput& line) { Linkage.LinkPerson(record, line); }
    // See FamilyLinkage::ReserveFor.
    void ReserveFor(std::size_t lines) { Linkage.ReserveFor(lines); }
    void WarmAhead() { Linkage.WarmAhead(); }
    // Ends pass one (once; later calls do nothing): drops the families that state no
    // relationship and numbers the rest; the family list stays as it is from then on. Parts of
    // that work run on up to `threads` threads at once.
    void FinishLinkage(int threads = 1);
    // Pass one named a father, mother or spouse by name (then the finished graph tells how
    // many of the names found their person).
    bool NamesGiven() const {
        return Finished ? Finished->NamesGiven() > 0 : Linkage.NamesGiven() > 0;
    }
    int NamesMatched() const { return Graph().NamesMatched(); }
    // See FamilyLinkage::NamesKeptFrom: the names of the lines before it are handed over after
    // pass one.
    int NamesKeptFrom() const { return Linkage.NamesKeptFrom(); }
    void AddNamesOf(int record, const LinkInput& line,
                    std::vector<FamilyLinkage::NamedPerson>* out) const {
        Linkage.AddNamesOf(record, line, out);
    }
    void TakeNamedPeople(const std::vector<FamilyLinkage::NamedPerson>& people) {
        Linkage.TakeNamedPeople(people);
    }
    int NameCount() const { return Graph().NamesGiven(); }

    // Pass two. PrepareRecords comes first, once the family list is complete; then
    // FormatIndividual puts the individual record of `line`, record `record`, into `out` and
    // its findings into `log`, and returns the person it is for (-1 when the line gives none).
    // It only reads the family list, so that several threads can make records at once;
    // MarkWritten(person) then counts the record as written, once it is part of the file.
    void PrepareRecords(const RecordLayout& layout);
    int FormatIndividual(const LineFields& line, int record, GedcomWriter* out,
                         FindingLog* log) const {
        return Records->Format(line, record, out, log);
    }
    void MarkWritten(int person);
    // Appends the first `size` bytes of text made on another writer (which then forgets its
    // text), and the findings from `log` from `first` to `end`.
    void WriteText(GedcomWriter* text, std::size_t size);
    void AddFindings(const FindingLog& log, std::size_t first, std::size_t end);
    // One finding about a line that is not handed on (with no text).
    void AddFinding(const Finding& finding) { Tally.Log.List.push_back(finding); }

    // After the passes: the minimal records (see CreateFamilyRecords), then the family records
    // of the families from `first` to `end` of FamilyCount(), made into `out`, which may be
    // another thread's writer: the text goes into the file by WriteText.
    void CreateMinimalRecords();
    std::size_t FamilyCount() const { return Graph().Families().size(); }
    void FormatFamilies(std::size_t first, std::size_t end, GedcomWriter* out) const {
        ::FormatFamilies(Graph(), first, end, out);
    }
    // The minimal records in parts, made on other threads: FormatMinimalRecords puts those of
    // the people from `first` to `end` of PersonCount() into `out` and `made` and only reads;
    // once no part is being made any more, TakeMinimalRecords counts those of every part, in
    // their order, as CreateMinimalRecords does (the text goes into the file by WriteText).
    std::size_t PersonCount() const { return Graph().PersonCount(); }
    void FormatMinimalRecords(std::size_t first, std::size_t end, GedcomWriter* out,
                              MinimalRecords* made) const {
        ::FormatMinimalRecords(Graph(), Tally.Written, first, end, out, made);
    }
    void TakeMinimalRecords(const MinimalRecords& made);

    // Writes the trailer and puts the file in place of the output name. SUCCESS, or
    // ERROR_FILE_WRITE after a message when anything could not be written. `beforeRename`,
    // when given, is called once the file is complete, before it is put in place; `inRename`
    // on the thread that renames, just before the rename.
    int Close(const std::function<void()>& beforeRename = nullptr,
              const std::function<void()>& inRename = nullptr);
    // Removes the temporary file: the run failed and an earlier output stays as it was.
    void Discard();
    // Once the file is closed: gives the memory of the finished family graph back, on up to
    // `threads` threads at once.
    void FreeGraph(int threads) {
        if (Finished) Finished->Free(threads);
    }

    // The families in the order of their numbers (family n is at n - 1).
    const BigVector<FAMILY>& Families() const { return Graph().Families(); }
    // Families in which `Individual` is husband or wife (ends pass one), and the one in which
    // it is a child.
    std::span<const int> FindMarriage(int Individual);
    const FAMILY* FindFamily(int Individual) const { return Graph().FindFamily(Individual); }

    // What the passes found for the data-quality report, and the texts findings point to.
    const std::vector<Finding>& Findings() const { return Tally.Log.List; }
    const std::vector<std::string>& FindingTexts() const { return Tally.Log.Texts; }
    // Individual records written, the minimal ones included, and of them the minimal ones.
    int getIndividualRecords() const { return Tally.IndividualRecords; }
    int getMinimalRecords() const { return Tally.MinimalRecords; }
    const std::string& getOutputName() const { return oFileName; }

    // The families and who is in them: pass one's linkage, finished once FinishLinkage ran.
    const FamilyGraph& Graph() const { return Finished ? *Finished : Linkage.Graph(); }

private:
    void Take(std::vector<char>* buffer, std::size_t size) override;
    void Fail(const char* what, int err);

    Console* Con;
    OutputSettings Settings;
    std::string oFileName;
    AtomicFile Output;
    std::unique_ptr<FileWriter> Writer;
    bool Failed = false;
    bool Closed = false;
    GedcomWriter Out{this};

    // What the thread that writes the file changes at every record while worker threads read
    // the family list: on cache lines of its own, or each change would slow every reader.
    struct alignas(64) RecordTally {
        FindingLog Log;
        PeopleWritten Written;
        int IndividualRecords = 0;
        int MinimalRecords = 0;
    } Tally;

    FamilyLinkage Linkage{&Tally.Log, Settings.Dates};
    std::optional<FamilyGraph> Finished;
    std::optional<IndividualRecords> Records;
    const RecordLayout* RecordsFor = nullptr;
};
