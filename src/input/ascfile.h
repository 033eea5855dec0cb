// The input side of a conversion: the delimited input file, the record descriptor that maps
// its fields, and the fields of the line read last.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/mystddef.h"

class Console;

struct NAME_INDEX {
    int First = -1;
    int Last = -1;
    int Middle = -1;
    int Format = 0;  // 0 FML, 1 FLM, 2 LFM: the order the NAME keyword gave
};

struct SUBMITTER {
    BOOL RecordValid = FALSE;
    int Index = -1;
    std::optional<std::string> FirstName, MiddleName, LastName, Addr1, Addr2, City, State, Zip,
        Phone;
};

struct Event {
    std::string Label;       // the GEDCOM tag; never empty for a stored event
    int Date = -1;           // field index of the date
    std::vector<int> Place;  // field indexes of the place parts, in the order to join them
};

struct GEDCOM {
    std::string Label;  // the tag
    int Inx = -1;       // field index of the value
};

// Identity of an open file, to tell whether two names reach the same file.
struct FileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    bool Valid = false;
};

// Reads a file one line at a time through a buffer of its own. A line is handed out in place,
// writable and NUL-terminated, without its LF and without a CR before the LF; a line longer
// than the limit is passed over whole. Memory stays within about the limit.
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
    // Starts over from the first byte of the file.
    bool Rewind();
    Result Next(char** line, std::size_t* length);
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
    bool Fill();

    int Fd;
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
    int LastErrno = 0;
};

// The fields of one line of the input, split off it only as far as they are asked for: the
// linkage pass reads a few fields near the start of each line, the record pass all of them.
// The texts are views into the line, which must stay in place (and readable for
// LineReader::kReadSlack bytes past its end) while they are used.
class LineFields {
public:
    // Lines are split at `delimiter` into the fields 0 to `maxIndex`.
    void Configure(char delimiter, int maxIndex);
    // Forgets the current line.
    void Clear() {
        SplitCount = 0;
        SplitNext = nullptr;
    }
    // Takes `line` (`length` bytes, not 0) as the current line; `csv` splits it whole as a CSV
    // record. SUCCESS, or ERROR_NO_FIELDS (no delimiter in a multi-field layout).
    int Load(char* line, std::size_t length, bool csv);

    // The text of field `index`, null when absent (empty, past the line's end or the layout).
    const char* FieldAt(int index) const {
        if (index < 0 || index > MaxIndex) return nullptr;
        auto i = static_cast<std::size_t>(index);
        if (i >= SplitCount) SplitThrough(i);
        return Fields[i];
    }
    std::string_view Text(int index) const {
        const char* text = FieldAt(index);
        return text == nullptr
                   ? std::string_view()
                   : std::string_view(text, FieldLengths[static_cast<std::size_t>(index)]);
    }
    // True when no byte of the line is '@' or below 0x20 (false can also mean unchecked).
    bool IsPlain() const;

private:
    // Splits a CSV record; returns the number of fields found (at most the table's size).
    std::size_t SplitCsvFields(char* record, std::size_t length);
    void SplitThrough(std::size_t index) const;

    char Delimeter = static_cast<char>(0xFF);
    int MaxIndex = -1;
    // The split state of the current line, which the accessors advance.
    mutable std::vector<char*> Fields;                // into the line; null for an absent field
    mutable std::vector<std::uint32_t> FieldLengths;  // of the texts in Fields, where not null
    mutable std::size_t SplitCount = 0;  // entries of Fields that hold the current line's field
    mutable char* SplitNext = nullptr;   // where the next field starts; null past the line's end
    char* LineEnd = nullptr;
    // Delimiters and NULs not yet passed in the 64 bytes from StopBlock on, one bit each.
    mutable char* StopBlock = nullptr;
    mutable std::uint64_t StopBits = 0;
    mutable bool StopQuotes = false;   // the line may hold a double quote before StopBlock + 64
    mutable bool StopSpecial = false;  // the line holds '@' or a control byte before that
};

class ASCII_FILE {
public:
    // Opens the input and the descriptor (asking on `Con` for a name that is null), reads the
    // descriptor and sets up the field table. *Error must hold SUCCESS on entry and receives
    // a failure status: ERROR_FILE_OPEN, ERROR_NO_NAME or ERROR_MEMORY_ALLOCATION.
    ASCII_FILE(const char* AsciiName, const char* DescName, int* Error, Console* Con);
    ~ASCII_FILE();
    ASCII_FILE(const ASCII_FILE&) = delete;
    ASCII_FILE& operator=(const ASCII_FILE&) = delete;

    // Back to the first line for the second pass. SUCCESS, -1 when the file cannot be
    // repositioned, ERROR_INPUT_CHANGED when it was changed since it was opened.
    int ResetInput();
    // Reads the next line and splits it into fields. SUCCESS, ERROR_EOF, ERROR_EOL (empty
    // line), ERROR_NO_FIELDS (no delimiter in a multi-field layout), ERROR_LINE_TOO_LONG,
    // ERROR_INPUT_CHANGED (the second pass read other lines than the first, or the file was
    // written to since it was opened).
    int ReadAndParseRecord();
    // Number of the line read last in this pass, 1 for the first (with CSV: of the record).
    int getRecordNumber() const { return RecordNumber; }
    // Reads the input as CSV from now on (see LineReader::NextCsv).
    void setCsv(bool csv) { Csv = csv; }
    // With CSV: the line on which the record read last begins when it held a stray quote (see
    // LineReader::NextCsv; the line is then split as a plain line); 0 otherwise.
    int getUnclosedQuoteLine() const { return UnclosedQuoteLine; }
    // About how many lines the input holds, from its size and the lines read so far in this
    // pass (0 before the first): for sizing tables ahead.
    std::size_t EstimatedRecords() const;

    int ReadDescriptorFile();

    // Setters used by the descriptor keyword handlers.
    int getMaxIndex() const { return MaxIndex; }
    void setMaxIndex(int index) { MaxIndex = index; }
    void setDelimeter(const char* pDel) { Delimeter = pDel[0]; }
    void setRefnInx(int index) { Inx_RefN = index; }
    void setSexInx(int index) { Inx_Sex = index; }
    void setOccupationInx(int index) { Inx_Occupation = index; }
    void setFatherInx(int index) { Inx_Father = index; }
    void setMotherInx(int index) { Inx_Mother = index; }
    void setNameInx(int _First, int _Middle, int _Last, int _Format);
    void setEventInx(const char* EventName, int DateInx, const std::vector<int>& PlaceInx);
    void setGedcomInx(const char* TagName, int Inx);
    void setSubmitter(SUBMITTER* _Submitter);
    // Raises MaxIndex to `index` when it is larger.
    void RaiseMaxIndex(int index) {
        if (index > MaxIndex) MaxIndex = index;
    }
    // A field number from the descriptor as a field index: number - 1, -1 for 0, an empty
    // value or one without digits; a number outside 1..65535 is reported and gives -1.
    int FieldIndex(const char* number, const char* what);
    // Prints a descriptor note: "....", the descriptor's name and line, then the text.
    void DescriptorNote(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Accessors: the datum of the current line, null when absent.
    const char* getIfilename() const { return iFileName.c_str(); }
    const char* getDfilename() const { return dFileName.c_str(); }
    const char* getRefN() const { return FieldAt(Inx_RefN); }
    const char* getMother() const { return FieldAt(Inx_Mother); }
    const char* getFather() const { return FieldAt(Inx_Father); }
    const char* getSex() const { return FieldAt(Inx_Sex); }
    const char* getOccupation() const { return FieldAt(Inx_Occupation); }
    const char* getFirstName() const { return FieldAt(Inx_Name.First); }
    const char* getLastName() const { return FieldAt(Inx_Name.Last); }
    const char* getMiddleName() const { return FieldAt(Inx_Name.Middle); }
    // The text of field index `index` (any number; -1 and indexes past the layout give an
    // absent field) as a view, empty when absent; valid until the next read.
    std::string_view getFieldText(int index) const { return Current.Text(index); }
    // True when no byte of the current line is '@' or below 0x20, so that every field text
    // can go into the output as it stands (false can also mean that it was not checked).
    bool LineIsPlain() const { return Current.IsPlain(); }
    // The fields of the line read last.
    const LineFields& getLine() const { return Current; }
    int getEventCount() const { return static_cast<int>(Inx_Event.size()); }
    int getGedcomCount() const { return static_cast<int>(Inx_GEDCOM.size()); }
    // Event slot `index`: its tag, its date text and its place parts joined with ", ".
    void getEvent(int index, std::string* Label, std::string* Date, std::string* Place) const;
    // Pass-through slot `index`: its tag and its value text (empty when the field is).
    void getGedcom(int index, std::string* Label, std::string* ValueStr) const;

    char getDelimeter() const { return Delimeter; }
    const NAME_INDEX& getNameIndex() const { return Inx_Name; }
    const SUBMITTER& getSubmitter() const { return Submitter; }
    int getRefnInx() const { return Inx_RefN; }
    int getSexInx() const { return Inx_Sex; }
    int getFatherInx() const { return Inx_Father; }
    int getMotherInx() const { return Inx_Mother; }
    int getOccupationInx() const { return Inx_Occupation; }
    const GEDCOM& getGedcomSlot(int index) const { return Inx_GEDCOM[index]; }
    const Event& getEventSlot(int index) const { return Inx_Event[index]; }

    // True when the input holds bytes above 127 and all of it, and every tag the descriptor
    // gives, is valid UTF-8, and the delimiter cannot cut a UTF-8 character.
    // The check reads the input on up to `workers` threads (setWorkers).
    bool InputIsUtf8() const;
    void setWorkers(int workers) { Workers = workers; }
    FileIdentity getInputIdentity() const { return InputId; }
    FileIdentity getDescriptorIdentity() const { return DescriptorId; }
    Console* getConsole() const { return Con; }

    // Size and modification time of the input are those it had when it was opened.
    bool InputUnchanged() const;
    // The input's descriptor (for readers of its own), and its size when it was opened.
    int getInputFd() const { return iFd; }
    std::uint64_t getInputSize() const { return static_cast<std::uint64_t>(InputSize); }
    bool getCsv() const { return Csv; }

private:
    const char* FieldAt(int index) const { return Current.FieldAt(index); }
    void StorePassThrough(const std::string& keyword, const char* value);

    Console* Con;
    std::string iFileName;
    std::string dFileName;
    int iFd = -1;
    int dFd = -1;
    LineReader Input;
    LineFields Current;
    char Delimeter = static_cast<char>(0xFF);
    int MaxIndex = -1;
    int Inx_RefN = -1;
    int Inx_Sex = -1;
    int Inx_Mother = -1;
    int Inx_Father = -1;
    int Inx_Occupation = -1;
    NAME_INDEX Inx_Name;
    SUBMITTER Submitter;
    std::vector<Event> Inx_Event;
    std::vector<GEDCOM> Inx_GEDCOM;

    int RecordNumber = 0;
    int Workers = 1;
    bool Csv = false;
    int UnclosedQuoteLine = 0;
    int DescriptorLine = 0;
    int Pass = 1;
    int PassOneRecords = 0;
    std::uint64_t PassOneBytes = 0;
    FileIdentity InputId;
    FileIdentity DescriptorId;
    off_t InputSize = 0;
    std::int64_t InputMtimeNs = 0;
};

// True when `text` is valid UTF-8 (plain ASCII is).
bool IsUtf8Text(std::string_view text);

// The descriptor keywords and their handlers. Each handler takes the value text of its line
// and returns TRUE only to stop reading the descriptor.
using KeywordHandler = BOOL (*)(ASCII_FILE* AsciiFile, char* pStr);
struct KeyWord {
    const char* KeyWord;
    int type;
    KeywordHandler func;
};
extern const KeyWord KeyWords[];

BOOL Keyword_Del(ASCII_FILE* AsciiFile, char* pStr);
BOOL Keyword_RefN(ASCII_FILE* AsciiFile, char* pStr);
BOOL Keyword_Name(ASCII_FILE* AsciiFile, char* pStr);
BOOL Keyword_Father(ASCII_FILE* AsciiFile, char* pStr);
BOOL Keyword_Mother(ASCII_FILE* AsciiFile, char* pStr);
BOOL Keyword_Event(ASCII_FILE* AsciiFile, char* pStr);
BOOL Keyword_Submtr(ASCII_FILE* AsciiFile, char* pStr);
BOOL Keyword_Sex(ASCII_FILE* AsciiFile, char* pStr);
BOOL Keyword_Occu(ASCII_FILE* AsciiFile, char* pStr);
BOOL Keyword_End(ASCII_FILE* AsciiFile, char* pStr);
