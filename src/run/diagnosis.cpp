/*
 * Reads the start of the input twice, each time with a reader of its own: first as raw lines, to
 * see which delimiters they hold whatever the descriptor says, then split as the descriptor says,
 * to see what its reference field yields. InputTroubles weighs both sets of counts against
 * thresholds and words the findings. DiagnoseInput adds a fallback sentence when there are none,
 * and DiagnosisText puts a headline chosen from the caller's tally above them. The tally alone
 * decides whether that message appears; the counts made here only explain it.
 */
#include "run/diagnosis.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "common/reference_text.h"
#include "common/utility.h"
#include "console/visible_text.h"
#include "input/ascfile.h"
#include "input/line_reader.h"
#include "input/record_reader.h"

namespace {

// How a delimiter is shown in a message, and how DEL names it.
std::string Shown(const std::string& del) {
    // A tab or a blank between quotes is hard to make out in a message, so these two are put in
    // words.
    if (del == "\t") return "a tab";
    if (del == " ") return "a blank";
    return "\"" + VisibleText(del) + "\"";
}
std::string DelValue(const std::string& del) {
    return del == "\t" ? "DEL=\\t" : "DEL=" + VisibleText(del);
}

// What the raw lines hold: the delimiter most of them hold, and lone CRs.
struct RawLook {
    int Lines = 0;
    std::string Common;  // the candidate most lines hold, empty for none
    int CommonLines = 0;
    int DelLines = 0;  // lines holding the descriptor's delimiter
    int LoneCr = 0;    // CRs not before LF, inside lines read at LF
};

RawLook LookAtLines(const ASCII_FILE& ascii, const std::string& del) {
    RawLook look;
    LineReader reader;
    reader.Attach(ascii.getInputFd());
    reader.SetLineEnd(ascii.getLineEnd());
    std::vector<std::string> candidates = {",", ";", "\t", "|"};
    // The descriptor's delimiter is counted in the same pass as the usual four, but must not be
    // listed twice. An empty one stays out: searching for an empty text succeeds on every line,
    // which would make it look like the most common delimiter.
    if (std::find(candidates.begin(), candidates.end(), del) == candidates.end() && !del.empty())
        candidates.push_back(del);
    std::vector<int> holding(candidates.size(), 0);
    char* line = nullptr;
    std::size_t length = 0;
    // The limit counts non-empty lines delivered as LINE; other results and empty lines are passed
    // over without using it up.
    while (look.Lines < kLinesLooked) {
        LineReader::Result r = reader.Next(&line, &length);
        if (r == LineReader::END || r == LineReader::READ_ERROR) break;
        if (r != LineReader::LINE || length == 0) continue;
        ++look.Lines;
        std::string_view text(line, length);
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            // A line counts once for each candidate it holds, however often: "a;b,c" adds one to
            // both comma and semicolon, so the counts can add up to more than Lines.
            if (text.find(candidates[i]) != std::string_view::npos) ++holding[i];
        }
        if (ascii.getLineEnd() == '\n') {
            look.LoneCr += static_cast<int>(std::count(text.begin(), text.end(), '\r'));
        }
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (candidates[i] == del) look.DelLines = holding[i];
        // The strict comparison gives a tie to the earlier candidate, and leaves Common empty when
        // no line holds any of them.
        if (holding[i] > look.CommonLines) {
            look.CommonLines = holding[i];
            look.Common = candidates[i];
        }
    }
    return look;
}

// What the reference field holds on the lines that split.
struct RefLook {
    int Lines = 0;  // lines split into fields
    int Empty = 0;  // of them with an empty reference field
    int NotNumbers = 0;
    std::vector<std::string> Shown;  // the first few texts that are no numbers
    int Numbered = 0;                // lines with a number
    int Repeated = 0;                // of them with the number of an earlier line
    std::vector<std::string> RepeatedShown;
};

RefLook LookAtReferences(const ASCII_FILE& ascii) {
    RefLook look;
    RecordReader reader;
    reader.Configure(ascii.getLayout(), ascii.getCsv(), ascii.getLineEnd());
    reader.Attach(ascii.getInputFd());
    int refn = ascii.getLayout().getRefnInx();
    std::unordered_set<int> seen;
    // Here the limit counts every record read, split or not, unlike the limit in LookAtLines.
    for (int n = 0; n < kLinesLooked; ++n) {
        int status = reader.Next();
        if (!RecordReader::IsRecord(status)) break;
        if (status != SUCCESS) continue;
        ++look.Lines;
        const char* text = reader.Fields().FieldAt(refn);
        ReferenceText read = ReadReferenceText(text);
        // Each line that splits falls into exactly one of three groups, so Empty, NotNumbers and
        // Numbered add up to Lines.
        if (read.How == ReferenceText::ABSENT) {
            ++look.Empty;
        } else if (read.How == ReferenceText::NOT_NUMBER) {
            ++look.NotNumbers;
            if (look.Shown.size() < 3) look.Shown.push_back("\"" + VisibleText(text) + "\"");
        } else {
            ++look.Numbered;
            // insert reports false when the number is already in the set, so the first line with a
            // number is not a repeat: 7, 7, 7 gives Numbered 3 and Repeated 2.
            if (!seen.insert(read.Number).second) {
                ++look.Repeated;
                if (look.RepeatedShown.size() < 3)
                    look.RepeatedShown.push_back("\"" + VisibleText(text) + "\"");
            }
        }
    }
    return look;
}

}  // namespace

std::vector<std::string> InputTroubles(const ASCII_FILE& ascii) {
    std::vector<std::string> reasons;
    const RecordLayout& layout = ascii.getLayout();
    const std::string& del = layout.getDelimiterText();
    RawLook raw = LookAtLines(ascii, del);
    // With DEL a comma, 95 lines holding a semicolon and 10 a comma, 95 > 10 reports the
    // semicolon. The count comparison matters on a tie: with DEL a tab and both comma and tab on
    // all 100 lines, Common is the comma, but 100 > 100 fails and nothing is said.
    if (!raw.Common.empty() && raw.Common != del && raw.CommonLines > raw.DelLines) {
        reasons.push_back(StringPrintf(
            "%d of %d lines hold %s and %d the delimiter %s that DEL gives (%s would split them)",
            raw.CommonLines, raw.Lines, Shown(raw.Common).c_str(), raw.DelLines,
            del.empty() ? "(none)" : Shown(del).c_str(), DelValue(raw.Common).c_str()));
    }
    if (raw.Common.empty() && raw.DelLines == 0 && raw.Lines > 0) {
        reasons.push_back(StringPrintf(
            "no line holds the delimiter %s that DEL gives, nor a comma, semicolon, tab or \"|\"",
            del.empty() ? "(none)" : Shown(del).c_str()));
    }
    if (ascii.getLineEnd() == '\r') {
        // LoneCr is counted only for lines read at LF, so these two cases exclude each other. A
        // file with 500 CRs and a single LF in its middle gives 2 lines and 500 > 2; a stray CR
        // here and there stays below the threshold.
        reasons.push_back("the lines end with CR alone; they were read as lines at each CR");
    } else if (raw.LoneCr > raw.Lines) {
        reasons.push_back(StringPrintf(
            "the lines hold %d CRs without a LF after them: the file may end its lines with CR "
            "alone but for a LF somewhere",
            raw.LoneCr));
    }
    RefLook refs = LookAtReferences(ascii);
    // The layout's index counts from 0, the messages count fields from 1.
    int field = layout.getRefnInx() + 1;
    // One such line is enough, so a header row with a name in this field is reported too.
    if (refs.NotNumbers > 0) {
        std::string shown;
        for (const std::string& text : refs.Shown) shown += (shown.empty() ? "" : ", ") + text;
        reasons.push_back(
            StringPrintf("%d of %d lines hold no number in the REFN field (field %d), such as %s",
                         refs.NotNumbers, refs.Lines, field, shown.c_str()));
    }
    // More than half must repeat: 5 of 10 is not enough, 6 of 10 is. With no numbered line, 0 > 0
    // keeps this silent.
    if (refs.Repeated * 2 > refs.Numbered) {
        std::string shown;
        for (const std::string& text : refs.RepeatedShown)
            shown += (shown.empty() ? "" : ", ") + text;
        reasons.push_back(StringPrintf(
            "%d of %d lines with a number in the REFN field (field %d) repeat the number of an "
            "earlier line, such as %s (a number written with a separator, \"1 234\" or "
            "\"1.234\", reads as the number before it)",
            refs.Repeated, refs.Numbered, field, shown.c_str()));
    }
    // Exactly half is enough here. The first test is needed because 0 >= 0 would hold when no line
    // split at all.
    if (refs.Empty > 0 && refs.Empty * 2 >= refs.Lines) {
        reasons.push_back(StringPrintf("the REFN field (field %d) is empty on %d of %d lines",
                                       field, refs.Empty, refs.Lines));
    }
    return reasons;
}

std::vector<std::string> DiagnoseInput(const ASCII_FILE& ascii) {
    std::vector<std::string> reasons = InputTroubles(ascii);
    if (reasons.empty())
        reasons.push_back("no cause was found in the lines; the report lists them");
    return reasons;
}

std::string DiagnosisText(const ASCII_FILE& ascii, const LineTally& tally) {
    std::string text;
    // This test must come first: a tally where nothing converted also passes MostlySkipped and
    // would get the milder headline. When neither holds, the function returns before the input is
    // read again.
    if (tally.NothingConverted()) {
        text = StringPrintf(
            "\n\n*** Nothing converted: none of the %d non-empty lines of %s gave an individual "
            "record\n",
            tally.NonEmpty(), VisibleText(ascii.getIfilename()).c_str());
    } else if (tally.MostlySkipped()) {
        text = StringPrintf("\n\n*** Warning: %d of the %d non-empty lines of %s were skipped\n",
                            tally.Skipped, tally.NonEmpty(),
                            VisibleText(ascii.getIfilename()).c_str());
    } else {
        return text;
    }
    for (const std::string& reason : DiagnoseInput(ascii)) text += "    " + reason + "\n";
    return text;
}
