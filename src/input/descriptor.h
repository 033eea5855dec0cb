// The record descriptor: the layout of the input's fields that its keywords set up, and the
// handlers of those keywords.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/mystddef.h"
#include "input/sex_text.h"

class ASCII_FILE;

struct NAME_INDEX {
    int First = -1;
    int Last = -1;
    int Middle = -1;
    int Format = 0;  // 0 FML, 1 FLM, 2 LFM: the order the NAME keyword gave; or one of
                     // the whole-name orders below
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

// Which field of a line holds which datum, as field indexes (-1: not in the layout), and the
// delimiter between the fields.
class RecordLayout {
public:
    char getDelimeter() const { return Delimeter; }
    void setDelimeter(const char* pDel) { Delimeter = pDel[0]; }
    // A delimiter of one byte or of the bytes of one UTF-8 character (empty: NUL).
    void setDelimiterText(const std::string& text) {
        Delimeter = text.empty() ? '\0' : text[0];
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
    void setNameInx(int First, int Middle, int Last, int Format) {
        Inx_Name = NAME_INDEX{First, Last, Middle, Format};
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
    const SUBMITTER& getSubmitter() const { return Submitter; }
    void setSubmitter(SUBMITTER* _Submitter) { Submitter = std::move(*_Submitter); }

private:
    char Delimeter = static_cast<char>(0xFF);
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
BOOL Keyword_Spouse(ASCII_FILE* AsciiFile, char* pStr);
BOOL Keyword_Event(ASCII_FILE* AsciiFile, char* pStr);
BOOL Keyword_Submtr(ASCII_FILE* AsciiFile, char* pStr);
BOOL Keyword_Sex(ASCII_FILE* AsciiFile, char* pStr);
BOOL Keyword_Occu(ASCII_FILE* AsciiFile, char* pStr);
BOOL Keyword_End(ASCII_FILE* AsciiFile, char* pStr);
