/*
 * Builds two texts for checking a descriptor against its input: CheckLayoutText shows each mapped
 * field with sample values, and CheckInputText tallies what the first records hold. Both only
 * return text and leave printing to the caller. Both ask FirstRecordIsHeader first, so that a row
 * of column names is not taken for data. The tallies are keyed by shortened or classified texts
 * and worded by CommonOnes, and the second report ends with the findings of InputTroubles.
 */
#include "run/input_check.h"

#include <algorithm>
#include <map>

#include "common/reference_text.h"
#include "common/utility.h"
#include "console/visible_text.h"
#include "engine/file_io.h"
#include "gedcom/header.h"
#include "input/ascfile.h"
#include "input/header_sniffer.h"
#include "input/record_reader.h"
#include "input/sex_text.h"
#include "run/diagnosis.h"
#include "run/layout_notes.h"

namespace {

// Data records shown for each field; a header row is read in addition and does not count.
constexpr int kShownRecords = 3;

// The cut at 40 bytes is made before VisibleText, so the result can be longer than 40 when
// characters are shown in another way. The dots stand inside the closing quote.
std::string Quoted(std::string_view text) {
    return "\"" + VisibleText(text.size() > 40 ? text.substr(0, 40) : text) +
           (text.size() > 40 ? "...\"" : "\"");
}

// A text's form: every digit 9, every letter a, the rest as it stands ("99.99.9999").
std::string FormOf(std::string_view text) {
    std::string form;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c >= '0' && c <= '9') {
            form += '9';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || u >= 0x80) {
            // In UTF-8 the bytes after the first of a character have the top bits 10; skipping
            // them makes a multi-byte letter count once.
            if (u < 0x80 || (u & 0xC0) != 0x80) form += 'a';
        } else {
            form += c;
        }
    }
    // Only letters are merged, so "3 März 1850" becomes "9 aaaa 9999" and then "9 a 9999", the
    // same form as with any other month name. Runs of digits keep their length: "1.3.1850" and
    // "12.03.1850" stay two forms, "9.9.9999" and "99.99.9999".
    std::string shorter;  // a run of letters as one "a"
    for (char c : form) {
        if (c == 'a' && !shorter.empty() && shorter.back() == 'a') continue;
        shorter += c;
    }
    return shorter;
}

// "3 on 2 lines, 1 on 1 line" for the most common entries of `counts`, at most `shown`.
template <typename Key, typename Show>
std::string CommonOnes(const std::map<Key, int>& counts, std::size_t shown, Show show) {
    std::vector<std::pair<Key, int>> sorted(counts.begin(), counts.end());
    // The map yields its keys in order and the sort is stable, so entries with equal counts stay
    // in key order and the text is the same on each run.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string text;
    for (std::size_t i = 0; i < sorted.size() && i < shown; ++i) {
        if (!text.empty()) text += ", ";
        // The count follows whatever `show` returns: with "3 on" and "1 on" for the counts 2 and 1
        // the result is "3 on 2, 1 on 1".
        text += show(sorted[i].first) + StringPrintf(" %d", sorted[i].second);
    }
    // The remainder counts distinct keys left out, not the lines they stand for.
    if (sorted.size() > shown) text += StringPrintf(", and %zu more", sorted.size() - shown);
    return text;
}

}  // namespace

// True when the first record is a header row: its reference text is no number while the next
// one's is.
bool FirstRecordIsHeader(const ASCII_FILE& ascii) {
    const RecordLayout& layout = ascii.getLayout();
    RecordReader reader;
    reader.Configure(layout, ascii.getCsv(), ascii.getLineEnd());
    reader.Attach(ascii.getInputFd());
    std::vector<ReferenceText::Kind> kinds;
    // Stops at two kinds, that of the first record and that of the next one that splits; records
    // between them that do not split are passed over.
    for (int n = 0; n < kLinesLooked && kinds.size() < 2; ++n) {
        int status = reader.Next();
        if (!RecordReader::IsRecord(status)) break;
        if (status == SUCCESS || n == 0)
            kinds.push_back(ReadReferenceText(reader.Fields().FieldAt(layout.getRefnInx())).How);
        // A first record that does not split cannot be a header row. Leaving with one kind makes
        // the size test below fail.
        if (n == 0 && status != SUCCESS) break;
    }
    // An empty reference text in the second record does not count as a number, so the answer is
    // then false.
    return kinds.size() == 2 && kinds[0] == ReferenceText::NOT_NUMBER &&
           kinds[1] != ReferenceText::NOT_NUMBER && kinds[1] != ReferenceText::ABSENT;
}

std::string CheckLayoutText(const ASCII_FILE& ascii) {
    const RecordLayout& layout = ascii.getLayout();
    RecordReader reader;
    reader.Configure(layout, ascii.getCsv(), ascii.getLineEnd());
    reader.Attach(ascii.getInputFd());
    std::vector<Mapped> mapped = layout.MappedFields();
    std::vector<std::string> header(mapped.size());
    std::vector<std::vector<std::string>> values(mapped.size());
    bool headerRow = FirstRecordIsHeader(ascii);
    int records = 0;
    // With a header row up to four records are used, one for the names and three for the values.
    for (int n = 0; n < kLinesLooked && records < kShownRecords; ++n) {
        int status = reader.Next();
        if (!RecordReader::IsRecord(status)) break;
        if (status != SUCCESS) continue;
        const LineFields& fields = reader.Fields();
        bool isHeader = n == 0 && headerRow;
        for (std::size_t m = 0; m < mapped.size(); ++m) {
            std::string_view text = fields.Text(mapped[m].Index);
            if (isHeader) {
                header[m] = std::string(text);
            } else {
                // An empty field still gets a "-", so the nth value of every field comes from the
                // same record.
                values[m].push_back(text.empty() ? "-" : Quoted(text));
            }
        }
        records += isHeader ? 0 : 1;
    }
    std::string text =
        StringPrintf("\n.... The layout of %s as understood (field numbers count from 1; %s):\n",
                     VisibleText(ascii.getDfilename()).c_str(),
                     headerRow ? "the names are those of the header row, record 1"
                               : "the first record has a number: no header row");
    const std::string& del = layout.getDelimiterText();
    text +=
        StringPrintf("....   DEL                      %s\n", del.empty()   ? "none"
                                                             : del == "\t" ? "a tab"
                                                             : del == " "  ? "a blank"
                                                                           : Quoted(del).c_str());
    for (std::size_t m = 0; m < mapped.size(); ++m) {
        // A negative index means the field has no column in the input, so it gets no line.
        if (mapped[m].Index < 0) continue;
        // The name of a pass-through field is followed by its index from 0, while the column
        // beside it counts from 1: index 4 shows as "=4" and "field 5".
        std::string what = mapped[m].PassThrough()
                               ? StringPrintf("%s=%d", mapped[m].Name.c_str(), mapped[m].Index)
                               : mapped[m].Name;
        std::string line =
            StringPrintf("....   %-24s field %-3d", what.c_str(), mapped[m].Index + 1);
        if (headerRow)
            line += " " + (header[m].empty() ? std::string("(no name)") : Quoted(header[m]));
        line += ":";
        for (const std::string& v : values[m]) line += " " + v;
        if (values[m].empty()) line += " (no record)";
        text += line + "\n";
    }
    return text;
}

std::string CheckInputText(const ASCII_FILE& ascii) {
    const RecordLayout& layout = ascii.getLayout();
    std::string text = StringPrintf("\n.... What the first records of %s hold:\n",
                                    VisibleText(ascii.getIfilename()).c_str());
    // Fields per line, over every field, not only those the layout maps.
    std::map<std::size_t, int> perLine;
    for (const auto& row : SampleRows(ascii.getInputFd(), ascii.getLineEnd(), layout.getDelimeter(),
                                      ascii.getCsv(), kLinesLooked, layout.getDelimiterTail())) {
        ++perLine[row.size()];
    }
    text += "....   fields on a line: " +
            CommonOnes(perLine, 4, [](std::size_t n) { return std::to_string(n) + " on"; }) +
            " lines\n";
    RecordReader reader;
    reader.Configure(layout, ascii.getCsv(), ascii.getLineEnd());
    reader.Attach(ascii.getInputFd());
    bool header = FirstRecordIsHeader(ascii);
    int records = 0, empty = 0, noFields = 0;
    std::map<std::string, int> refForms, sexTexts;
    std::map<std::string, std::map<std::string, int>> dateForms;
    // Indexed by ReferenceText's How, so the order here must follow that of its enumerators; a
    // kind added there needs a label here.
    const char* kRefKinds[] = {"empty", "numbers", "numbers with letters before them",
                               "numbers with text after them", "no numbers"};
    for (int n = 0; n < kLinesLooked; ++n) {
        int status = reader.Next();
        if (!RecordReader::IsRecord(status)) break;
        // Counted before any record is passed over, so the total includes the header row, empty
        // lines and lines that do not split.
        ++records;
        if (status == ERROR_EOL) ++empty;
        if (status == ERROR_NO_FIELDS) ++noFields;
        // The header row is left out of the tallies below; its column names would show up as
        // reference texts, sex texts and date forms.
        if (status != SUCCESS || (n == 0 && header)) continue;
        const LineFields& fields = reader.Fields();
        ++refForms[kRefKinds[ReadReferenceText(fields.FieldAt(layout.getRefnInx())).How]];
        std::string_view sex = fields.Text(layout.getSexInx());
        // Bounds the map when the field turns out to hold free text: after 64 distinct texts no
        // further line is counted, so the counts then cover only the lines up to that point.
        if (layout.getSexInx() >= 0 && !sex.empty() && sexTexts.size() < 64)
            ++sexTexts[std::string(sex)];
        for (int e = 0; e < layout.getEventCount(); ++e) {
            const Event& event = layout.getEventSlot(e);
            std::string_view date = fields.Text(event.Date);
            // Keyed by label, so events sharing a label share one tally. An event without any date
            // text gets no entry and therefore no line in the report.
            if (!date.empty()) ++dateForms[event.Label][FormOf(date)];
        }
    }
    text +=
        StringPrintf("....   records read: %d; empty lines: %d; lines without the delimiter: %d\n",
                     records, empty, noFields);
    std::string head(64 * 1024, '\0');
    ssize_t got = ReadAt(ascii.getInputFd(), head.data(), head.size(), 0);
    // A failed read gives a negative count, which would turn into a huge size if cast; it leaves
    // `head` empty instead. The line ends are thus judged from the first 64 KiB at most.
    head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    text += StringPrintf("....   line ends: %s; characters written as %s\n",
                         LineEndsOf(head).c_str(), HeaderCharset(ascii, {}));
    // Five is the number of labels there are, so this list is never cut short.
    text +=
        "....   REFN texts: " + CommonOnes(refForms, 5, [](const std::string& s) { return s; }) +
        "\n";
    if (layout.getSexInx() >= 0) {
        std::string shown = CommonOnes(sexTexts, 8, [&](const std::string& s) {
            // Each text is shown with what the conversion's sex mapping makes of it, and then its
            // count: "m" on 120 lines, read as M, gives "m" (M) 120. ReadSex answers '?' for a
            // text it cannot place.
            char sex = ReadSex(s, layout.getSexMapping());
            return Quoted(s) +
                   (sex == '?' ? " (says no M, F or U)" : " (" + std::string(1, sex) + ")");
        });
        text += "....   sex texts: " + (shown.empty() ? std::string("none") : shown) + "\n";
    }
    for (const auto& [label, forms] : dateForms) {
        text += "....   " + label + " date forms: " +
                CommonOnes(forms, 5, [](const std::string& s) { return Quoted(s); }) + "\n";
    }
    // InputTroubles is used rather than DiagnoseInput, so an input without findings adds no line
    // here.
    for (const std::string& reason : InputTroubles(ascii)) text += "*** " + reason + "\n";
    return text;
}
