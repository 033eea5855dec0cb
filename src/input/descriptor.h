// The record descriptor: the layout of the input's fields that its keywords set up, and the
// handlers of those keywords.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/mystddef.h"
#include "common/printf_format.h"
#include "input/sex_text.h"

struct NAME_INDEX {
    int First = -1;
    int Last = -1;
    int Middle = -1;
    int Format = 0;  // 0 FML, 1 FLM, 2 LFM: the order the NAME keyword gave; or one of
                     // the whole-name orders below
    // FLL or LLF (with Format 0 or 2): the surname stands in two fields, Last and Middle, joined
    // with a blank in that order (a first and a second surname; a particle and the surname).
    bool SurnameInTwo = false;
};
// The orders of a whole name in the one field First: given names first and the surname last
// (NAME=2,GIVEN-FIRST), the surname first (SURNAME-FIRST), or "Surname, Given"
// (SURNAME-COMMA). A plain NAME=2 writes the field as given names without a surname.
constexpr int kNameGivenFirst = 3, kNameSurnameFirst = 4, kNameSurnameComma = 5;

struct SUBMITTER {
    BOOL RecordValid = FALSE;
    int Index = -1;
    std::optional<std::string> FirstName, MiddleName, LastName, Addr1, Addr2, City, State, Zip,
        Phone;
};

struct Event {
    std::string Label;       // the GEDCOM tag; never empty for a stored event
    std::string Type;        // for EVEN made of a label that is no event tag: that label
    int Date = -1;           // field index of the date
    std::vector<int> Place;  // field indexes of the place parts, in the order to join them
};

struct GEDCOM {
    std::string Label;  // the tag
    int Inx = -1;       // field index of the value
};

// A datum the layout maps: what it is, its name as the descriptor gives it, and its field index.
struct Mapped {
    enum Role { REFN, NAME, SEX, OCCU, FATHER, MOTHER, SPOUSE, DATE, PLACE, TAG };
    Role What;
    std::string Name;  // "REFN", "the NAME surname", "the BIRT date", "a MARR place", "NOTE"
    int Index;
    std::string Line;  // the descriptor line that maps it: "NAME", "EVENT=BIRT", "NOTE"
    bool PassThrough() const { return What == TAG; }  // its number is the index (from 0)
};

// Which field of a line holds which datum, as field indexes (-1: not in the layout), and the
// delimiter between the fields.
class RecordLayout {
public:
    // The first byte of the delimiter; NUL when the layout has none (no DEL line, or an empty
    // one), which splits no line.
    char getDelimeter() const { return Delimiter.empty() ? '\0' : Delimiter[0]; }
    // The delimiter: one byte or the bytes of one UTF-8 character; empty when there is none.
    const std::string& getDelimiterText() const { return Delimiter; }
    bool hasDelimiter() const { return !Delimiter.empty(); }
    void setDelimiterText(const std::string& text) {
        Delimiter = text;
        DelimiterTail = text.empty() ? std::string() : text.substr(1);
    }
    // The bytes of a multi-byte delimiter after its first (getDelimeter); empty for one byte.
    const std::string& getDelimiterTail() const { return DelimiterTail; }
    // The highest field index the layout uses.
    int getMaxIndex() const { return MaxIndex; }
    void setMaxIndex(int index) { MaxIndex = index; }
    // Raises MaxIndex to `index` when it is larger.
    void RaiseMaxIndex(int index) {
        if (index > MaxIndex) MaxIndex = index;
    }

    int getRefnInx() const { return Inx_RefN; }
    void setRefnInx(int index) { Inx_RefN = index; }
    int getSexInx() const { return Inx_Sex; }
    void setSexInx(int index) { Inx_Sex = index; }
    int getOccupationInx() const { return Inx_Occupation; }
    void setOccupationInx(int index) { Inx_Occupation = index; }
    int getFatherInx() const { return Inx_Father; }
    void setFatherInx(int index) { Inx_Father = index; }
    int getMotherInx() const { return Inx_Mother; }
    void setMotherInx(int index) { Inx_Mother = index; }
    // The field of the spouses' reference numbers or names (see NextSpouseText).
    int getSpouseInx() const { return Inx_Spouse; }
    void setSpouseInx(int index) { Inx_Spouse = index; }
    const NAME_INDEX& getNameIndex() const { return Inx_Name; }
    void setNameInx(int First, int Middle, int Last, int Format, bool surnameInTwo = false) {
        Inx_Name = NAME_INDEX{First, Last, Middle, Format, surnameInTwo};
    }
    int getEventCount() const { return static_cast<int>(Inx_Event.size()); }
    const Event& getEventSlot(int index) const {
        return Inx_Event[static_cast<std::size_t>(index)];
    }
    void setEventInx(const char* EventName, int DateInx, const std::vector<int>& PlaceInx,
                     const std::string& Type = std::string()) {
        Inx_Event.push_back(Event{EventName, Type, DateInx, PlaceInx});
    }
    // Events of the family of a person and a spouse (MARR, DIV, ...), apart from the person's
    // own: they are written in the family records.
    int getFamilyEventCount() const { return static_cast<int>(Inx_FamilyEvent.size()); }
    const Event& getFamilyEventSlot(int index) const {
        return Inx_FamilyEvent[static_cast<std::size_t>(index)];
    }
    void setFamilyEventInx(const char* EventName, int DateInx, const std::vector<int>& PlaceInx) {
        Inx_FamilyEvent.push_back(Event{EventName, std::string(), DateInx, PlaceInx});
    }
    int getGedcomCount() const { return static_cast<int>(Inx_GEDCOM.size()); }
    const GEDCOM& getGedcomSlot(int index) const {
        return Inx_GEDCOM[static_cast<std::size_t>(index)];
    }
    void setGedcomInx(const char* TagName, int Inx) { Inx_GEDCOM.push_back(GEDCOM{TagName, Inx}); }
    // The SEX line's mapping of sex texts, and the line's value as written ("5,w=F").
    const SexMapping& getSexMapping() const { return SexMap; }
    const std::string& getSexLine() const { return SexLine; }
    void setSexMapping(SexMapping mapping, std::string line) {
        SexMap = std::move(mapping);
        SexLine = std::move(line);
    }
    // Every field the layout maps (those at -1 too), in the order REFN, the name parts, SEX,
    // OCCU, FATHER, MOTHER, SPOUSE, the events, the family events, the pass-through tags:
    // the one list that --check, the notes after pass one and the checks of the layout read.
    std::vector<Mapped> MappedFields() const;
    const SUBMITTER& getSubmitter() const { return Submitter; }
    void setSubmitter(SUBMITTER* _Submitter) { Submitter = std::move(*_Submitter); }

private:
    std::string Delimiter;
    std::string DelimiterTail;
    int MaxIndex = -1;
    int Inx_RefN = -1;
    int Inx_Sex = -1;
    int Inx_Mother = -1;
    int Inx_Father = -1;
    int Inx_Occupation = -1;
    int Inx_Spouse = -1;
    NAME_INDEX Inx_Name;
    SUBMITTER Submitter;
    SexMapping SexMap;
    std::string SexLine;
    std::vector<Event> Inx_Event;
    std::vector<Event> Inx_FamilyEvent;
    std::vector<GEDCOM> Inx_GEDCOM;
};

// What --help says about the descriptor: a line per keyword.
const char* DescriptorHelpText();

// A note on a line of the descriptor: its number (from 1) and the text.
struct DescriptorNote {
    int Line;
    std::string Text;
};

// What a descriptor's text sets up: the layout, the notes on lines that cannot be used as they
// stand, the options its @OPTIONS lines give for the run, and whether it failed.
struct DescriptorText {
    RecordLayout Layout;
    std::vector<DescriptorNote> Notes;
    // The words of the @OPTIONS lines ("--csv", "--dates=dmy"), in order, the line of each,
    // and the line of the first.
    std::vector<std::string> Options;
    std::vector<int> OptionLines;
    int OptionsLine = 0;
    bool Ended = false;  // an END line ended it
    // SUCCESS, or ERROR_DESCRIPTOR (a delimiter that cannot be used, a family event without a
    // SPOUSE field) with the line it concerns and the reason.
    int Status = SUCCESS;
    int FailureLine = 0;
    std::string Failure;
};

// Reads a descriptor a line at a time (see ReadDescriptorText); the keyword handlers fill in
// its layout.
class DescriptorReader {
public:
    explicit DescriptorReader(bool csv = false) : Csv(csv) {}
    // One line, writable and NUL-terminated, without its line end; false once an END line
    // ended the descriptor.
    bool ReadLine(char* line, std::size_t length);
    // A line too long to be read: noted and passed over.
    void SkipLongLine();
    // Once every line is read: checks what needs the whole layout, and hands out the result.
    DescriptorText Finish();

    // For the keyword handlers.
    RecordLayout& getLayout() { return Result.Layout; }
    // A field number from the descriptor as a field index: number - 1, -1 for 0, an empty
    // value or one without digits; a number outside 1..65535 is noted and gives -1.
    int FieldIndex(const char* number, const char* what);
    // A note on the line read last.
    void Note(const char* format, ...) ROWKIN_PRINTF(2, 3);
    // Keeps what Keyword_Del found wrong with its value (a DelimiterValue::Problem), for the
    // check once the whole layout is known.
    void NoteDelimiter(int trouble, const char* value);
    // Keeps the line of the first family event and whether a SPOUSE line came.
    void NoteFamilyEvent() {
        if (FamilyEventLine == 0) FamilyEventLine = Line;
    }
    void NoteSpouseLine() { SawSpouseLine = true; }
    void NoteEnd() { Result.Ended = true; }
    void StorePassThrough(const std::string& keyword, const char* value);

private:
    void ReadOptions(const char* words);
    void Fail(int line, std::string reason);
    void CheckDelimiter();
    void CheckFamilyEvents();

    bool Csv;
    DescriptorText Result;
    int Line = 0;
    int DelimiterTrouble = 0;
    int DelimiterLine = 0;
    std::string DelimiterText;
    int FamilyEventLine = 0;
    bool SawSpouseLine = false;
};

// Turns a descriptor's whole text into its layout and notes, as ASCII_FILE reads a descriptor
// file (its lines end with LF, or CR for a text without LF; a UTF-8 byte-order mark is passed
// over). `csv` says whether the input is read as CSV, which takes a one-byte delimiter.
DescriptorText ReadDescriptorText(std::string_view text, bool csv = false);

// The descriptor keywords and their handlers. Each handler takes the value text of its line
// and returns TRUE only to stop reading the descriptor.
using KeywordHandler = BOOL (*)(DescriptorReader* reader, char* pStr);
struct KeyWord {
    const char* KeyWord;
    int type;
    KeywordHandler func;
};
extern const KeyWord KeyWords[];

BOOL Keyword_Del(DescriptorReader* reader, char* pStr);
BOOL Keyword_RefN(DescriptorReader* reader, char* pStr);
BOOL Keyword_Name(DescriptorReader* reader, char* pStr);
BOOL Keyword_Father(DescriptorReader* reader, char* pStr);
BOOL Keyword_Mother(DescriptorReader* reader, char* pStr);
BOOL Keyword_Spouse(DescriptorReader* reader, char* pStr);
BOOL Keyword_Event(DescriptorReader* reader, char* pStr);
BOOL Keyword_Submtr(DescriptorReader* reader, char* pStr);
BOOL Keyword_Sex(DescriptorReader* reader, char* pStr);
BOOL Keyword_Occu(DescriptorReader* reader, char* pStr);
BOOL Keyword_End(DescriptorReader* reader, char* pStr);
