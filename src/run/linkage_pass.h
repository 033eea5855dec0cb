// Pass one on worker threads: every record's linkage.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/ordered_work.h"
#include "gedcom/gedcom_file.h"
#include "gedcom/reference_findings.h"
#include "input/ascfile.h"
#include "input/record_reader.h"
#include "run/pass_work.h"

// Pass one: every record's linkage, into `gedcom`.
class LinkagePass : public PassReader {
public:
    LinkagePass(const ASCII_FILE* ascii, GEDCOM_FILE* gedcom, const PassSettings& settings);
    int Next() override;
    void Take() override;
    int UnclosedQuoteLine() const override;
    int TakePlain(int most) override;
    // The chunks read so far; all of the input's once Next() has given ERROR_EOF.
    const std::vector<Chunk>& Chunks() const { return Consumer.Chunks; }
    // Bytes the workers' readers searched for line ends: the pass's work, for tests.
    std::uint64_t BytesScanned() const;
    // Once the pass has ended: the most fields a line split into fields had (counted up to the
    // layout's last), and whether a field began with a double quote on a line read without
    // --csv.
    int MostFields() const;
    // After the pass: the linkage keeps the people's names from the first line that names a
    // person by name on; the names of the lines before it are read again and handed to it.
    // SUCCESS, or the status of a read that failed (the message is the caller's).
    int AddEarlierNames();
    bool SawQuotedField() const;

    struct Record {
        LinkInput Link;
        int Status = 0;
        int UnclosedLine = 0;
    };
    struct ChunkResult {
        Chunk Extent;
        std::vector<Record> Records;
        // The findings about reference texts, one for each bit of a record's Link.Odd, in
        // order; their record numbers are set when they are taken.
        FindingLog Log;
        MarriageStore Marriages;  // the records' further spouses and family events
        int EndStatus = 0;  // SUCCESS when more of the input follows, ERROR_EOF, ERROR_FILE_READ
        bool OwnNameKeys = true;  // the keys of the people's own names were read
        bool Names = false;       // a record names a person by name
    };

private:
    // Each on cache lines of its own: a worker writes its state at every field.
    struct alignas(64) Worker {
        RecordReader Reader;
        std::size_t MostFields = 0;  // looked for until a line reaches the layout's last field
        bool SawQuote = false;       // looked for until found
    };
    bool ReadChunk(Worker& w, std::size_t index, ChunkResult& out, bool ownNameKeys);
    bool ReadCsvChunk(Worker& w, ChunkResult& out);
    // Reads the chunks that hold the records before `end` again and calls visit(chunk, record,
    // line) for each such record that gave a person: a plain file's chunks on up to `threads`
    // threads at once, each chunk on one; a CSV file on this thread. SUCCESS, or the status of
    // a read that failed.
    template <typename Visit>
    int ReadAgain(int end, int threads, Visit visit);
    // Reads one record into `out`; false, with out.EndStatus set, at the end of the input or a
    // read error.
    bool AddRecord(Worker& w, ChunkResult& out);
    // Reads the current chunk again for the keys of its people's own names, which it was read
    // without; SUCCESS, or the status of a read that failed or found other records.
    int ReadOwnNameKeysAgain();
    // The linkage of the record just moved to.
    void TakeLink(const LinkInput& link);

    const ASCII_FILE* Ascii;
    GEDCOM_FILE* Gedcom;
    PassSettings Settings;
    std::size_t PlainChunks = 0;  // chunks of a plain file; a CSV file is read in one run
    // A CSV file's records can span lines, so the first worker's reader goes through it.
    std::vector<Worker> Workers;
    std::unique_ptr<Worker> Again;  // the consumer's, for ReadOwnNameKeysAgain
    // Set once a line names a person by name: until then the workers leave out the keys of the
    // people's own names, which only such a line needs.
    std::atomic<bool> NameKeysWanted{false};
    std::unique_ptr<OrderedWork<ChunkResult>> Work;
    // What the consumer changes at every record, on cache lines that no worker reads.
    struct alignas(64) Taking {
        std::vector<Chunk> Chunks;
        ChunkResult* Current = nullptr;
        std::size_t Position = 0;       // the next record of Current
        std::size_t FindingsTaken = 0;  // of Current's log
        int RecordNumber = 0;
        int Ended = 0;
    } Consumer;
};
