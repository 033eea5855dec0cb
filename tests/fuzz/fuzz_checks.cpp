#include "fuzz_checks.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "common/event_tags.h"
#include "fuzz_support.h"
#include "gedcom_invariants.h"
#include "inert_console.h"
#include "input/ascfile.h"
#include "input/charset.h"
#include "input/decoder.h"
#include "input/header_sniffer.h"
#include "run/descriptor_maker.h"
#include "run/rowkin.h"

// ---------------------------------------------------------------------------------------------

namespace {

// The fields of `line` as the plain model splits it: at every delimiter (none for NUL).
std::vector<std::string> ModelTokens(const std::string& line, const std::string& delimiter) {
    std::vector<std::string> tokens;
    if (delimiter.empty()) {
        tokens.push_back(line);
        return tokens;
    }
    for (std::size_t start = 0;;) {
        std::size_t d = line.find(delimiter, start);
        tokens.push_back(line.substr(start, d - start));
        if (d == std::string::npos) return tokens;
        start = d + delimiter.size();
    }
}

// The current line of `ascii`, a SUCCESS, against the model's `count` fields of `line`.
std::string CheckSplitFields(const ASCII_FILE& ascii, const std::string& line,
                             const std::string& delimiter, int count) {
    std::vector<std::string> tokens = ModelTokens(line, delimiter);
    for (int i = 0; i < count; ++i) {
        std::optional<std::string> want;
        if (static_cast<std::size_t>(i) < tokens.size()) {
            want = ModelField(tokens[static_cast<std::size_t>(i)]);
        }
        std::string label, value;
        ascii.getGedcom(i, &label, &value);
        if (value != want.value_or("")) {
            return "field " + std::to_string(i + 1) + " is " + Quoted(value) + ", expected " +
                   Quoted(want.value_or(""));
        }
    }
    const char* refn = ascii.getRefN();
    std::optional<std::string> first = ModelField(tokens[0]);
    if ((refn == nullptr) != !first.has_value() || (refn != nullptr && *first != refn)) {
        return "getRefN disagrees with field 1";
    }
    return std::string();
}

// One pass over `lines`: every status, record number and field as the model has them.
std::string CheckSplitPass(ASCII_FILE& ascii, const std::vector<std::string>& lines,
                           const std::string& delimiter, int count, int pass) {
    for (std::size_t r = 0; r < lines.size(); ++r) {
        const std::string& line = lines[r];
        std::string where = "pass " + std::to_string(pass) + ", line " + std::to_string(r + 1) +
                            " " + Quoted(line) + ": ";
        int expected = SUCCESS;
        if (line.empty()) {
            expected = ERROR_EOL;
        } else if (count > 1 && (delimiter.empty() || line.find(delimiter) == std::string::npos)) {
            expected = ERROR_NO_FIELDS;
        }
        int status = ascii.ReadAndParseRecord();
        if (status != expected) {
            return where + "status " + std::to_string(status) + ", expected " +
                   std::to_string(expected);
        }
        if (ascii.getRecordNumber() != static_cast<int>(r + 1)) {
            return where + "record number " + std::to_string(ascii.getRecordNumber());
        }
        if (status != SUCCESS) continue;
        std::string problem = CheckSplitFields(ascii, line, delimiter, count);
        if (!problem.empty()) return where + problem;
    }
    if (ascii.ReadAndParseRecord() != ERROR_EOF) {
        return "pass " + std::to_string(pass) + ": no end after the last line";
    }
    return std::string();
}

}  // namespace

std::string CheckSplit(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return std::string();
    char c = static_cast<char>(data[0]);
    int count = 1 + data[1] % 12;
    std::string_view content(reinterpret_cast<const char*>(data) + 2, size - 2);

    std::string descriptor = std::string("DEL=") + c + "\nREFN=1\n";
    for (int i = 0; i < count; ++i) {
        descriptor += "F" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    }
    descriptor += "END\n";
    std::string in = InScratch("split.txt"), desc = InScratch("split.DSC");
    WriteBytes(in, content);
    WriteBytes(desc, descriptor);

    InertConsole con;
    int error = SUCCESS;
    ASCII_FILE ascii(in.c_str(), desc.c_str(), &error, &con);
    // A line end leaves the DEL value empty, which a layout of several fields refuses.
    bool empty = c == '\n' || c == '\r';
    if (empty && count > 1 && error == ERROR_DESCRIPTOR) return std::string();
    if (error != SUCCESS) return "the descriptor was refused: " + std::to_string(error);
    // A line end leaves the DEL value empty, which gives NUL; a NUL in a descriptor line reads
    // as a blank; a byte above 127 makes the descriptor no UTF-8, and it is read as
    // Windows-1252: the delimiter is that character in UTF-8, one delimiter of several bytes.
    std::string delimiter = empty ? std::string() : c == '\0' ? " " : std::string(1, c);
    if (static_cast<unsigned char>(c) >= 0x80) delimiter = DecodeText(delimiter, "CP1252");
    const RecordLayout& layout = ascii.getLayout();
    const char first = delimiter.empty() ? '\0' : delimiter[0];
    if (layout.getDelimeter() != first ||
        layout.getDelimiterTail() != (delimiter.empty() ? std::string() : delimiter.substr(1))) {
        return "delimiter " +
               Quoted(std::string(1, layout.getDelimeter()) + layout.getDelimiterTail()) +
               ", expected " + Quoted(delimiter);
    }
    if (layout.getMaxIndex() != count - 1)
        return "MaxIndex " + std::to_string(layout.getMaxIndex());

    std::vector<std::string> lines = ModelLines(content);
    for (int pass = 1; pass <= 2; ++pass) {
        if (pass == 2 && ascii.ResetInput() != SUCCESS) return "ResetInput failed";
        std::string problem = CheckSplitPass(ascii, lines, delimiter, count, pass);
        if (!problem.empty()) return problem;
    }
    return std::string();
}

namespace {

// What the plain model of the descriptor format says of DEL and the single-field keywords:
// the last value of each before END.
struct SingleFields {
    char Delimiter = '\0';           // none without a DEL line
    bool DelimiterUnusable = false;  // empty, or more than one character
    bool FamilyEvent = false;        // an EVENT line of a family event (MARR, DIV, ...)
    bool Spouse = false;             // a SPOUSE line
    int RefN = -1, Sex = -1, Father = -1, Mother = -1, Occupation = -1;
};

// A descriptor's text as the program reads it: decoded from UTF-16 after its byte-order mark,
// from UTF-8 after its byte-order mark, from Windows-1252 when it is no UTF-8 at all.
std::string ModelDecoded(std::string_view bytes) {
    std::string text(bytes);
    auto starts = [&](std::string_view mark) { return text.compare(0, mark.size(), mark) == 0; };
    if (starts("\xFF\xFE") || starts("\xFE\xFF")) return DecodeText(text, "UTF-16");
    if (IsUtf8Text(text)) return text;
    return DecodeText(text, starts("\xEF\xBB\xBF") ? "UTF-8" : "CP1252");
}

SingleFields ModelSingleFields(std::string_view descriptor) {
    SingleFields model;
    for (std::string line : ModelLines(descriptor)) {
        if (line.empty() || line[0] == ';') continue;
        for (char& ch : line) {
            if (ch == '\0') ch = ' ';
        }
        std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            std::string upper = line;
            for (char& ch : upper)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            std::size_t from = upper.find_first_not_of(" \t");
            std::size_t to = upper.find_last_not_of(" \t");
            if (from != std::string::npos && upper.substr(from, to - from + 1) == "END") break;
            continue;
        }
        // Keywords in any case.
        // Blanks around the keyword and before a value that is not blanks alone are left out.
        auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
        std::string keyword = line.substr(0, eq);
        while (!keyword.empty() && blank(keyword.front())) keyword.erase(0, 1);
        while (!keyword.empty() && blank(keyword.back())) keyword.pop_back();
        for (char& ch : keyword)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        std::string value = line.substr(eq + 1);  // the rest of the line, '=' and all
        std::size_t text = value.find_first_not_of(" \t");
        if (text != std::string::npos) value.erase(0, text);
        if (keyword == "END") break;
        if (keyword == "DEL") {
            // "\t" and TAB name a tab; one byte, or one UTF-8 character, stands for itself.
            std::string upper = value;
            for (char& ch : upper)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            bool tab = value == "\\t" || upper == "TAB";
            std::size_t leads = 0;
            for (char ch : value) leads += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
            bool one = value.size() == 1 || (leads == 1 && IsUtf8Text(value));
            model.Delimiter = tab ? '\t' : value.empty() ? '\0' : value[0];
            model.DelimiterUnusable = !tab && !one;
        }
        if (keyword == "EVENT") {
            std::string_view label(value);
            label = label.substr(0, label.find(','));
            while (!label.empty() && label.front() == ' ') label.remove_prefix(1);
            while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
            if (ClassifyTag(label) == TagKind::FAMILY_EVENT) model.FamilyEvent = true;
        }
        if (keyword == "SPOUSE") model.Spouse = true;
        if (keyword == "REFN") model.RefN = ModelFieldIndex(value);
        if (keyword == "SEX") model.Sex = ModelFieldIndex(value);
        if (keyword == "FATHER") model.Father = ModelFieldIndex(value);
        if (keyword == "MOTHER") model.Mother = ModelFieldIndex(value);
        if (keyword == "OCCU") model.Occupation = ModelFieldIndex(value);
    }
    return model;
}

std::string CheckSingleFields(const RecordLayout& layout, const SingleFields& model) {
    struct {
        const char* what;
        int got, want;
    } singles[] = {
        {"DEL", layout.getDelimeter(), model.Delimiter},
        {"REFN", layout.getRefnInx(), model.RefN},
        {"SEX", layout.getSexInx(), model.Sex},
        {"FATHER", layout.getFatherInx(), model.Father},
        {"MOTHER", layout.getMotherInx(), model.Mother},
        {"OCCU", layout.getOccupationInx(), model.Occupation},
    };
    for (const auto& single : singles) {
        if (single.got != single.want) {
            return std::string(single.what) + " gives " + std::to_string(single.got) +
                   ", expected " + std::to_string(single.want);
        }
    }
    return std::string();
}

// Every stored index inside the field table, every stored tag one the writer can put on a line.
std::string CheckLayoutTable(const RecordLayout& layout) {
    int max = layout.getMaxIndex();
    // Field numbers reach 65535 (index 65534), pass-through numbers index 65535.
    if (max < -1 || max > 65535) return "MaxIndex " + std::to_string(max);
    auto inTable = [max](int index) { return index >= -1 && index <= max; };
    const NAME_INDEX& name = layout.getNameIndex();
    for (int index :
         {layout.getRefnInx(), layout.getSexInx(), layout.getFatherInx(), layout.getMotherInx(),
          layout.getOccupationInx(), name.First, name.Middle, name.Last}) {
        if (!inTable(index)) return "index " + std::to_string(index) + " outside the table";
    }
    for (int i = 0; i < layout.getEventCount(); ++i) {
        const Event& event = layout.getEventSlot(i);
        std::string problem = TagProblem(event.Label);
        if (!problem.empty()) return "EVENT slot " + std::to_string(i) + " holds " + problem;
        if (!inTable(event.Date)) return "EVENT date index outside the table";
        for (int place : event.Place) {
            if (!inTable(place)) return "EVENT place index outside the table";
        }
    }
    for (int i = 0; i < layout.getGedcomCount(); ++i) {
        const GEDCOM& slot = layout.getGedcomSlot(i);
        std::string problem = TagProblem(slot.Label);
        if (!problem.empty()) return "pass-through slot " + std::to_string(i) + " holds " + problem;
        if (slot.Inx < 0 || slot.Inx > max) return "pass-through index outside the table";
    }
    return std::string();
}

// Every accessor on every line, in both passes; a line that is no record leaves no field.
std::string CheckAccessors(ASCII_FILE& ascii) {
    const RecordLayout& layout = ascii.getLayout();
    for (int pass = 1; pass <= 2; ++pass) {
        if (pass == 2 && ascii.ResetInput() != SUCCESS) return "ResetInput failed";
        int status;
        while ((status = ascii.ReadAndParseRecord()) != ERROR_EOF) {
            if (status != SUCCESS && status != ERROR_EOL && status != ERROR_NO_FIELDS) {
                return "line status " + std::to_string(status);
            }
            std::size_t seen = 0;
            for (const char* text : {ascii.getRefN(), ascii.getMother(), ascii.getFather(),
                                     ascii.getSex(), ascii.getOccupation(), ascii.getFirstName(),
                                     ascii.getLastName(), ascii.getMiddleName()}) {
                if (text != nullptr) seen += std::strlen(text);
            }
            std::string label, date, place;
            for (int i = 0; i < layout.getEventCount(); ++i) {
                ascii.getEvent(i, &label, &date, &place);
                seen += date.size() + place.size();
            }
            for (int i = 0; i < layout.getGedcomCount(); ++i) {
                ascii.getGedcom(i, &label, &date);
                seen += date.size();
            }
            if (status != SUCCESS && seen != 0) return "fields left from an earlier line";
        }
    }
    return std::string();
}

}  // namespace

std::string CheckDescriptor(const std::uint8_t* data, std::size_t size) {
    std::string_view descriptor(reinterpret_cast<const char*>(data), size);
    std::string in = InScratch("desc.txt"), desc = InScratch("desc.DSC");
    WriteBytes(in,
               "1,Lind,Erik,Johan,M,,,4 FEB 1820,Holmby,Dalen,Sweden,Farmer,9 NOV 1889,Holmby,"
               "Lutheran,Mail a@b\n"
               "5,\"Lind\",Carl,,m,1,2,3 MAR 1845,,Dalen,,,,,,\"\"\n"
               "\n"
               "no delimiter here\n"
               "-7;x,\r\n"
               "12");
    WriteBytes(desc, descriptor);

    InertConsole con;
    int error = SUCCESS;
    ASCII_FILE ascii(in.c_str(), desc.c_str(), &error, &con);
    SingleFields model = ModelSingleFields(ModelDecoded(descriptor));
    // An unusable delimiter fails a layout of several fields; a family event needs a SPOUSE.
    if (error == ERROR_DESCRIPTOR &&
        (model.DelimiterUnusable || (model.FamilyEvent && !model.Spouse)))
        return std::string();
    if (error != SUCCESS) return "the descriptor was refused: " + std::to_string(error);
    std::string problem = CheckSingleFields(ascii.getLayout(), model);
    if (problem.empty()) problem = CheckLayoutTable(ascii.getLayout());
    if (problem.empty()) problem = CheckAccessors(ascii);
    return problem;
}

namespace {

// `input`, the bytes of file `path`, in UTF-8 as the converter reads a file that is not: from
// the character set it chooses for it.
std::string DecodedInput(const std::string& path, std::string_view input) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) std::abort();
    std::string how;
    std::string encoding = EncodingToDecode(fd, FileCharset::OTHER, InputSettings{}, &how);
    close(fd);
    return encoding.empty() ? std::string(input) : DecodeText(std::string(input), encoding);
}

}  // namespace

std::string CheckConversion(const std::uint8_t* data, std::size_t size) {
    static const char kDescriptor[] =
        "DEL=,\nREFN=1\nNAME=2,3,4,LFM\nSEX=5\nFATHER=6\nMOTHER=7\nEVENT=BIRT,8,9,10\n"
        "OCCU=11\nNOTE=11\nEND\n";
    static const std::string_view kSeparator = "\n####\n";
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string_view descriptor = kDescriptor, input = bytes;
    std::size_t cut = bytes.find(kSeparator);
    if (cut != std::string_view::npos) {
        descriptor = bytes.substr(0, cut);
        input = bytes.substr(cut + kSeparator.size());
    }
    std::string in = InScratch("people.txt"), desc = InScratch("people.DSC");
    std::string out = InScratch("people.GED");
    unlink(out.c_str());
    WriteBytes(in, input);
    WriteBytes(desc, descriptor);

    InertConsole con;
    // One input in three is aborted with ESC after a line that the bytes pick.
    if (size % 3 == 0 && size > 0) con.EscAtPoll = 1 + data[size / 2] % 48;
    int status = RunConversion({in, desc}, &con, LocalDate{5, 3, 2003});

    for (const std::string& name : ScratchEntries()) {
        if (name != "people.txt" && name != "people.DSC" && name != "people.GED" &&
            name.compare(0, 5, "split") != 0 && name.compare(0, 4, "desc") != 0) {
            return "left behind: " + name;
        }
    }
    std::string ged;
    bool written = ReadBytes(out, &ged);
    if (status == EXIT_FAILED) {
        return written ? "a failed run left an output file" : std::string();
    }
    bool aborted = con.EscAtPoll != 0 && con.Polls >= con.EscAtPoll;
    if (status != (aborted ? EXIT_ABORTED : EXIT_COMPLETE)) {
        return "exit status " + std::to_string(status) + (aborted ? " after ESC" : "");
    }
    if (!written) return "a completed or aborted run wrote no output file";
    GedcomCheck check = CheckGedcomInvariants(ged, 5);
    if (!check.ok()) {
        std::string report = "the output breaks the GEDCOM invariants:";
        for (const std::string& v : check.Violations) report += "\n  " + v;
        return report;
    }
    // The model reads the lines as UTF-8: an input in another character set is read as the
    // converter decodes it, as its bytes stand for other characters there (a BOM's three bytes
    // are "Ôª¿" in Mac Roman, no invisible space). Not an input decoded from UTF-16.
    bool utf16 = input.substr(0, 2) == "\xFF\xFE" || input.substr(0, 2) == "\xFE\xFF";
    if (cut == std::string_view::npos && !aborted && !utf16) {
        return ExpectedPeople(IsUtf8Text(input) ? std::string(input) : DecodedInput(in, input),
                              ged);
    }
    return std::string();
}

namespace {

// Keeps what is printed: the descriptor reader's notes.
class RecordingConsole : public InertConsole {
public:
    void Print(std::string_view text) override { Text += text; }
    std::string Text;
};

}  // namespace

std::string CheckSniff(const std::uint8_t* data, std::size_t size) {
    std::string in = InScratch("sniff.txt"), desc = InScratch("sniff.DSC");
    WriteBytes(in, std::string_view(reinterpret_cast<const char*>(data), size));
    int fd = open(in.c_str(), O_RDONLY);
    if (fd < 0) return "cannot open " + in;
    SniffedInput sniffed = SniffInput(fd);
    close(fd);
    std::size_t refn = 0;
    while (refn < sniffed.Columns.size() && sniffed.Columns[refn].Role != ColumnRole::REFN) ++refn;
    if (sniffed.Delimiter.empty() || refn == sniffed.Columns.size()) return std::string();
    WriteBytes(desc, DescriptorFor(sniffed, in));
    RecordingConsole con;
    int error = SUCCESS;
    ASCII_FILE ascii(in.c_str(), desc.c_str(), &error, &con);
    if (error != SUCCESS) return "the descriptor made was refused: " + std::to_string(error);
    if (con.Text.find(" line ") != std::string::npos)
        return "the descriptor made gave a note: " + Quoted(con.Text);
    const RecordLayout& layout = ascii.getLayout();
    std::string del = std::string(1, layout.getDelimeter()) + layout.getDelimiterTail();
    if (del != sniffed.Delimiter) return "DEL read back as " + Quoted(del);
    if (layout.getRefnInx() != static_cast<int>(refn))
        return "REFN read back as index " + std::to_string(layout.getRefnInx());
    return std::string();
}
