#include "input/ascfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <limits>
#include <new>
#include <system_error>
#include <thread>

#include "console.h"
#include "engine/ordered_work.h"
#include "common/utility.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// ---------------------------------------------------------------------------------------------
// LineReader

namespace {
constexpr std::size_t kInitialBuffer = std::size_t{256} << 10;
constexpr std::size_t kLargestBuffer = LineReader::kMaxLine + (std::size_t{64} << 10);
constexpr std::size_t kReadAhead = std::size_t{4} << 10;
}  // namespace

void LineReader::Attach(int fd, std::uint64_t offset, std::uint64_t expect) {
    Fd = fd;
    Origin = ReadAt = offset;
    Expect = expect;
    Positional = true;
    Start = End = 0;
    AtEof = false;
    AtFirstLine = offset == 0;
    Consumed = 0;
    Lines = 0;
}

bool LineReader::Rewind() {
    Attach(Fd);
    return true;
}

bool LineReader::Fill() {
    if (Start > 0) {
        std::memmove(Buf.data(), Buf.data() + Start, End - Start);
        End -= Start;
        Start = 0;
    }
    if (Buf.empty()) Buf.resize(kInitialBuffer);
    if (Buf.size() - End < 2 + kReadSlack) {
        Buf.resize(std::min(Buf.size() * 2, kLargestBuffer + kReadSlack));
    }
    // One byte always stays free, for the NUL after a last line without a line end, and the
    // slack after it.
    ssize_t n;
    do {
        std::size_t room = Buf.size() - End - 1 - kReadSlack;
        if (ReadAt - Origin < Expect) {
            // What is still expected, and a little for the line that runs past it; past that,
            // reads fill the buffer again.
            std::uint64_t want = Expect - (ReadAt - Origin) + kReadAhead;
            if (want < room) room = static_cast<std::size_t>(want);
        }
        n = Positional ? pread(Fd, Buf.data() + End, room, static_cast<off_t>(ReadAt))
                       : read(Fd, Buf.data() + End, room);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        LastErrno = errno;
        return false;
    }
    if (n == 0) AtEof = true;
    End += static_cast<std::size_t>(n);
    ReadAt += static_cast<std::uint64_t>(n);
    return true;
}

LineReader::Result LineReader::Next(char** line, std::size_t* length) {
    std::size_t scanned = 0;  // bytes after Start known to hold no line feed
    bool skipping = false;    // inside a line over the limit, which is passed over
    for (;;) {
        char* base = Buf.data();
        std::size_t lineEnd = 0;
        bool found = false;
        if (End > Start + scanned) {
            auto* nl = static_cast<char*>(
                std::memchr(base + Start + scanned, '\n', End - Start - scanned));
            if (nl != nullptr) {
                lineEnd = static_cast<std::size_t>(nl - base);
                found = true;
            }
        }
        if (!found && AtEof) {
            if (skipping || Start == End) {
                Consumed += End - Start;
                Start = End;
                if (!skipping) return END;
                AtFirstLine = false;
                return TOO_LONG;
            }
            lineEnd = End;  // a last line without a line end
            found = true;
        }
        if (found) {
            std::size_t next = lineEnd < End ? lineEnd + 1 : End;
            char* text = base + Start;
            std::size_t len = lineEnd - Start;
            Consumed += next - Start;
            Start = next;
            bool first = AtFirstLine;
            AtFirstLine = false;
            if (skipping) return TOO_LONG;
            if (first && len >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
                text += 3;
                len -= 3;
            }
            if (len > 0 && text[len - 1] == '\r') --len;
            if (len > kMaxLine) return TOO_LONG;
            text[len] = '\0';
            *line = text;
            *length = len;
            return LINE;
        }
        if (skipping || End - Start > kMaxLine + 1) {
            skipping = true;
            Consumed += End - Start;
            Start = End = 0;
            scanned = 0;
        } else {
            scanned = End - Start;
        }
        if (!Fill()) return READ_ERROR;
    }
}

LineReader::Result LineReader::NextCsv(int delimiter, char** record, std::size_t* length,
                                       bool* unclosed) {
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    enum State { FIELD_START, UNQUOTED, QUOTED, QUOTE_SEEN };
    *unclosed = false;
    State state = FIELD_START;
    std::size_t scanned = 0;           // bytes after Start run through the states so far
    std::size_t firstLineEnd = kNone;  // offset of the first line feed inside quotes
    std::uint64_t innerLineEnds = 0;   // line feeds inside quotes
    if (AtFirstLine) {
        while (End - Start < 3 && !AtEof) {
            if (!Fill()) return READ_ERROR;
        }
        if (End - Start >= 3 && std::memcmp(Buf.data() + Start, "\xEF\xBB\xBF", 3) == 0) {
            Start += 3;
            Consumed += 3;
        }
        AtFirstLine = false;
    }
    for (;;) {
        char* base = Buf.data();
        std::size_t i = Start + scanned;
        std::size_t recordEnd = kNone;
        if (scanned == 0 && End > Start) {
            // Most records are one line, and most bytes before the first quote mean nothing
            // but themselves: they are passed over without looking at each.
            auto* nl = static_cast<char*>(std::memchr(base + Start, '\n', End - Start));
            if (nl != nullptr) {
                auto length = static_cast<std::size_t>(nl - (base + Start));
                auto* quote = static_cast<char*>(std::memchr(base + Start, '"', length));
                if (quote == nullptr) {
                    recordEnd = i = Start + length;
                } else {
                    i = static_cast<std::size_t>(quote - base);
                    bool atStart =
                        i == Start || static_cast<unsigned char>(base[i - 1]) == delimiter;
                    state = atStart ? FIELD_START : UNQUOTED;
                }
            }
        }
        for (; i < End && recordEnd == kNone; ++i) {
            auto c = static_cast<unsigned char>(base[i]);
            if (state == QUOTED) {
                if (c == '"') {
                    state = QUOTE_SEEN;
                } else if (c == '\n') {
                    ++innerLineEnds;
                    if (firstLineEnd == kNone) firstLineEnd = i - Start;
                }
                continue;
            }
            // A quote opens a field only at its start; after a closing quote, a second one
            // stands for a quote inside the field.
            if ((state == FIELD_START || state == QUOTE_SEEN) && c == '"') {
                state = QUOTED;
                continue;
            }
            if (c == '\n') {
                recordEnd = i;
                break;
            }
            state = c == delimiter ? FIELD_START : UNQUOTED;
        }
        scanned = i - Start;
        // A quote still open at the end of the file, or a record of several lines over the
        // limit, was a stray one: the record is then its first line.
        bool stray = false;
        if (recordEnd == kNone && AtEof) {
            if (Start == End) return END;
            recordEnd = End;  // a last record without a line end
            stray = state == QUOTED;
        }
        bool tooLong = (recordEnd == kNone ? End : recordEnd) - Start > kMaxLine + 1;
        if (tooLong && firstLineEnd != kNone) stray = true;
        if (stray) {
            *unclosed = true;
            innerLineEnds = 0;
            recordEnd = firstLineEnd != kNone ? Start + firstLineEnd : End;
        }
        if (recordEnd != kNone) {
            char* text = base + Start;
            std::size_t len = recordEnd - Start;
            std::size_t next = recordEnd < End ? recordEnd + 1 : End;
            Consumed += next - Start;
            Lines += innerLineEnds + (recordEnd < End ? 1 : 0);
            Start = next;
            if (len > 0 && text[len - 1] == '\r') --len;
            if (len > kMaxLine) return TOO_LONG;
            text[len] = '\0';
            *record = text;
            *length = len;
            return LINE;
        }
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

// ---------------------------------------------------------------------------------------------
// Opening the files

namespace {

// Opens `name` for reading; a directory (and, when `regularOnly`, anything but a regular file)
// is refused. Returns the descriptor, or -1 with a reason in *why.
int OpenForReading(const std::string& name, bool regularOnly, std::string* why) {
    // A FIFO would hold the open until something writes to it: where only a regular file will
    // do, the open does not wait. Elsewhere an interrupt (EINTR) ends the wait.
    int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0));
    if (fd >= 0 && regularOnly) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (fd < 0) {
        *why = std::strerror(errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        *why = std::strerror(errno);
        close(fd);
        return -1;
    }
    if (S_ISDIR(st.st_mode)) {
        *why = "it is a directory";
        close(fd);
        return -1;
    }
    if (regularOnly && !S_ISREG(st.st_mode)) {
        *why = "not a regular file; the input is read twice, so it must be a file";
        close(fd);
        return -1;
    }
    if (regularOnly) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

FileIdentity IdentityOf(int fd) {
    FileIdentity id;
    struct stat st;
    if (fd >= 0 && fstat(fd, &st) == 0) {
        id.Device = st.st_dev;
        id.Inode = st.st_ino;
        id.Valid = true;
    }
    return id;
}

std::int64_t MtimeNs(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace

ASCII_FILE::ASCII_FILE(const char* AsciiName, const char* DescName, int* Error, Console* Con)
    : Con(Con) {
    std::string name;
    if (AsciiName == nullptr) {
        Con->Print("          Enter ASCII (input) file name: ");
        if (!Con->ReadLine(&name)) {
            Con->Print("\n*** No input file name: the console input has ended\n");
            *Error = ERROR_NO_NAME;
            return;
        }
    } else {
        name = AsciiName;
    }
    iFileName = name;
    std::string why;
    iFd = OpenForReading(iFileName, true, &why);
    if (iFd < 0) {
        Con->Printf("\n*** Error opening ASCII Input file %s\n", iFileName.c_str());
        Con->Printf("    (%s)\n", why.c_str());
        *Error = ERROR_FILE_OPEN;
        return;
    }
    Input.Attach(iFd);
    InputId = IdentityOf(iFd);
    struct stat st;
    if (fstat(iFd, &st) == 0) {
        InputSize = st.st_size;
        InputMtimeNs = MtimeNs(st);
    }

    std::string str;
    if (DescName == nullptr) {
        Con->Print("Enter ASCII Record Descriptor file name: ");
        if (!Con->ReadLine(&str)) {
            Con->Print("\n*** No descriptor file name: the console input has ended\n");
            *Error = ERROR_NO_NAME;
            return;
        }
    } else {
        str = DescName;
    }
    bool defaultExt = false;
    if (str.empty()) {
        str = WithExtension(iFileName, ".DSC");
        defaultExt = true;
    } else if (!HasExtension(str)) {
        str += ".DSC";
        defaultExt = true;
    }
    if (defaultExt) Con->Printf(".... Description filename defaulted to %s\n", str.c_str());
    dFileName = str;
    dFd = OpenForReading(dFileName, false, &why);
    if (dFd < 0) {
        Con->Printf("\n*** Error opening ASCII Record Descriptor file %s\n", dFileName.c_str());
        Con->Printf("    (%s)\n", why.c_str());
        *Error = ERROR_FILE_OPEN;
        return;
    }
    DescriptorId = IdentityOf(dFd);

    *Error = ReadDescriptorFile();
    if (*Error != SUCCESS) return;
    try {
        Current.Configure(Delimeter, MaxIndex);
    } catch (const std::bad_alloc&) {
        *Error = ERROR_MEMORY_ALLOCATION;
    }
}

ASCII_FILE::~ASCII_FILE() {
    if (iFd >= 0) close(iFd);
    if (dFd >= 0) close(dFd);
}

// ---------------------------------------------------------------------------------------------
// Reading the input

bool ASCII_FILE::InputUnchanged() const {
    struct stat st;
    return fstat(iFd, &st) == 0 && st.st_size == InputSize && MtimeNs(st) == InputMtimeNs;
}

int ASCII_FILE::ResetInput() {
    struct stat st;
    if (fstat(iFd, &st) != 0) return -1;
    if (!InputUnchanged()) return ERROR_INPUT_CHANGED;
    PassOneRecords = RecordNumber;
    PassOneBytes = Input.BytesConsumed();
    if (!Input.Rewind()) return -1;
    RecordNumber = 0;
    Pass = 2;
    return SUCCESS;
}

namespace {

// One bit for each byte of the 64 from `block` on (bit i for block[i]) that is `delimiter` or
// NUL, over the bytes before `end` only; the bytes up to end + LineReader::kReadSlack must be
// readable. A line's fields are short and of no regular length, so a search per field would
// cost a mispredicted branch or a library call for most of them.
// *quotes is set when the block may hold a double quote, *special when a byte before `end`
// is '@' or below 0x20 (neither is ever cleared here).
inline std::uint64_t StopMask(const char* block, const char* end, char delimiter, bool* quotes,
                              bool* special) {
    auto avail = static_cast<std::size_t>(end - block);
    std::uint64_t mask = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(delimiter);
    const __m128i zero = _mm_setzero_si128();
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i at = _mm_set1_epi8('@');
    const __m128i control = _mm_set1_epi8(0x1F);
    __m128i quoted = zero;
    std::uint64_t odd = 0;
    for (int k = 0; k < 4; ++k) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * k));
        __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, wanted), _mm_cmpeq_epi8(bytes, zero));
        mask |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(hits)))
                << (16 * k);
        quoted = _mm_or_si128(quoted, _mm_cmpeq_epi8(bytes, quote));
        __m128i low = _mm_cmpeq_epi8(_mm_max_epu8(bytes, control), control);  // <= 0x1F
        __m128i marks = _mm_or_si128(low, _mm_cmpeq_epi8(bytes, at));
        odd |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(marks)))
               << (16 * k);
    }
    if (_mm_movemask_epi8(quoted) != 0) *quotes = true;
    if (avail < 64) odd &= (std::uint64_t{1} << avail) - 1;
    if (odd != 0) *special = true;
#else
    *quotes = true;
    *special = true;
    static_assert(LineReader::kReadSlack >= 64);
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ull;
        constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
        const std::uint64_t pattern = kOnes * static_cast<unsigned char>(delimiter);
        for (int i = 0; i < 64; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, block + i, 8);
            std::uint64_t other = word ^ pattern;  // a delimiter is now a zero byte
            // The top bit of each byte that is zero in `word` or in `other`...
            std::uint64_t hits = ~((((word & kLow7) + kLow7) | word | kLow7) &
                                   (((other & kLow7) + kLow7) | other | kLow7));
            // ...gathered into eight bits, byte k's bit at k (the products do not overlap).
            mask |= (((hits >> 7) * 0x0102040810204080ull) >> 56) << i;
        }
    } else {
        for (int i = 0; i < 64; ++i) {
            if (block[i] == delimiter || block[i] == '\0') mask |= std::uint64_t{1} << i;
        }
    }
#endif
    if (avail < 64) mask &= (std::uint64_t{1} << avail) - 1;
    return mask;
}

}  // namespace

std::size_t ASCII_FILE::EstimatedRecords() const {
    std::uint64_t consumed = Input.BytesConsumed();
    if (RecordNumber <= 0 || consumed == 0 || InputSize <= 0) return 0;
    return static_cast<std::size_t>(static_cast<std::uint64_t>(InputSize) *
                                    static_cast<std::uint64_t>(RecordNumber) / consumed) +
           1;
}

int ASCII_FILE::ReadAndParseRecord() {
    // Every field of the line read before is gone, whatever this read finds.
    Current.Clear();
    char* line = nullptr;
    std::size_t length = 0;
    bool unclosed = false;
    auto firstLine = static_cast<int>(Input.LinesConsumed() + 1);
    UnclosedQuoteLine = 0;
    LineReader::Result result =
        Csv ? Input.NextCsv(Delimeter == '\0' ? -1 : static_cast<unsigned char>(Delimeter), &line,
                            &length, &unclosed)
            : Input.Next(&line, &length);
    switch (result) {
        case LineReader::END:
            // A change in place that keeps the size and the lines is seen by the file's time.
            if (Pass == 2 && (RecordNumber != PassOneRecords ||
                              Input.BytesConsumed() != PassOneBytes || !InputUnchanged())) {
                return ERROR_INPUT_CHANGED;
            }
            return ERROR_EOF;
        case LineReader::READ_ERROR:
            return ERROR_FILE_READ;
        case LineReader::TOO_LONG:
            ++RecordNumber;
            return ERROR_LINE_TOO_LONG;
        case LineReader::LINE:
            break;
    }
    ++RecordNumber;
    if (length == 0) return ERROR_EOL;
    if (unclosed) UnclosedQuoteLine = firstLine;
    return Current.Load(line, length, Csv && !unclosed);
}

void LineFields::Configure(char delimiter, int maxIndex) {
    Delimeter = delimiter;
    MaxIndex = maxIndex;
    Fields.assign(static_cast<std::size_t>(maxIndex + 1), nullptr);
    FieldLengths.assign(Fields.size(), 0);
    Clear();
}

int LineFields::Load(char* line, std::size_t length, bool csv) {
    SplitCount = 0;
    SplitNext = nullptr;
    bool multiField = MaxIndex > 0;
    if (csv) {
        std::fill(Fields.begin(), Fields.end(), nullptr);
        std::size_t found = SplitCsvFields(line, length);
        // The record is split whole; its texts may hold line breaks, so the writer checks them.
        SplitCount = Fields.size();
        SplitNext = nullptr;
        StopSpecial = true;
        for (std::size_t i = 0; i < Fields.size(); ++i) {
            if (Fields[i] != nullptr)
                FieldLengths[i] = static_cast<std::uint32_t>(std::strlen(Fields[i]));
        }
        if (found < 2 && multiField) {
            std::fill(Fields.begin(), Fields.end(), nullptr);
            return ERROR_NO_FIELDS;
        }
        return SUCCESS;
    }
    if (multiField && Delimeter == '\0') return ERROR_NO_FIELDS;
    if (Fields.empty()) return SUCCESS;
    SplitNext = line;
    LineEnd = line + length;
    StopBlock = line;
    StopQuotes = false;
    StopSpecial = false;
    StopBits = StopMask(line, LineEnd, Delimeter, &StopQuotes, &StopSpecial);
    // The first field is split at once: a line without a delimiter has no fields at all.
    SplitThrough(0);
    if (multiField && SplitCount == 1 && SplitNext == nullptr) {
        SplitCount = 0;
        return ERROR_NO_FIELDS;
    }
    return SUCCESS;
}

void LineFields::SplitThrough(std::size_t index) const {
    // The state lives in locals while the loop runs: the stores into the line would otherwise
    // make the compiler reload every member after each of them.
    char** fields = Fields.data();
    std::uint32_t* lengths = FieldLengths.data();
    std::size_t count = SplitCount;
    char* next = SplitNext;
    char* block = StopBlock;
    std::uint64_t stops = StopBits;
    bool quotes = StopQuotes;
    bool special = StopSpecial;
    char* const end = LineEnd;
    const char delimiter = Delimeter;
    for (; count <= index; ++count) {
        if (next == nullptr) {
            // Past the end of the line: the remaining fields are absent.
            std::fill(fields + count, fields + index + 1, nullptr);
            count = index + 1;
            break;
        }
        char* s = next;
        char* e;
        for (;;) {
            if (stops != 0) {
                e = block + std::countr_zero(stops);
                stops &= stops - 1;
                if (*e != '\0') break;
                // A NUL byte would end the text early: it becomes a blank, never a delimiter
                // (with NUL as the delimiter the line is one field, as a longer layout finds
                // no fields at all).
                *e = ' ';
                continue;
            }
            block += 64;
            if (block >= end) {
                e = end;
                break;
            }
            stops = StopMask(block, end, delimiter, &quotes, &special);
        }
        next = e < end ? e + 1 : nullptr;
        // One quote goes from each end; an empty text stays absent. (Free of branches but
        // for the rare line with quotes: whether a field is empty follows no pattern. *e is
        // always readable, and so is e[-1] when the field is not empty.)
        if (quotes) {
            s += (*s == '"') & (s < e);
            e -= (e[-static_cast<std::ptrdiff_t>(e > s)] == '"') & (e > s);
        }
        *e = '\0';
        fields[count] = e > s ? s : nullptr;
        lengths[count] = static_cast<std::uint32_t>(e - s);
    }
    SplitCount = count;
    SplitNext = next;
    StopBlock = block;
    StopBits = stops;
    StopQuotes = quotes;
    StopSpecial = special;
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

// ---------------------------------------------------------------------------------------------
// Accessors

bool LineFields::IsPlain() const {
    if (MaxIndex < 0) return true;
    SplitThrough(static_cast<std::size_t>(MaxIndex));
    return !StopSpecial;
}

void ASCII_FILE::getEvent(int index, std::string* Label, std::string* Date,
                          std::string* Place) const {
    const Event& slot = Inx_Event[static_cast<std::size_t>(index)];
    Label->assign(slot.Label);
    const char* date = FieldAt(slot.Date);
    if (date != nullptr) {
        Date->assign(date);
    } else {
        Date->clear();
    }
    Place->clear();
    for (int inx : slot.Place) {
        const char* part = FieldAt(inx);
        if (part == nullptr) continue;
        if (!Place->empty()) Place->append(", ");
        Place->append(part);
    }
}

void ASCII_FILE::getGedcom(int index, std::string* Label, std::string* ValueStr) const {
    const GEDCOM& slot = Inx_GEDCOM[static_cast<std::size_t>(index)];
    Label->assign(slot.Label);
    const char* value = FieldAt(slot.Inx);
    if (value != nullptr) {
        ValueStr->assign(value);
    } else {
        ValueStr->clear();
    }
}

// ---------------------------------------------------------------------------------------------
// Character set of the input

namespace {

// Incremental UTF-8 check: strict (no overlong forms, no surrogates, nothing above U+10FFFF).
class Utf8Check {
public:
    void Feed(const unsigned char* p, std::size_t n) {
        const unsigned char* end = p + n;
        while (p < end && Valid) {
            if (Need == 0) {
                // Fast path over plain ASCII, 32 and then eight bytes at a time.
                while (end - p >= 32) {
                    std::uint64_t w0, w1, w2, w3;
                    std::memcpy(&w0, p, 8);
                    std::memcpy(&w1, p + 8, 8);
                    std::memcpy(&w2, p + 16, 8);
                    std::memcpy(&w3, p + 24, 8);
                    if ((w0 | w1 | w2 | w3) & 0x8080808080808080ull) break;
                    p += 32;
                }
                while (end - p >= 8) {
                    std::uint64_t word;
                    std::memcpy(&word, p, 8);
                    if (word & 0x8080808080808080ull) break;
                    p += 8;
                }
                if (p == end) break;
                unsigned char c = *p++;
                if (c < 0x80) continue;
                HighSeen = true;
                if (c >= 0xC2 && c <= 0xDF) {
                    Need = 1;
                    Lo = 0x80, Hi = 0xBF;
                } else if (c >= 0xE0 && c <= 0xEF) {
                    Need = 2;
                    Lo = c == 0xE0 ? 0xA0 : 0x80;
                    Hi = c == 0xED ? 0x9F : 0xBF;
                } else if (c >= 0xF0 && c <= 0xF4) {
                    Need = 3;
                    Lo = c == 0xF0 ? 0x90 : 0x80;
                    Hi = c == 0xF4 ? 0x8F : 0xBF;
                } else {
                    Valid = false;
                    break;
                }
                // The rest of the character at once, when this chunk holds it all.
                if (end - p >= Need) {
                    if (p[0] < Lo || p[0] > Hi) {
                        Valid = false;
                        break;
                    }
                    for (int k = 1; k < Need; ++k) {
                        if ((p[k] & 0xC0) != 0x80) Valid = false;
                    }
                    p += Need;
                    Need = 0;
                    Lo = 0x80, Hi = 0xBF;
                }
            } else {
                unsigned char c = *p++;
                if (c < Lo || c > Hi) {
                    Valid = false;
                    break;
                }
                Lo = 0x80, Hi = 0xBF;
                --Need;
            }
        }
    }
    bool IsUtf8() const { return Valid && Need == 0 && HighSeen; }
    bool Complete() const { return Valid && Need == 0; }  // nothing invalid, nothing cut off
    bool Failed() const { return !Valid; }

private:
    int Need = 0;
    unsigned char Lo = 0x80, Hi = 0xBF;
    bool Valid = true;
    bool HighSeen = false;
};

}  // namespace

bool IsUtf8Text(std::string_view text) {
    Utf8Check check;
    check.Feed(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return check.Complete();
}

bool ASCII_FILE::InputIsUtf8() const {
    if (iFd < 0) return false;
    // A delimiter that can occur inside a UTF-8 character would cut characters into fields.
    auto delimiter = static_cast<unsigned char>(Delimeter);
    if (delimiter >= 0x80 && delimiter <= 0xF4) return false;
    // The descriptor's tags go onto the lines as they are.
    for (const Event& event : Inx_Event) {
        if (!IsUtf8Text(event.Label)) return false;
    }
    for (const GEDCOM& slot : Inx_GEDCOM) {
        if (!IsUtf8Text(slot.Label)) return false;
    }
    // The file is cut into pieces, one per thread, each beginning at a byte that begins a
    // character: the input is UTF-8 when every piece is, whole (no character cut off at its
    // end).
    auto size = static_cast<std::uint64_t>(InputSize);
    std::size_t pieces = size < (std::uint64_t{4} << 20) ? 1 : static_cast<std::size_t>(Workers);
    if (pieces < 1) pieces = 1;
    struct Piece {
        bool Complete = false;
        bool HighSeen = false;
    };
    std::vector<Piece> result(pieces);
    std::atomic<bool> failed{false};
    auto check = [&](std::size_t i) {
        std::uint64_t from = size * i / pieces;
        std::uint64_t to =
            i + 1 == pieces ? std::numeric_limits<std::uint64_t>::max() : size * (i + 1) / pieces;
        Utf8Check utf8;
        // A chunk that stays in the cache between the copy and the check.
        std::vector<unsigned char> chunk(std::size_t{64} << 10);
        auto starts = [](unsigned char c) { return (c & 0xC0) != 0x80; };
        // Where a piece begins: at `from` or after the at most three continuation bytes there
        // (four of them in a row are not UTF-8).
        auto boundary = [&](std::uint64_t at, std::uint64_t* out) {
            unsigned char head[4];
            ssize_t n;
            do {
                n = pread(iFd, head, sizeof head, static_cast<off_t>(at));
            } while (n < 0 && errno == EINTR);
            if (n < 0) return false;
            ssize_t k = 0;
            while (k < n && !starts(head[k])) ++k;
            if (k == 4) return false;
            *out = at + static_cast<std::uint64_t>(k);
            return true;
        };
        std::uint64_t begin = 0, end = to;
        if ((i > 0 && !boundary(from, &begin)) || (i + 1 < pieces && !boundary(to, &end))) {
            failed = true;
            return;
        }
        std::uint64_t offset = begin;
        while (offset < end && !utf8.Failed() && !failed) {
            std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), end - offset));
            ssize_t n = pread(iFd, chunk.data(), want, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            utf8.Feed(chunk.data(), static_cast<std::size_t>(n));
            offset += static_cast<std::uint64_t>(n);
        }
        if (utf8.Failed()) failed = true;
        result[i] = Piece{utf8.Complete(), utf8.IsUtf8()};
    };
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < pieces; ++i) {
        try {
            SignalsHeldBack held;
            threads.emplace_back(check, i);
        } catch (const std::system_error&) {
            // Without a thread the piece is checked here.
            check(i);
        }
    }
    check(0);
    for (std::thread& t : threads) t.join();
    if (failed) return false;
    bool high = false;
    for (const Piece& piece : result) {
        if (!piece.Complete) return false;
        high = high || piece.HighSeen;
    }
    return high;
}

// ---------------------------------------------------------------------------------------------
// The record descriptor

const KeyWord KeyWords[] = {
    {"DEL", 1, Keyword_Del},       {"REFN", 2, Keyword_RefN},     {"NAME", 3, Keyword_Name},
    {"FATHER", 4, Keyword_Father}, {"MOTHER", 5, Keyword_Mother}, {"EVENT", 6, Keyword_Event},
    {"SUBMTR", 7, Keyword_Submtr}, {"SEX", 8, Keyword_Sex},       {"OCCU", 9, Keyword_Occu},
    {"END", 10, Keyword_End},      {nullptr, 0, nullptr},
};

void ASCII_FILE::DescriptorNote(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = StringVPrintf(format, args);
    va_end(args);
    Con->Printf(".... %s line %d: %s\n", dFileName.c_str(), DescriptorLine, text.c_str());
}

int ASCII_FILE::FieldIndex(const char* number, const char* what) {
    bool inRange = true;
    std::int64_t value = ReadNumber(number, &inRange);
    if (!inRange || value < 0 || value > 65535) {
        DescriptorNote("field number %s of %s is outside 1 to 65535; %s is left out", number, what,
                       what);
        return -1;
    }
    return static_cast<int>(value) - 1;
}

void ASCII_FILE::setNameInx(int _First, int _Middle, int _Last, int _Format) {
    Inx_Name.First = _First;
    Inx_Name.Middle = _Middle;
    Inx_Name.Last = _Last;
    Inx_Name.Format = _Format;
}

void ASCII_FILE::setEventInx(const char* EventName, int DateInx, const std::vector<int>& PlaceInx) {
    Inx_Event.push_back(Event{EventName, DateInx, PlaceInx});
}

void ASCII_FILE::setGedcomInx(const char* TagName, int Inx) {
    Inx_GEDCOM.push_back(GEDCOM{TagName, Inx});
}

void ASCII_FILE::setSubmitter(SUBMITTER* _Submitter) {
    Submitter.Index = _Submitter->Index;
    Submitter.FirstName = std::move(_Submitter->FirstName);
    Submitter.MiddleName = std::move(_Submitter->MiddleName);
    Submitter.LastName = std::move(_Submitter->LastName);
    Submitter.Addr1 = std::move(_Submitter->Addr1);
    Submitter.Addr2 = std::move(_Submitter->Addr2);
    Submitter.City = std::move(_Submitter->City);
    Submitter.State = std::move(_Submitter->State);
    Submitter.Zip = std::move(_Submitter->Zip);
    Submitter.Phone = std::move(_Submitter->Phone);
}

namespace {
// The longest tag that still leaves room for a value on a GEDCOM line of 255 characters.
constexpr std::size_t kLongestTag = 200;
}  // namespace

// Checks an event label or pass-through keyword; false when it cannot be used at all.
static bool CheckTag(ASCII_FILE* AsciiFile, const char* tag, const char* what) {
    std::size_t length = std::strlen(tag);
    if (length > kLongestTag) {
        AsciiFile->DescriptorNote("%s tag is longer than %zu characters; the line is ignored", what,
                                  kLongestTag);
        return false;
    }
    // The tag goes between the level and the value as it stands: without one, after a leading
    // blank (a NUL or tab reads as one) or with an '@', a reader would split the line
    // differently or take the tag for a pointer.
    if (length == 0) {
        AsciiFile->DescriptorNote("%s line without a tag; the line is ignored", what);
        return false;
    }
    if (static_cast<unsigned char>(tag[0]) <= ' ' || std::strchr(tag, '@') != nullptr) {
        AsciiFile->DescriptorNote(
            "%s tag \"%s\" begins with a blank or holds an '@', which no GEDCOM line can carry; "
            "the line is ignored",
            what, tag);
        return false;
    }
    // The links between people and families are the program's own: a FAMS or CHIL line with a
    // field's text in place of a pointer would be a broken link in every reader. Readers take
    // the tag up to the first blank (a control character is written as one).
    std::size_t word = 0;
    while (static_cast<unsigned char>(tag[word]) > ' ') ++word;
    for (const char* link : {"FAMS", "FAMC", "HUSB", "WIFE", "CHIL"}) {
        if (word == 4 && std::strncmp(tag, link, 4) == 0) {
            AsciiFile->DescriptorNote(
                "%s tag %s is a link that the program writes itself; the line is ignored", what,
                tag);
            return false;
        }
    }
    if (!IsGedcomTag(tag)) {
        AsciiFile->DescriptorNote(
            "%s tag \"%s\" is not a valid GEDCOM tag (1 to 31 letters, digits or _); it is "
            "written as it stands",
            what, tag);
    }
    return true;
}

void ASCII_FILE::StorePassThrough(const std::string& keyword, const char* value) {
    // An empty tag would never be written: say so instead of promising it.
    if (keyword.empty()) {
        DescriptorNote("the line has no keyword before \"=\" and is skipped");
        return;
    }
    if (!CheckTag(this, keyword.c_str(), "pass-through")) return;
    if (value[0] == '\0') {
        DescriptorNote("%s has no field number; the line is ignored", keyword.c_str());
        return;
    }
    bool inRange = true;
    std::int64_t number = ReadNumber(value, &inRange);
    if (!inRange || number < 0 || number > 65535) {
        DescriptorNote("field number %s of %s is outside 0 to 65535; %s is left out", value,
                       keyword.c_str(), keyword.c_str());
        return;
    }
    setGedcomInx(keyword.c_str(), static_cast<int>(number));
    RaiseMaxIndex(static_cast<int>(number));
}

int ASCII_FILE::ReadDescriptorFile() {
    LineReader reader(dFd);
    BOOL done = FALSE;
    static char kEmpty[] = "";
    while (!done) {
        char* line = nullptr;
        std::size_t length = 0;
        LineReader::Result r = reader.Next(&line, &length);
        if (r == LineReader::END) break;
        if (r == LineReader::READ_ERROR) {
            Con->Printf("\n*** Error reading ASCII Record Descriptor file %s\n    (%s)\n",
                        dFileName.c_str(), std::strerror(reader.Errno()));
            return ERROR_FILE_READ;
        }
        ++DescriptorLine;
        if (r == LineReader::TOO_LONG) {
            DescriptorNote("the line is longer than 1 MiB and is skipped");
            continue;
        }
        if (length == 0 || line[0] == ';') continue;
        for (auto* z = static_cast<char*>(std::memchr(line, '\0', length)); z != nullptr;
             z = static_cast<char*>(std::memchr(z + 1, '\0', length - (z + 1 - line)))) {
            *z = ' ';
        }
        if (std::strchr(line, '=') == nullptr) {
            if (std::strcmp(line, "END") == 0) {
                done = Keyword_End(this, kEmpty);
            } else {
                DescriptorNote("the line has no \"=\" and is skipped");
            }
            continue;
        }
        char* keyword = findTok(line, "=\n");
        char* value = findTok(nullptr, "=\n");
        if (value == nullptr) value = kEmpty;
        const KeyWord* entry = KeyWords;
        while (entry->KeyWord != nullptr && std::strcmp(entry->KeyWord, keyword) != 0) ++entry;
        if (entry->KeyWord != nullptr) {
            done = entry->func(this, value);
        } else {
            StorePassThrough(keyword, value);
        }
    }
    return SUCCESS;
}

// ---------------------------------------------------------------------------------------------
// Keyword handlers

BOOL Keyword_Del(ASCII_FILE* AsciiFile, char* pStr) {
    AsciiFile->setDelimeter(pStr);
    return FALSE;
}

static void SingleField(ASCII_FILE* AsciiFile, char* pStr, const char* what,
                        void (ASCII_FILE::*setter)(int)) {
    int index = AsciiFile->FieldIndex(pStr, what);
    (AsciiFile->*setter)(index);
    AsciiFile->RaiseMaxIndex(index);
}

BOOL Keyword_RefN(ASCII_FILE* AsciiFile, char* pStr) {
    SingleField(AsciiFile, pStr, "REFN", &ASCII_FILE::setRefnInx);
    return FALSE;
}

BOOL Keyword_Father(ASCII_FILE* AsciiFile, char* pStr) {
    SingleField(AsciiFile, pStr, "FATHER", &ASCII_FILE::setFatherInx);
    return FALSE;
}

BOOL Keyword_Mother(ASCII_FILE* AsciiFile, char* pStr) {
    SingleField(AsciiFile, pStr, "MOTHER", &ASCII_FILE::setMotherInx);
    return FALSE;
}

BOOL Keyword_Sex(ASCII_FILE* AsciiFile, char* pStr) {
    SingleField(AsciiFile, pStr, "SEX", &ASCII_FILE::setSexInx);
    return FALSE;
}

BOOL Keyword_Occu(ASCII_FILE* AsciiFile, char* pStr) {
    SingleField(AsciiFile, pStr, "OCCU", &ASCII_FILE::setOccupationInx);
    return FALSE;
}

BOOL Keyword_Name(ASCII_FILE* AsciiFile, char* pStr) {
    int NameFields[3] = {-1, -1, -1};
    std::string pFormat;
    bool haveFormat = false;
    int position = 0;
    bool tooMany = false;
    for (char* token = findTok(pStr, ",\n"); token != nullptr; token = findTok(nullptr, ",\n")) {
        bool isNumber = token[0] >= '0' && token[0] <= '9';
        if (token[0] != '\0' && !isNumber) {
            pFormat = token;
            haveFormat = true;
            continue;
        }
        if (position >= 3) {
            tooMany = true;
            continue;
        }
        if (isNumber) {
            NameFields[position] = AsciiFile->FieldIndex(token, "NAME");
            AsciiFile->RaiseMaxIndex(NameFields[position]);
        }
        ++position;
    }
    if (tooMany) AsciiFile->DescriptorNote("NAME takes three positions; the rest is ignored");
    if (!haveFormat || pFormat == "FML") {
        AsciiFile->setNameInx(NameFields[0], NameFields[1], NameFields[2], 0);
    } else if (pFormat == "FLM") {
        AsciiFile->setNameInx(NameFields[0], NameFields[2], NameFields[1], 1);
    } else if (pFormat == "LFM") {
        AsciiFile->setNameInx(NameFields[1], NameFields[2], NameFields[0], 2);
    } else {
        AsciiFile->DescriptorNote(
            "name order \"%s\" is not FML, FLM or LFM; the NAME line changes nothing",
            pFormat.c_str());
    }
    return FALSE;
}

BOOL Keyword_Event(ASCII_FILE* AsciiFile, char* pStr) {
    std::string label;
    int dateInx = -1;
    std::vector<int> placeInx;
    int n = 0;
    for (char* token = findTok(pStr, ",\n"); token != nullptr;
         token = findTok(nullptr, ",\n"), ++n) {
        if (n == 0) {
            label = token;
        } else if (n == 1) {
            if (token[0] != '\0') dateInx = AsciiFile->FieldIndex(token, "the EVENT date");
            AsciiFile->RaiseMaxIndex(dateInx);
        } else {
            int inx = token[0] != '\0' ? AsciiFile->FieldIndex(token, "an EVENT place") : -1;
            placeInx.push_back(inx);
            AsciiFile->RaiseMaxIndex(inx);
        }
    }
    if (label.empty()) {
        AsciiFile->DescriptorNote("EVENT has no label; the line is ignored");
        return FALSE;
    }
    if (!CheckTag(AsciiFile, label.c_str(), "EVENT")) return FALSE;
    AsciiFile->setEventInx(label.c_str(), dateInx, placeInx);
    return FALSE;
}

BOOL Keyword_Submtr(ASCII_FILE* AsciiFile, char* pStr) {
    SUBMITTER submitter;
    std::optional<std::string>* slots[] = {
        &submitter.FirstName, &submitter.MiddleName, &submitter.LastName,
        &submitter.Addr1,     &submitter.Addr2,      &submitter.City,
        &submitter.State,     &submitter.Zip,        &submitter.Phone,
    };
    char* token = findTok(pStr, ",\n");
    for (auto* slot : slots) {
        if (token == nullptr) break;
        *slot = std::string(token);
        token = findTok(nullptr, ",\n");
    }
    submitter.Index = -1;
    AsciiFile->setSubmitter(&submitter);
    return FALSE;
}

BOOL Keyword_End(ASCII_FILE* AsciiFile, char* /*pStr*/) {
    AsciiFile->getConsole()->Printf("...Max Index = %d\n", AsciiFile->getMaxIndex());
    return TRUE;
}
