// What both passes over the input share: the input is cut into chunks of whole lines, which
// worker threads read (and in the second pass make into individual records) ahead of the
// consumer on the calling thread. The consumer takes the records back in input order, one at a
// time or a run of plain ones at once, each read by the same RecordReader that
// ASCII_FILE::ReadAndParseRecord uses, and does the part that must go in order: the linkage,
// the counter and keyboard, and putting each record into the file. What it has taken is all
// that counts, so an abort after any record gives the file that the line-by-line conversion
// gives.
#pragma once

#include <cstddef>
#include <cstdint>

// A run of whole records of the input, as the first pass read it.
struct Chunk {
    std::uint64_t Begin = 0;  // the file offset of its first byte
    std::uint64_t End = 0;    // the offset after its last record
    int Records = 0;
    bool Last = false;  // the input ended after it
};

// How the work is divided: worker threads (0 to do it all on the calling thread) and the
// bytes of a chunk (a plain file is cut at about that many bytes, at line ends).
// After the passes, the minimal records are made by the workers in tasks of `PeoplePerTask`
// people, then the family records in tasks of `FamiliesPerTask` families.
struct PassSettings {
    int Threads = 0;
    std::size_t ChunkBytes = std::size_t{256} << 10;
    std::size_t FamiliesPerTask = 4096;  // some hundred kilobytes of text
    std::size_t PeoplePerTask = 65536;   // a look at each, a record for few
    int RecordThreads = 0;  // for the work after pass one and the records' workers; 0: Threads
    // Pass one's workers never read the people's own name keys, which are then read again for
    // every chunk that needs them (for tests: else only the chunks read ahead of the first line
    // that names a person by name are).
    bool NameKeysAlwaysLate = false;
};
// The threads of the work after pass one: between the passes, pass two and the family records.
inline int RecordThreadsOf(const PassSettings& settings) {
    return settings.RecordThreads > 0 ? settings.RecordThreads : settings.Threads;
}
// Settings for `threads` workers (0 for as many as there are processors this process may use,
// up to 8, and up to 12 to make the records where two more are left) and an input of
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
    // Moves to and takes up to `most` records at once, each as Next and Take would, as long as
    // they are plain: read as SUCCESS, with nothing to tell about them (an unclosed quote), and
    // already at hand. Returns how many it took: 0 when the next record is no such one.
    virtual int TakePlain(int most) {
        (void)most;
        return 0;
    }
};

// Results held ahead of the consumer: enough for every worker to have one in hand and one
// done, so that none waits while the consumer catches up.
std::size_t WindowFor(int threads);

// Worker threads for `tasks` pieces of work: as many as asked for (none for a negative
// count), but no more than there are pieces.
int WorkersFor(int threads, std::size_t tasks);
