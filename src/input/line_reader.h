// Reading the input a line (or a CSV record) at a time, in place, through a buffer of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The line end of the file `fd`: CR when it holds a CR and no LF outside double quotes (as
// some spreadsheets write their text files, a cell's line break a LF in its quoted field), LF
// otherwise. Reads from the start up to the first such LF, at a position of its own.
char LineEndOf(int fd);

// Reads a file one line at a time through a buffer of its own. A line is handed out in place,
// writable and NUL-terminated, without its LF and without a CR before the LF (or, for a file
// whose lines end with CR alone, without its CR: see SetLineEnd); a line longer than the limit
// is passed over whole. Memory stays within about the limit.
class LineReader {
public:
    static constexpr std::size_t kMaxLine = std::size_t{1} << 20;  // 1 MiB
    // Bytes after the end of every line handed out that stay readable (they may hold anything):
    // room for the splitter to look at a whole 64-byte block at a time.
    static constexpr std::size_t kReadSlack = 64;

    enum Result { LINE, END, TOO_LONG, READ_ERROR };

    // Reads `fd` from where it stands (which may be a pipe).
    explicit LineReader(int fd = -1) : Fd(fd) {}
    // Reads the file `fd` from byte `offset` on, at a position of its own (so that several
    // readers may share the descriptor). A byte-order mark is looked for only at offset 0.
    // `expect`, when not 0, is about how many bytes will be wanted: reads ask for little more.
    void Attach(int fd, std::uint64_t offset = 0, std::uint64_t expect = 0);
    // The byte that ends a line: LF (the default), or CR for a file whose lines end with CR
    // alone (see LineEndOf). Kept by Attach.
    void SetLineEnd(char lineEnd) { LineEnd = lineEnd; }
    Result Next(char** line, std::size_t* length);
    // Passes over the rest of the line the reader stands in, looking at no more than `most`
    // bytes: LINE once its line end is consumed (or the file ends after some of it), TOO_LONG
    // when `most` bytes are consumed and no line end is among them, END or READ_ERROR. Each
    // byte is looked at once, so skipping costs time linear in what is skipped.
    Result SkipLine(std::uint64_t most);
    // Bytes searched for a line end so far, over every Attach: the reader's work, for tests.
    std::uint64_t BytesScanned() const { return Scanned; }
    // The next record of a CSV file (RFC 4180), handed out like a line: a line end inside a
    // quoted field belongs to the record, and a quote opens a field only at the field's start.
    // A quoted field that is still open at the end of the file, or a record of several lines
    // over the limit, is taken for a stray quote: the record is then its first line alone and
    // *unclosed is set.
    // `delimiter` is the field delimiter, -1 for none.
    Result NextCsv(int delimiter, char** record, std::size_t* length, bool* unclosed);
    // Line ends consumed so far; counted by NextCsv only.
    std::uint64_t LinesConsumed() const { return Lines; }
    std::uint64_t BytesConsumed() const { return Consumed; }
    // The file offset of the next byte not yet consumed.
    std::uint64_t Position() const { return Origin + Consumed; }
    int Errno() const { return LastErrno; }

private:
    // Where the quote states stand in a CSV record read so far.
    struct CsvScan {
        enum { FIELD_START, UNQUOTED, QUOTED, QUOTE_SEEN } State = FIELD_START;
        std::size_t Scanned = 0;          // bytes after Start run through the states
        std::size_t FirstLineEnd = 0;     // offset of the first line feed inside quotes, if any
        std::uint64_t InnerLineEnds = 0;  // line feeds inside quotes
    };
    bool Fill();
    bool SkipByteOrderMark();
    // Runs the states over the bytes held that are not scanned yet; the offset of the line
    // feed that ends the record, or -1 when the bytes held do not end it.
    std::size_t ScanCsv(int delimiter, CsvScan* scan);
    // Hands out the record that ends at `recordEnd` (see NextCsv).
    Result TakeRecord(std::size_t recordEnd, std::uint64_t innerLineEnds, char** record,
                      std::size_t* length);

    int Fd;
    char LineEnd = '\n';
    std::uint64_t Origin = 0;  // where the reading began
    std::uint64_t ReadAt = 0;  // the file offset of the next read
    std::uint64_t Expect = 0;
    bool Positional = false;  // reads at ReadAt, not from the descriptor's own offset
    std::vector<char> Buf;
    std::size_t Start = 0;
    std::size_t End = 0;
    bool AtEof = false;
    bool AtFirstLine = true;
    std::uint64_t Consumed = 0;
    std::uint64_t Lines = 0;
    std::uint64_t Scanned = 0;
    int LastErrno = 0;
};
