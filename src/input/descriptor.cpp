#include "input/descriptor.h"

#include <strings.h>

#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "common/event_tags.h"
#include "common/utility.h"
#include "console/console.h"
#include "console/visible_text.h"
#include "input/ascfile.h"
#include "input/delimiter.h"
#include "input/line_reader.h"

const char* DescriptorHelpText() {
    return "Record descriptor: one KEYWORD=value per line (keywords in any case), ';' begins a\n"
           "comment line.\n"
           "  DEL=c                 the field delimiter: one character (, ; a blank), \\t or TAB\n"
           "                        for a tab, or the bytes of one UTF-8 character\n"
           "  REFN=n                field number (from 1) of the person's reference number\n"
           "                        (12, I12, P0012 and @I12@ all read as 12)\n"
           "  NAME=n,n,n,ORDER      the name fields; ORDER is FML (the default), FLM or LFM\n"
           "  SEX=n,TEXT=M|F|U,...  the sex, with texts of the file mapped to M, F or U\n"
           "  OCCU=n                the occupation\n"
           "  FATHER=n, MOTHER=n    the reference numbers of the parents\n"
           "  SPOUSE=n              the reference numbers of the spouses, in the order of the\n"
           "                        marriages, separated by blanks, ';' or '/'\n"
           "  EVENT=TAG,d,p,...     an event of a person such as BIRT: its date field, then its\n"
           "                        place fields; another label is written as EVEN with TYPE;\n"
           "                        MARR, DIV, ENGA, ... go to the family with the first spouse\n"
           "  SUBMTR=first,...      the submitter: first, middle, last name, address 1, 2, city,\n"
           "                        state, postal code, telephone\n"
           "  TAG=n                 any other keyword: field n, counted from 0, under TAG\n"
           "  END                   the end of the descriptor\n";
}

const KeyWord KeyWords[] = {
    {"DEL", 1, Keyword_Del},       {"REFN", 2, Keyword_RefN},      {"NAME", 3, Keyword_Name},
    {"FATHER", 4, Keyword_Father}, {"MOTHER", 5, Keyword_Mother},  {"EVENT", 6, Keyword_Event},
    {"SUBMTR", 7, Keyword_Submtr}, {"SEX", 8, Keyword_Sex},        {"OCCU", 9, Keyword_Occu},
    {"END", 10, Keyword_End},      {"SPOUSE", 11, Keyword_Spouse}, {nullptr, 0, nullptr},
};

void ASCII_FILE::DescriptorNote(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = StringVPrintf(format, args);
    va_end(args);
    // Shown in a quiet run too: a note on the descriptor can explain an empty output. It
    // quotes the descriptor's text: its control characters are shown, not sent.
    Con->PrintNote(StringPrintf(".... %s line %d: %s\n", VisibleText(dFileName).c_str(),
                                DescriptorLine, VisibleText(text).c_str()));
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

namespace {
// The longest tag that still leaves room for a value on a GEDCOM line of 255 characters.
constexpr std::size_t kLongestTag = 200;
}  // namespace

// Checks an event label or pass-through keyword; false when it cannot be used at all.
// `written` says that the tag goes onto the lines as it stands (and so is worth a note when
// it is no valid tag).
static bool CheckTag(ASCII_FILE* AsciiFile, const char* tag, const char* what,
                     bool written = true) {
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
    if (written && !IsGedcomTag(tag)) {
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
    if (ClassifyTag(keyword) != TagKind::OTHER) {
        DescriptorNote(
            "pass-through tag %s is an event or a part of one, which no field's text can be "
            "alone; use EVENT=TAG,date field,place fields; the line is ignored",
            keyword.c_str());
        return;
    }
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
    Layout.setGedcomInx(keyword.c_str(), static_cast<int>(number));
    Layout.RaiseMaxIndex(static_cast<int>(number));
}

int ASCII_FILE::ReadDescriptorFile() {
    int textFd = DescriptorText();
    if (textFd < 0) return ERROR_FILE_READ;
    LineReader reader(textFd);
    reader.SetLineEnd(LineEndOf(textFd));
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
             z = static_cast<char*>(
                 std::memchr(z + 1, '\0', length - static_cast<std::size_t>(z + 1 - line)))) {
            *z = ' ';
        }
        if (std::strchr(line, '=') == nullptr) {
            if (strcasecmp(line, "END") == 0) {
                done = Keyword_End(this, kEmpty);
            } else {
                DescriptorNote("the line has no \"=\" and is skipped");
            }
            continue;
        }
        char* keyword = findTok(line, "=\n");
        // The value is the rest of the line: a SEX mapping holds '=' of its own.
        char* value = findTok(nullptr, "\n");
        if (value == nullptr) value = kEmpty;
        const KeyWord* entry = KeyWords;
        // Keywords are matched whatever their case.
        while (entry->KeyWord != nullptr && strcasecmp(entry->KeyWord, keyword) != 0) ++entry;
        if (entry->KeyWord != nullptr) {
            done = entry->func(this, value);
        } else {
            StorePassThrough(keyword, value);
        }
    }
    int status = CheckDelimiter();
    return status == SUCCESS ? CheckFamilyEvents() : status;
}

// A family event needs the family of the person and a spouse: without a SPOUSE field no line
// can name one, and every such event would be lost.
int ASCII_FILE::CheckFamilyEvents() {
    if (FamilyEventLine == 0 || SawSpouseLine) return SUCCESS;
    Con->Printf(
        "\n*** ASCII Record Descriptor file %s line %d: EVENT %s is an event of a family, "
        "and the descriptor has no SPOUSE field; a marriage needs the spouse's reference "
        "number (SPOUSE=n)\n",
        dFileName.c_str(), FamilyEventLine, Layout.getFamilyEventSlot(0).Label.c_str());
    return ERROR_DESCRIPTOR;
}

void ASCII_FILE::NoteDelimiter(int trouble, const char* value) {
    DelimiterTrouble = trouble;
    DelimiterLine = DescriptorLine;
    DelimiterText = value;
}

// A delimiter that cannot be used fails the descriptor, unless the layout maps one field (and
// so needs none); a multi-byte one is not read as CSV.
int ASCII_FILE::CheckDelimiter() {
    const char* what = nullptr;
    std::string text;
    if (DelimiterTrouble != DelimiterValue::NONE && Layout.getMaxIndex() > 0) {
        text = DelimiterTrouble == DelimiterValue::EMPTY
                   ? std::string("DEL has no delimiter after \"=\"")
                   : StringPrintf("the delimiter \"%s\" is more than one character",
                                  DelimiterText.c_str());
        what = "; DEL takes one character (DEL=, DEL=; or DEL=\\t for a tab)";
    } else if (Settings.Csv && !Layout.getDelimiterTail().empty()) {
        text = StringPrintf("the delimiter \"%s\" is more than one byte", DelimiterText.c_str());
        what = ", which --csv does not read; convert without --csv or with a one-byte delimiter";
    }
    if (what == nullptr) return SUCCESS;
    Con->Printf("\n*** ASCII Record Descriptor file %s line %d: %s%s\n", dFileName.c_str(),
                DelimiterLine, text.c_str(), what);
    return ERROR_DESCRIPTOR;
}

// ---------------------------------------------------------------------------------------------
// Keyword handlers

BOOL Keyword_Del(ASCII_FILE* AsciiFile, char* pStr) {
    DelimiterValue del = ReadDelimiter(pStr);
    AsciiFile->getLayout().setDelimiterText(del.Text);
    AsciiFile->NoteDelimiter(del.Trouble, pStr);
    return FALSE;
}

// The handler of a keyword that maps one field: its index set through `setter`; reading goes on.
static BOOL SingleField(ASCII_FILE* AsciiFile, char* pStr, const char* what,
                        void (RecordLayout::*setter)(int)) {
    int index = AsciiFile->FieldIndex(pStr, what);
    (AsciiFile->getLayout().*setter)(index);
    AsciiFile->getLayout().RaiseMaxIndex(index);
    return FALSE;
}

BOOL Keyword_RefN(ASCII_FILE* AsciiFile, char* pStr) {
    return SingleField(AsciiFile, pStr, "REFN", &RecordLayout::setRefnInx);
}

BOOL Keyword_Father(ASCII_FILE* AsciiFile, char* pStr) {
    return SingleField(AsciiFile, pStr, "FATHER", &RecordLayout::setFatherInx);
}

BOOL Keyword_Mother(ASCII_FILE* AsciiFile, char* pStr) {
    return SingleField(AsciiFile, pStr, "MOTHER", &RecordLayout::setMotherInx);
}

BOOL Keyword_Spouse(ASCII_FILE* AsciiFile, char* pStr) {
    AsciiFile->NoteSpouseLine();
    return SingleField(AsciiFile, pStr, "SPOUSE", &RecordLayout::setSpouseInx);
}

// The mapping after the SEX line's field number: "w=F,m=M,?=U", each text and the sex it
// stands for. An entry that is no TEXT=M, TEXT=F or TEXT=U is reported and left out.
static SexMapping ParseSexMapping(ASCII_FILE* AsciiFile, const std::string& entries) {
    SexMapping mapping;
    std::size_t start = 0;
    while (start <= entries.size()) {
        std::size_t comma = entries.find(',', start);
        if (comma == std::string::npos) comma = entries.size();
        std::string entry = entries.substr(start, comma - start);
        start = comma + 1;
        if (entry.empty()) continue;
        std::size_t eq = entry.rfind('=');
        char sex = 0;
        if (eq != std::string::npos && eq > 0 && eq + 2 == entry.size()) {
            char c = entry[eq + 1];
            sex = c == 'M' || c == 'm'   ? 'M'
                  : c == 'F' || c == 'f' ? 'F'
                  : c == 'U' || c == 'u' ? 'U'
                                         : 0;
        }
        if (sex == 0) {
            AsciiFile->DescriptorNote(
                "SEX mapping \"%s\" is not TEXT=M, TEXT=F or TEXT=U; it is left out",
                entry.c_str());
            continue;
        }
        mapping.Entries.emplace_back(FoldCase(entry.substr(0, eq)), sex);
    }
    return mapping;
}

BOOL Keyword_Sex(ASCII_FILE* AsciiFile, char* pStr) {
    std::string line = pStr;
    std::size_t comma = line.find(',');
    std::string number = line.substr(0, comma);
    SingleField(AsciiFile, number.data(), "SEX", &RecordLayout::setSexInx);
    SexMapping mapping;
    if (comma != std::string::npos) mapping = ParseSexMapping(AsciiFile, line.substr(comma + 1));
    AsciiFile->getLayout().setSexMapping(std::move(mapping), line);
    return FALSE;
}

BOOL Keyword_Occu(ASCII_FILE* AsciiFile, char* pStr) {
    return SingleField(AsciiFile, pStr, "OCCU", &RecordLayout::setOccupationInx);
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
            AsciiFile->getLayout().RaiseMaxIndex(NameFields[position]);
        }
        ++position;
    }
    if (tooMany) AsciiFile->DescriptorNote("NAME takes three positions; the rest is ignored");
    if (!haveFormat || pFormat == "FML") {
        AsciiFile->getLayout().setNameInx(NameFields[0], NameFields[1], NameFields[2], 0);
    } else if (pFormat == "FLM") {
        AsciiFile->getLayout().setNameInx(NameFields[0], NameFields[2], NameFields[1], 1);
    } else if (pFormat == "LFM") {
        AsciiFile->getLayout().setNameInx(NameFields[1], NameFields[2], NameFields[0], 2);
    } else if (pFormat == "GIVEN-FIRST" || pFormat == "SURNAME-FIRST" ||
               pFormat == "SURNAME-COMMA") {
        // One field of the whole name.
        int order = pFormat == "GIVEN-FIRST"     ? kNameGivenFirst
                    : pFormat == "SURNAME-FIRST" ? kNameSurnameFirst
                                                 : kNameSurnameComma;
        if (NameFields[1] >= 0 || NameFields[2] >= 0) {
            AsciiFile->DescriptorNote(
                "name order %s takes one field, the whole name; the others are ignored",
                pFormat.c_str());
        }
        AsciiFile->getLayout().setNameInx(NameFields[0], -1, -1, order);
    } else {
        AsciiFile->DescriptorNote(
            "name order \"%s\" is not FML, FLM, LFM, GIVEN-FIRST, SURNAME-FIRST or "
            "SURNAME-COMMA; the NAME line changes nothing",
            pFormat.c_str());
    }
    return FALSE;
}

// An event of a person under its tag (in upper case), a user tag as written; a label that is
// neither is written as EVEN with the label as its TYPE. A family event (in upper case) goes
// to the family of the person and their first spouse.
static BOOL StoreEvent(ASCII_FILE* AsciiFile, std::string label, int dateInx,
                       const std::vector<int>& placeInx) {
    RecordLayout& layout = AsciiFile->getLayout();
    if (label[0] == '_') {
        if (CheckTag(AsciiFile, label.c_str(), "EVENT")) {
            layout.setEventInx(label.c_str(), dateInx, placeInx);
        }
        return FALSE;
    }
    switch (ClassifyTag(label)) {
        case TagKind::INDIVIDUAL_EVENT:
        case TagKind::FAMILY_EVENT:
            for (char& c : label)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (ClassifyTag(label) == TagKind::INDIVIDUAL_EVENT) {
                layout.setEventInx(label.c_str(), dateInx, placeInx);
            } else {
                AsciiFile->NoteFamilyEvent();
                layout.setFamilyEventInx(label.c_str(), dateInx, placeInx);
            }
            return FALSE;
        default:
            break;
    }
    if (!CheckTag(AsciiFile, label.c_str(), "EVENT", false)) return FALSE;
    AsciiFile->DescriptorNote(
        "EVENT label \"%s\" is not a GEDCOM event tag of a person (BIRT, DEAT, BAPM, BURI, ...); "
        "it is written as EVEN with TYPE %s",
        label.c_str(), label.c_str());
    layout.setEventInx("EVEN", dateInx, placeInx, label);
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
            AsciiFile->getLayout().RaiseMaxIndex(dateInx);
        } else {
            int inx = token[0] != '\0' ? AsciiFile->FieldIndex(token, "an EVENT place") : -1;
            placeInx.push_back(inx);
            AsciiFile->getLayout().RaiseMaxIndex(inx);
        }
    }
    if (label.empty()) {
        AsciiFile->DescriptorNote("EVENT has no label; the line is ignored");
        return FALSE;
    }
    return StoreEvent(AsciiFile, label, dateInx, placeInx);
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
    AsciiFile->getLayout().setSubmitter(&submitter);
    return FALSE;
}

BOOL Keyword_End(ASCII_FILE* AsciiFile, char* /*pStr*/) {
    AsciiFile->getConsole()->Printf("...Max Index = %d\n", AsciiFile->getLayout().getMaxIndex());
    return TRUE;
}
