// One record of the input at a time: read by the line reader (a line, or a CSV record) and
// split into its fields, with the status that the passes give it. The per-line path
// (ASCII_FILE::ReadAndParseRecord) and every worker of the chunked passes read through it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/mystddef.h"
#include "input/line_fields.h"
#include "input/line_reader.h"

class RecordLayout;

class RecordReader {
public:
    // Splits records into the fields `layout` maps; `csv` reads them as CSV records; lines end
    // with `lineEnd` (see LineEndOf).
    void Configure(const RecordLayout& layout, bool csv, char lineEnd = '\n');
    // Reads `fd` from byte `offset` on (see LineReader::Attach).
    void Attach(int fd, std::uint64_t offset = 0, std::uint64_t expect = 0) {
        Reader.Attach(fd, offset, expect);
    }
    // Passes over the rest of the line the reader stands in, looking at `most` bytes at most
    // (see LineReader::SkipLine): SUCCESS (also when `most` bytes held no line end), ERROR_EOF
    // or ERROR_FILE_READ.
    int SkipLine(std::uint64_t most = UINT64_MAX);
    // Bytes the line reader searched for line ends (LineReader::BytesScanned).
    std::uint64_t BytesScanned() const { return Reader.BytesScanned(); }
    // Reads the next record and splits it. For a record: SUCCESS, ERROR_EOL (an empty line),
    // ERROR_NO_FIELDS (no delimiter in a multi-field layout) or ERROR_LINE_TOO_LONG; when no
    // record is left: ERROR_EOF, or ERROR_FILE_READ. The fields of the record before are gone
    // whatever it finds.
    int Next();
    // False for the statuses that end a pass (no record was read).
    static bool IsRecord(int status) { return status != ERROR_EOF && status != ERROR_FILE_READ; }
    // With CSV: the line on which the record read last begins when it held a stray quote (see
    // LineReader::NextCsv; it is then split as a plain line); 0 otherwise.
    int UnclosedQuoteLine() const { return Unclosed; }

    const LineFields& Fields() const { return Current; }
    std::uint64_t Position() const { return Reader.Position(); }
    std::uint64_t BytesConsumed() const { return Reader.BytesConsumed(); }

private:
    LineReader Reader;
    LineFields Current;
    bool Csv = false;
    int CsvDelimiter = -1;  // for LineReader::NextCsv
    int Unclosed = 0;
};

// About how many records a file of `fileSize` bytes holds, when `records` of them took
// `bytes`; 0 when nothing was read yet. For sizing tables ahead.
std::size_t EstimateRecordCount(std::uint64_t fileSize, std::uint64_t records, std::uint64_t bytes);
