// The two passes over the input, with the reading and splitting of lines (and, in the second
// pass, the making of the individual records) done ahead on worker threads, in chunks of whole
// lines. The consumer on the calling thread takes the records back one at a time in input
// order, as ASCII_FILE::ReadAndParseRecord gives them, and does the part that must go in
// order: the linkage, the counter and keyboard, and putting each record into the file. What it
// has taken is all that counts, so an abort after any record gives the file that the line-by-
// line conversion gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ordered_work.h"
#include "gedcom/gedcom_file.h"
#include "input/ascfile.h"
#include "input/record_reader.h"

// A run of whole records of the input, as the first pass read it.
struct Chunk {
    std::uint64_t Begin = 0;  // the file offset of its first byte
    std::uint64_t End = 0;    // the offset after its last record
    int Records = 0;
    bool Last = false;  // the input ended after it
};

// How the work is divided: worker threads (0 to do it all on the calling thread) and the
// bytes of a chunk (a plain file is cut at about that many bytes, at line ends).
// After the passes, the family records are made by the workers in parts of `FamiliesPerPart`
// families.
struct PassSettings {
    int Threads = 0;
    std::size_t ChunkBytes = std::size_t{256} << 10;
    std::size_t FamiliesPerPart = 4096;  // some hundred kilobytes of text
};
// Settings for `threads` workers (0 for as many as the machine has, up to 8) and an input of
// `inputSize` bytes.
PassSettings DefaultPassSettings(int threads, std::uint64_t inputSize);

// One pass, a record at a time, in the manner of ASCII_FILE::ReadAndParseRecord.
class PassReader {
public:
    virtual ~PassReader() = default;
    // Moves to the next record: SUCCESS, ERROR_EOL, ERROR_NO_FIELDS, ERROR_LINE_TOO_LONG for a
    // record; ERROR_EOF, ERROR_FILE_READ or ERROR_INPUT_CHANGED at the end (and after it).
    virtual int Next() = 0;
    // For a record read as SUCCESS: the pass's work on it.
    virtual void Take() = 0;
    // With CSV: the line on which the current record begins when it held a stray quote.
    virtual int UnclosedQuoteLine() const { return 0; }
};

// Pass one: every record's linkage, into `gedcom`.
class LinkagePass : public PassReader {
public:
    LinkagePass(const ASCII_FILE* ascii, GEDCOM_FILE* gedcom, const PassSettings& settings);
    int Next() override;
    void Take() override;
    int UnclosedQuoteLine() const override;
    // The chunks read so far; all of the input's once Next() has given ERROR_EOF.
    const std::vector<Chunk>& Chunks() const { return T.Spans; }

    struct Record {
        LinkInput Link;
        int Status = 0;
        int UnclosedLine = 0;
    };
    struct Part {
        Chunk Span;
        std::vector<Record> Records;
        int EndStatus = 0;  // SUCCESS when more of the input follows, ERROR_EOF, ERROR_FILE_READ
    };

private:
    // Each on cache lines of its own: a worker writes its state at every field.
    struct alignas(64) Worker {
        RecordReader Reader;
    };
    bool ReadPart(int worker, std::size_t index, Part& out);
    bool ReadCsvPart(Part& out);
    // Reads one record into `out`; false, with out.EndStatus set, at the end of the input or a
    // read error.
    bool AddRecord(RecordReader& reader, Part& out);

    const ASCII_FILE* Ascii;
    GEDCOM_FILE* Gedcom;
    PassSettings Settings;
    std::size_t PlainChunks = 0;  // chunks of a plain file; a CSV file is read in one run
    // A CSV file's records can span lines, so the first worker's reader goes through it.
    std::vector<Worker> Workers;
    std::unique_ptr<OrderedWork<Part>> Work;
    // What the consumer changes at every record, on cache lines that no worker reads.
    struct alignas(64) Taking {
        std::vector<Chunk> Spans;
        Part* Current = nullptr;
        std::size_t Position = 0;  // the next record of Current
        int RecordNumber = 0;
        int Ended = 0;
    } T;
};

// After pass two: the minimal records and the family records (GEDCOM_FILE::CreateFamilyRecords),
// the family records made on worker threads while the minimal ones are written.
void WriteFamilyRecords(GEDCOM_FILE* gedcom, const PassSettings& settings);

// Pass two: the individual record of every line, into `gedcom`, over the chunks of pass one.
class RecordPass : public PassReader {
public:
    RecordPass(ASCII_FILE* ascii, GEDCOM_FILE* gedcom, std::vector<Chunk> chunks,
               const PassSettings& settings);
    ~RecordPass() override;
    int Next() override;
    void Take() override;
    // Puts the records taken into the file and ends the work ahead; before anything else uses
    // the family list.
    void Finish();

    struct Record {
        int Status = 0;
        int Person = -1;              // the person whose record this line made, or -1
        std::size_t TextEnd = 0;      // where its text ends in the part's text
        std::size_t FindingsEnd = 0;  // where its findings end in the part's log
    };
    struct Part {
        std::vector<Record> Records;
        GedcomWriter Text;
        FindingLog Log;
        int EndStatus = 0;     // SUCCESS, or ERROR_FILE_READ after the records
        bool Changed = false;  // the chunk does not hold the records it held in pass one
    };

private:
    // Each on cache lines of its own: a worker writes its state at every field.
    struct alignas(64) Worker {
        RecordReader Reader;
    };
    bool MakePart(int worker, std::size_t index, Part& out);
    void WriteTaken();

    ASCII_FILE* Ascii;
    GEDCOM_FILE* Gedcom;
    std::vector<Chunk> Spans;
    std::vector<int> FirstRecords;  // per chunk: the number of records before it
    std::vector<Worker> Workers;
    std::unique_ptr<OrderedWork<Part>> Work;
    // What the consumer changes at every record, on cache lines that no worker reads.
    struct alignas(64) Taking {
        Part* Current = nullptr;
        std::size_t Position = 0;
        std::size_t TextTaken = 0;  // bytes of Current's text that belong to records taken
        std::size_t FindingsTaken = 0;
        bool Changed = false;
        int Ended = 0;
    } T;
};
