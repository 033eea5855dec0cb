// Pass two on worker threads: every record's individual record; then the family records.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/ordered_work.h"
#include "gedcom/gedcom_file.h"
#include "input/ascfile.h"
#include "input/record_reader.h"
#include "run/pass_work.h"

// Pass two: the individual record of every line, into `gedcom`, over the chunks of pass one.
class RecordPass : public PassReader {
public:
    RecordPass(ASCII_FILE* ascii, GEDCOM_FILE* gedcom, std::vector<Chunk> chunks,
               const PassSettings& settings);
    ~RecordPass() override;
    int Next() override;
    void Take() override;
    int TakePlain(int most) override;
    // Puts the records taken into the file and ends the work ahead, unless the pass read every
    // record: then the workers go on with the family records (MakesFamilies).
    void Finish();
    // Whether the family records come from this pass's workers: only once Finish has seen it
    // read every record (before it, or after an abort, its next results are chunks).
    bool MakesFamilies() const { return FamiliesAhead; }
    // Ends the workers, after the tasks they are running: from then on the pass reads neither
    // the input nor the family list.
    void Stop() { Work->Stop(); }
    // After Finish, where MakesFamilies: the minimal records and the family records into the
    // file, as ::WriteFamilyRecords puts them.
    void WriteFamilyRecords(const PassSettings& settings);

    struct Record {
        int Status = 0;
        int Person = -1;              // the person whose record this line made, or -1
        std::size_t TextEnd = 0;      // where its text ends in the chunk's text
        std::size_t FindingsEnd = 0;  // where its findings end in the chunk's log
    };
    struct ChunkResult {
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
    bool MakeChunk(int worker, std::size_t index, ChunkResult& out);
    void WriteTaken();
    void TakeRecord(const Record& rec);

    ASCII_FILE* Ascii;
    GEDCOM_FILE* Gedcom;
    std::vector<Chunk> Chunks;
    std::vector<int> FirstRecords;  // per chunk: the number of records before it
    std::vector<Worker> Workers;
    std::unique_ptr<OrderedWork<ChunkResult>> Work;  // the chunks, then the family parts
    std::size_t FamiliesEach = 1;                    // families a part
    std::size_t FamilyParts = 0;                     // tasks after the chunks'
    bool FamiliesAhead = false;                      // see MakesFamilies; set by Finish
    // What the consumer changes at every record, on cache lines that no worker reads.
    struct alignas(64) Taking {
        ChunkResult* Current = nullptr;
        std::size_t Position = 0;
        std::size_t TextTaken = 0;  // bytes of Current's text that belong to records taken
        std::size_t FindingsTaken = 0;
        std::size_t ChunksTaken = 0;
        bool Changed = false;
        int Ended = 0;
    } Consumer;
};

// After pass two: the minimal records and the family records (GEDCOM_FILE::CreateFamilyRecords),
// both made on worker threads in parts, in order, while the parts before them go into the file;
// by the workers of `pass` where it made them ahead (it may be null).
void WriteFamilyRecords(GEDCOM_FILE* gedcom, const PassSettings& settings,
                        RecordPass* pass = nullptr);
