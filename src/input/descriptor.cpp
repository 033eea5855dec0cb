#include "input/descriptor.h"

#include <strings.h>

#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "common/event_tags.h"
#include "common/utility.h"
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
           "  END                   the end of the descriptor\n"
           "  @OPTIONS --csv ...    run options that go with the descriptor (--csv,\n"
           "                        --dates=ORDER, --encoding=NAME, --charset=ansi); the\n"
           "                        command line's own go first\n"
           "Blanks around a keyword or before its value are left out, with a note.\n";
}

const KeyWord KeyWords[] = {
    {"DEL", 1, Keyword_Del},       {"REFN", 2, Keyword_RefN},      {"NAME", 3, Keyword_Name},
    {"FATHER", 4, Keyword_Father}, {"MOTHER", 5, Keyword_Mother},  {"EVENT", 6, Keyword_Event},
    {"SUBMTR", 7, Keyword_Submtr}, {"SEX", 8, Keyword_Sex},        {"OCCU", 9, Keyword_Occu},
    {"END", 10, Keyword_End},      {"SPOUSE", 11, Keyword_Spouse}, {nullptr, 0, nullptr},
};

std::vector<Mapped> RecordLayout::MappedFields() const {
    const NAME_INDEX& name = Inx_Name;
    std::vector<Mapped> mapped = {
        {Mapped::REFN, "REFN", Inx_RefN, "REFN"},
        {Mapped::NAME, "the NAME given name", name.First, "NAME"},
        {Mapped::NAME,
         name.SurnameInTwo ? "the NAME surname's second part" : "the NAME middle name", name.Middle,
         "NAME"},
        {Mapped::NAME, "the NAME surname", name.Last, "NAME"},
        {Mapped::SEX, "SEX", Inx_Sex, "SEX"},
        {Mapped::OCCU, "OCCU", Inx_Occupation, "OCCU"},
        {Mapped::FATHER, "FATHER", Inx_Father, "FATHER"},
        {Mapped::MOTHER, "MOTHER", Inx_Mother, "MOTHER"},
        {Mapped::SPOUSE, "SPOUSE", Inx_Spouse, "SPOUSE"},
    };
    for (const std::vector<Event>* events : {&Inx_Event, &Inx_FamilyEvent}) {
        for (const Event& event : *events) {
            const std::string& label = event.Type.empty() ? event.Label : event.Type;
            std::string line = "EVENT=" + label;
            mapped.push_back({Mapped::DATE, "the " + label + " date", event.Date, line});
            for (int place : event.Place)
                mapped.push_back({Mapped::PLACE, "a " + label + " place", place, line});
        }
    }
    for (const GEDCOM& slot : Inx_GEDCOM)
        mapped.push_back({Mapped::TAG, slot.Label, slot.Inx, slot.Label});
    return mapped;
}

void DescriptorReader::Note(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = StringVPrintf(format, args);
    va_end(args);
    Result.Notes.push_back(DescriptorNote{Line, std::move(text)});
}

int DescriptorReader::FieldIndex(const char* number, const char* what) {
    bool inRange = true;
    std::int64_t value = ReadNumber(number, &inRange);
    if (!inRange || value < 0 || value > 65535) {
        Note("field number %s of %s is outside 1 to 65535; %s is left out", number, what, what);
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
static bool CheckTag(DescriptorReader* reader, const char* tag, const char* what,
                     bool written = true) {
    std::size_t length = std::strlen(tag);
    if (length > kLongestTag) {
        reader->Note("%s tag is longer than %zu characters; the line is ignored", what,
                     kLongestTag);
        return false;
    }
    // The tag goes between the level and the value as it stands: without one, after a leading
    // blank (a NUL or tab reads as one) or with an '@', a reader would split the line
    // differently or take the tag for a pointer.
    if (length == 0) {
        reader->Note("%s line without a tag; the line is ignored", what);
        return false;
    }
    if (static_cast<unsigned char>(tag[0]) <= ' ' || std::strchr(tag, '@') != nullptr) {
        reader->Note(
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
            reader->Note("%s tag %s is a link that the program writes itself; the line is ignored",
                         what, tag);
            return false;
        }
    }
    if (written && !IsGedcomTag(tag)) {
        reader->Note(
            "%s tag \"%s\" is not a valid GEDCOM tag (1 to 31 letters, digits or _); it is "
            "written as it stands",
            what, tag);
    }
    return true;
}

void DescriptorReader::StorePassThrough(const std::string& keyword, const char* value) {
    // An empty tag would never be written: say so instead of promising it.
    if (keyword.empty()) {
        Note("the line has no keyword before \"=\" and is skipped");
        return;
    }
    if (!CheckTag(this, keyword.c_str(), "pass-through")) return;
    if (ClassifyTag(keyword) != TagKind::OTHER) {
        Note(
            "pass-through tag %s is an event or a part of one, which no field's text can be "
            "alone; use EVENT=TAG,date field,place fields; the line is ignored",
            keyword.c_str());
        return;
    }
    if (value[0] == '\0') {
        Note("%s has no field number; the line is ignored", keyword.c_str());
        return;
    }
    bool inRange = true;
    std::int64_t number = ReadNumber(value, &inRange);
    if (!inRange || number < 0 || number > 65535) {
        Note("field number %s of %s is outside 0 to 65535; %s is left out", value, keyword.c_str(),
             keyword.c_str());
        return;
    }
    Result.Layout.setGedcomInx(keyword.c_str(), static_cast<int>(number));
    Result.Layout.RaiseMaxIndex(static_cast<int>(number));
}

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// `text` without the blanks and tabs at its two ends (cut in place).
char* TrimBlanks(char* text) {
    while (IsBlank(*text)) ++text;
    std::size_t length = std::strlen(text);
    while (length > 0 && IsBlank(text[length - 1])) text[--length] = '\0';
    return text;
}

}  // namespace

bool DescriptorReader::ReadLine(char* line, std::size_t length) {
    static char kEmpty[] = "";
    ++Line;
    if (Result.Ended) return false;
    if (length == 0 || line[0] == ';') return true;
    for (auto* z = static_cast<char*>(std::memchr(line, '\0', length)); z != nullptr;
         z = static_cast<char*>(
             std::memchr(z + 1, '\0', length - static_cast<std::size_t>(z + 1 - line)))) {
        *z = ' ';
    }
    // Run options: a line that the keywords cannot hold (no tag takes an '@').
    if (std::strncmp(line, "@OPTIONS", 8) == 0 && (line[8] == '\0' || IsBlank(line[8]))) {
        ReadOptions(line + 8);
        return true;
    }
    if (std::strchr(line, '=') == nullptr) {
        if (strcasecmp(TrimBlanks(line), "END") == 0) {
            Keyword_End(this, kEmpty);
        } else {
            Note("the line has no \"=\" and is skipped");
        }
        return !Result.Ended;
    }
    char* keyword = findTok(line, "=\n");
    // The value is the rest of the line: a SEX mapping holds '=' of its own.
    char* value = findTok(nullptr, "\n");
    if (value == nullptr) value = kEmpty;
    // "SEX = 4" means SEX=4: blanks around the keyword and before the value are left
    // out, except a value of blanks alone (DEL= is a blank delimiter).
    std::string written = keyword;
    keyword = TrimBlanks(keyword);
    bool trimmed = written != keyword;
    char* valueStart = value;
    while (IsBlank(*valueStart)) ++valueStart;
    if (valueStart != value && *valueStart != '\0') {
        value = valueStart;
        trimmed = true;
    }
    if (trimmed && keyword[0] != '\0') {
        Note("blanks around %s or its \"=\" are left out: read as %s=%s", keyword, keyword, value);
    }
    const KeyWord* entry = KeyWords;
    // Keywords are matched whatever their case.
    while (entry->KeyWord != nullptr && strcasecmp(entry->KeyWord, keyword) != 0) ++entry;
    if (entry->KeyWord != nullptr) {
        if (entry->func(this, value)) Result.Ended = true;
    } else {
        StorePassThrough(keyword, value);
    }
    return !Result.Ended;
}

void DescriptorReader::SkipLongLine() {
    ++Line;
    if (!Result.Ended) Note("the line is longer than 1 MiB and is skipped");
}

// "@OPTIONS --csv --dates=dmy": the words, for the run to read as it reads its command line.
void DescriptorReader::ReadOptions(const char* words) {
    if (Result.OptionsLine == 0) Result.OptionsLine = Line;
    std::string word;
    for (const char* p = words;; ++p) {
        if (*p == '\0' || IsBlank(*p)) {
            if (!word.empty()) {
                Result.Options.push_back(word);
                Result.OptionLines.push_back(Line);
            }
            word.clear();
            if (*p == '\0') break;
        } else {
            word += *p;
        }
    }
}

void DescriptorReader::Fail(int line, std::string reason) {
    if (Result.Status != SUCCESS) return;
    Result.Status = ERROR_DESCRIPTOR;
    Result.FailureLine = line;
    Result.Failure = std::move(reason);
}

DescriptorText DescriptorReader::Finish() {
    CheckDelimiter();
    CheckFamilyEvents();
    return std::move(Result);
}

// A family event needs the family of the person and a spouse: without a SPOUSE field no line
// can name one, and every such event would be lost.
void DescriptorReader::CheckFamilyEvents() {
    if (FamilyEventLine == 0 || SawSpouseLine) return;
    Fail(FamilyEventLine,
         StringPrintf("EVENT %s is an event of a family, and the descriptor has no SPOUSE field; "
                      "a marriage needs the spouse's reference number (SPOUSE=n)",
                      Result.Layout.getFamilyEventSlot(0).Label.c_str()));
}

void DescriptorReader::NoteDelimiter(int trouble, const char* value) {
    DelimiterTrouble = trouble;
    DelimiterLine = Line;
    DelimiterText = value;
}

// A delimiter that cannot be used fails the descriptor, unless the layout maps one field (and
// so needs none); a multi-byte one is not read as CSV.
void DescriptorReader::CheckDelimiter() {
    const RecordLayout& layout = Result.Layout;
    if (DelimiterTrouble != DelimiterValue::NONE && layout.getMaxIndex() > 0) {
        Fail(DelimiterLine, (DelimiterTrouble == DelimiterValue::EMPTY
                                 ? std::string("DEL has no delimiter after \"=\"")
                                 : StringPrintf("the delimiter \"%s\" is more than one character",
                                                DelimiterText.c_str())) +
                                "; DEL takes one character (DEL=, DEL=; or DEL=\\t for a tab)");
    } else if (Csv && !layout.getDelimiterTail().empty()) {
        Fail(DelimiterLine,
             StringPrintf("the delimiter \"%s\" is more than one byte, which --csv does not "
                          "read; convert without --csv or with a one-byte delimiter",
                          DelimiterText.c_str()));
    }
}

DescriptorText ReadDescriptorText(std::string_view text, bool csv) {
    DescriptorReader reader(csv);
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const char end =
        text.find('\n') == std::string_view::npos && text.find('\r') != std::string_view::npos
            ? '\r'
            : '\n';
    std::string line;
    while (!text.empty()) {
        std::size_t at = text.find(end);
        std::string_view piece = text.substr(0, at);
        text.remove_prefix(at == std::string_view::npos ? text.size() : at + 1);
        if (end == '\n' && !piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
        if (piece.size() > LineReader::kMaxLine) {
            reader.SkipLongLine();
            continue;
        }
        line.assign(piece);
        if (!reader.ReadLine(line.data(), line.size())) break;
    }
    return reader.Finish();
}

// ---------------------------------------------------------------------------------------------
// Keyword handlers

BOOL Keyword_Del(DescriptorReader* reader, char* pStr) {
    DelimiterValue del = ReadDelimiter(pStr);
    reader->getLayout().setDelimiterText(del.Text);
    reader->NoteDelimiter(del.Trouble, pStr);
    return FALSE;
}

// The handler of a keyword that maps one field: its index set through `setter`; reading goes on.
static BOOL SingleField(DescriptorReader* reader, char* pStr, const char* what,
                        void (RecordLayout::*setter)(int)) {
    int index = reader->FieldIndex(pStr, what);
    (reader->getLayout().*setter)(index);
    reader->getLayout().RaiseMaxIndex(index);
    return FALSE;
}

BOOL Keyword_RefN(DescriptorReader* reader, char* pStr) {
    return SingleField(reader, pStr, "REFN", &RecordLayout::setRefnInx);
}

BOOL Keyword_Father(DescriptorReader* reader, char* pStr) {
    return SingleField(reader, pStr, "FATHER", &RecordLayout::setFatherInx);
}

BOOL Keyword_Mother(DescriptorReader* reader, char* pStr) {
    return SingleField(reader, pStr, "MOTHER", &RecordLayout::setMotherInx);
}

BOOL Keyword_Spouse(DescriptorReader* reader, char* pStr) {
    reader->NoteSpouseLine();
    return SingleField(reader, pStr, "SPOUSE", &RecordLayout::setSpouseInx);
}

// The mapping after the SEX line's field number: "w=F,m=M,?=U", each text and the sex it
// stands for. An entry that is no TEXT=M, TEXT=F or TEXT=U is reported and left out.
static SexMapping ParseSexMapping(DescriptorReader* reader, const std::string& entries) {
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
            reader->Note("SEX mapping \"%s\" is not TEXT=M, TEXT=F or TEXT=U; it is left out",
                         entry.c_str());
            continue;
        }
        mapping.Entries.emplace_back(FoldCase(entry.substr(0, eq)), sex);
    }
    return mapping;
}

BOOL Keyword_Sex(DescriptorReader* reader, char* pStr) {
    std::string line = pStr;
    std::size_t comma = line.find(',');
    std::string number = line.substr(0, comma);
    SingleField(reader, number.data(), "SEX", &RecordLayout::setSexInx);
    SexMapping mapping;
    if (comma != std::string::npos) mapping = ParseSexMapping(reader, line.substr(comma + 1));
    reader->getLayout().setSexMapping(std::move(mapping), line);
    return FALSE;
}

BOOL Keyword_Occu(DescriptorReader* reader, char* pStr) {
    return SingleField(reader, pStr, "OCCU", &RecordLayout::setOccupationInx);
}

BOOL Keyword_Name(DescriptorReader* reader, char* pStr) {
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
            NameFields[position] = reader->FieldIndex(token, "NAME");
            reader->getLayout().RaiseMaxIndex(NameFields[position]);
        }
        ++position;
    }
    if (tooMany) reader->Note("NAME takes three positions; the rest is ignored");
    if (!haveFormat || pFormat == "FML") {
        reader->getLayout().setNameInx(NameFields[0], NameFields[1], NameFields[2], 0);
    } else if (pFormat == "FLM") {
        reader->getLayout().setNameInx(NameFields[0], NameFields[2], NameFields[1], 1);
    } else if (pFormat == "LFM") {
        reader->getLayout().setNameInx(NameFields[1], NameFields[2], NameFields[0], 2);
    } else if (pFormat == "FLL") {
        reader->getLayout().setNameInx(NameFields[0], NameFields[2], NameFields[1], 0, true);
    } else if (pFormat == "LLF") {
        reader->getLayout().setNameInx(NameFields[2], NameFields[1], NameFields[0], 2, true);
    } else if (pFormat == "GIVEN-FIRST" || pFormat == "SURNAME-FIRST" ||
               pFormat == "SURNAME-COMMA") {
        // One field of the whole name.
        int order = pFormat == "GIVEN-FIRST"     ? kNameGivenFirst
                    : pFormat == "SURNAME-FIRST" ? kNameSurnameFirst
                                                 : kNameSurnameComma;
        if (NameFields[1] >= 0 || NameFields[2] >= 0) {
            reader->Note("name order %s takes one field, the whole name; the others are ignored",
                         pFormat.c_str());
        }
        reader->getLayout().setNameInx(NameFields[0], -1, -1, order);
    } else {
        reader->Note(
            "name order \"%s\" is not FML, FLM, LFM, FLL, LLF, GIVEN-FIRST, SURNAME-FIRST or "
            "SURNAME-COMMA; the NAME line changes nothing",
            pFormat.c_str());
    }
    return FALSE;
}

// An event of a person under its tag (in upper case), a user tag as written; a label that is
// neither is written as EVEN with the label as its TYPE. A family event (in upper case) goes
// to the family of the person and their first spouse.
static BOOL StoreEvent(DescriptorReader* reader, std::string label, int dateInx,
                       const std::vector<int>& placeInx) {
    RecordLayout& layout = reader->getLayout();
    if (label[0] == '_') {
        if (CheckTag(reader, label.c_str(), "EVENT")) {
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
                reader->NoteFamilyEvent();
                layout.setFamilyEventInx(label.c_str(), dateInx, placeInx);
            }
            return FALSE;
        default:
            break;
    }
    if (!CheckTag(reader, label.c_str(), "EVENT", false)) return FALSE;
    reader->Note(
        "EVENT label \"%s\" is not a GEDCOM event tag of a person (BIRT, DEAT, BAPM, BURI, ...); "
        "it is written as EVEN with TYPE %s",
        label.c_str(), label.c_str());
    layout.setEventInx("EVEN", dateInx, placeInx, label);
    return FALSE;
}

BOOL Keyword_Event(DescriptorReader* reader, char* pStr) {
    std::string label;
    int dateInx = -1;
    std::vector<int> placeInx;
    int n = 0;
    for (char* token = findTok(pStr, ",\n"); token != nullptr;
         token = findTok(nullptr, ",\n"), ++n) {
        if (n == 0) {
            label = token;
        } else if (n == 1) {
            if (token[0] != '\0') dateInx = reader->FieldIndex(token, "the EVENT date");
            reader->getLayout().RaiseMaxIndex(dateInx);
        } else {
            int inx = token[0] != '\0' ? reader->FieldIndex(token, "an EVENT place") : -1;
            placeInx.push_back(inx);
            reader->getLayout().RaiseMaxIndex(inx);
        }
    }
    if (label.empty()) {
        reader->Note("EVENT has no label; the line is ignored");
        return FALSE;
    }
    return StoreEvent(reader, label, dateInx, placeInx);
}

BOOL Keyword_Submtr(DescriptorReader* reader, char* pStr) {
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
    reader->getLayout().setSubmitter(&submitter);
    return FALSE;
}

BOOL Keyword_End(DescriptorReader* reader, char* /*pStr*/) {
    reader->NoteEnd();
    return TRUE;
}
