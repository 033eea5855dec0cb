// The CSV form of the input (RFC 4180): where a record ends, read by the line reader, and how
// its fields are split and unquoted.
#include <cstring>

#include "input/line_fields.h"
#include "input/line_reader.h"

namespace {
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
}  // namespace

bool LineReader::SkipByteOrderMark() {
    while (End - Start < 3 && !AtEof) {
        if (!Fill()) return false;
    }
    if (End - Start >= 3 && std::memcmp(Buf.data() + Start, "\xEF\xBB\xBF", 3) == 0) {
        Start += 3;
        Consumed += 3;
    }
    AtFirstLine = false;
    return true;
}

std::size_t LineReader::ScanCsv(int delimiter, CsvScan* scan) {
    char* base = Buf.data();
    std::size_t i = Start + scan->Scanned;
    if (scan->Scanned == 0 && End > Start) {
        // Most records are one line, and most bytes before the first quote mean nothing but
        // themselves: they are passed over without looking at each.
        auto* nl = static_cast<char*>(std::memchr(base + Start, LineEnd, End - Start));
        if (nl != nullptr) {
            auto length = static_cast<std::size_t>(nl - (base + Start));
            auto* quote = static_cast<char*>(std::memchr(base + Start, '"', length));
            if (quote == nullptr) {
                scan->Scanned = length;
                return Start + length;
            }
            i = static_cast<std::size_t>(quote - base);
            bool atStart = i == Start || static_cast<unsigned char>(base[i - 1]) == delimiter;
            scan->State = atStart ? CsvScan::FIELD_START : CsvScan::UNQUOTED;
        }
    }
    std::size_t recordEnd = kNone;
    for (; i < End; ++i) {
        auto c = static_cast<unsigned char>(base[i]);
        if (scan->State == CsvScan::QUOTED) {
            if (c == '"') {
                scan->State = CsvScan::QUOTE_SEEN;
            } else if (c == static_cast<unsigned char>(LineEnd)) {
                ++scan->InnerLineEnds;
                if (scan->FirstLineEnd == kNone) scan->FirstLineEnd = i - Start;
            }
            continue;
        }
        // A quote opens a field only at its start; after a closing quote, a second one stands
        // for a quote inside the field.
        if ((scan->State == CsvScan::FIELD_START || scan->State == CsvScan::QUOTE_SEEN) &&
            c == '"') {
            scan->State = CsvScan::QUOTED;
            continue;
        }
        if (c == static_cast<unsigned char>(LineEnd)) {
            recordEnd = i;
            break;
        }
        scan->State = c == delimiter ? CsvScan::FIELD_START : CsvScan::UNQUOTED;
    }
    scan->Scanned = i - Start;
    return recordEnd;
}

LineReader::Result LineReader::TakeRecord(std::size_t recordEnd, std::uint64_t innerLineEnds,
                                          char** record, std::size_t* length) {
    char* text = Buf.data() + Start;
    std::size_t len = recordEnd - Start;
    std::size_t next = recordEnd < End ? recordEnd + 1 : End;
    Consumed += next - Start;
    Lines += innerLineEnds + (recordEnd < End ? 1 : 0);
    Start = next;
    if (len > 0 && text[len - 1] == '\r' && LineEnd == '\n') --len;
    if (len > kMaxLine) return TOO_LONG;
    text[len] = '\0';
    *record = text;
    *length = len;
    return LINE;
}

LineReader::Result LineReader::NextCsv(int delimiter, char** record, std::size_t* length,
                                       bool* unclosed) {
    *unclosed = false;
    if (AtFirstLine && !SkipByteOrderMark()) return READ_ERROR;
    CsvScan scan;
    scan.FirstLineEnd = kNone;
    for (;;) {
        std::size_t recordEnd = ScanCsv(delimiter, &scan);
        // A quote still open at the end of the file, or a record of several lines over the
        // limit, was a stray one: the record is then its first line.
        bool stray = false;
        if (recordEnd == kNone && AtEof) {
            if (Start == End) return END;
            recordEnd = End;  // a last record without a line end
            stray = scan.State == CsvScan::QUOTED;
        }
        bool tooLong = (recordEnd == kNone ? End : recordEnd) - Start > kMaxLine + 1;
        if (tooLong && scan.FirstLineEnd != kNone) stray = true;
        if (stray) {
            *unclosed = true;
            scan.InnerLineEnds = 0;
            recordEnd = scan.FirstLineEnd != kNone ? Start + scan.FirstLineEnd : End;
        }
        if (recordEnd != kNone) return TakeRecord(recordEnd, scan.InnerLineEnds, record, length);
        if (End - Start > kMaxLine + 1) {
            // One line over the limit: passed over like any such line.
            char* unused = nullptr;
            std::size_t unusedLength = 0;
            if (Next(&unused, &unusedLength) == READ_ERROR) return READ_ERROR;
            ++Lines;
            return TOO_LONG;
        }
        if (!Fill()) return READ_ERROR;
    }
}

std::size_t LineFields::SplitCsvFields(char* record, std::size_t length) {
    char* end = record + length;
    int delimiter = Delimeter == '\0' ? -1 : static_cast<unsigned char>(Delimeter);
    auto isDelimiter = [delimiter](char c) { return static_cast<unsigned char>(c) == delimiter; };
    std::size_t count = Fields.size();
    std::size_t pos = 0;
    char* p = record;
    while (pos < count) {
        char* start = p;
        char* w;  // end of the field's text
        char* r;  // the delimiter after the field, or the record's end
        if (p < end && *p == '"') {
            // The text is moved toward the start as "" becomes " and CR LF becomes LF.
            w = p;
            r = p + 1;
            while (r < end) {
                if (*r == '"') {
                    if (r + 1 < end && r[1] == '"') {
                        *w++ = '"';
                        r += 2;
                        continue;
                    }
                    ++r;
                    break;
                }
                if (*r == '\r' && r + 1 < end && r[1] == '\n') ++r;
                *w++ = *r++;
            }
            // Text after the closing quote is kept as it stands.
            while (r < end && !isDelimiter(*r)) *w++ = *r++;
        } else {
            r = delimiter < 0 ? end
                              : static_cast<char*>(
                                    std::memchr(p, delimiter, static_cast<std::size_t>(end - p)));
            if (r == nullptr) r = end;
            w = r;
        }
        for (char* z = start; z < w; ++z) {
            if (*z == '\0') *z = ' ';
        }
        if (w > start) {
            *w = '\0';
            Fields[pos] = start;
        }
        ++pos;
        if (r >= end) break;
        p = r + 1;
    }
    return pos;
}
