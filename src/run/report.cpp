/*
 * Turns a list of findings into text, in a short form and a full one. The constructor sorts the
 * findings so that those of one kind stand together; Summary and FullText rely on this, as they
 * walk the list run by run and print a title and a count for each run. Detail words a single
 * finding and reads its Other field by kind: an index into Texts, a record, a spouse number, a
 * byte count or a small code. Unmapped sex texts get their lines from UnmappedSexLines. Both forms
 * end with the same totals.
 */
#include "run/report.h"

#include <algorithm>

#include "common/utility.h"
#include "console/visible_text.h"
#include "gedcom/xref.h"
#include "run/report_sex.h"

namespace {

const char* Title(FindingKind kind) {
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a new kind that has no title yet.
    switch (kind) {
        case FindingKind::NO_REFERENCE:
            return "No usable reference number, record skipped";
        case FindingKind::REPEATED_REFERENCE:
            return "Reference number of an earlier record, record skipped";
        case FindingKind::NO_FIELDS:
            return "No Fields found (no delimiter on the line), record skipped";
        case FindingKind::REFERENCE_WITH_TEXT:
            return "Reference number followed by other text, read as the number before it";
        case FindingKind::PARENT_NOT_NUMBER:
            return "Father or mother text is no usable number, link left out";
        case FindingKind::OWN_PARENT:
            return "Named as its own father or mother, link left out";
        case FindingKind::FATHER_AND_MOTHER:
            return "Father and mother are one person, one link left out";
        case FindingKind::FEMALE_FATHER:
            return "Named as a father, sex text says female";
        case FindingKind::MALE_MOTHER:
            return "Named as a mother, sex text says male";
        case FindingKind::CHILD_OF_SEVERAL:
            return "Child in more than one family, kept in the first";
        case FindingKind::UNMAPPED_SEX:
            return "Sex text that says no M, F or U, written as U";
        case FindingKind::UNDECODABLE:
            return "Bytes that cannot be decoded, written as U+FFFD";
        case FindingKind::SLASH_IN_NAME:
            return "A '/' in a name part, written as a blank";
        case FindingKind::IMPOSSIBLE_DATE:
            return "Not a real date, written as a date phrase";
        case FindingKind::MINIMAL_RECORD:
            return "No line of its own, minimal record written";
        case FindingKind::SPOUSE_NOT_NUMBER:
            return "Spouse text is no usable number, link left out";
        case FindingKind::SPOUSE_NOT_ALLOWED:
            return "Spouse is the person, a parent or a child, link left out";
        case FindingKind::SPOUSE_ORDER:
            return "Spouses of one sex or of unknown sex, written in the order of the line";
        case FindingKind::SPOUSE_WITHOUT_LINE:
            return "Spouse without a line of its own";
        case FindingKind::FAMILY_EVENT_WITHOUT_SPOUSE:
            return "Family event without a usable spouse number, left out";
        case FindingKind::CONFLICTING_FAMILY_EVENT:
            return "Family event that differs from the spouse's line, both written";
        case FindingKind::UNREADABLE_DATE:
            return "Date that cannot be read, written as a date phrase";
        case FindingKind::NAME_NOT_FOUND:
            return "Father, mother or spouse name that no line gives, link left out";
        case FindingKind::NAME_AMBIGUOUS:
            return "Father, mother or spouse name of several people, link left out";
    }
    // Reached only by a value outside the kinds above.
    return "";
}

// What the console lists of a finding: a reference number for people without a line, the
// record otherwise.
bool ListsNumbers(FindingKind kind) {
    return kind == FindingKind::MINIMAL_RECORD;
}

}  // namespace

// Gives other source files the titles, since Title itself is local to this one. The result is a
// string literal, so callers may keep the pointer.
const char* FindingTitle(FindingKind kind) {
    return Title(kind);
}

QualityReport::QualityReport(std::vector<Finding> findings, std::vector<std::string> texts,
                             const ReportTotals& totals, std::string sexLine)
    : Findings(std::move(findings)),
      Texts(std::move(texts)),
      Totals(totals),
      SexLine(std::move(sexLine)) {
    // The order of the kinds in the report is the order of their values in the enum. Within a kind
    // the key is the value that Summary lists, which puts repeats side by side for its duplicate
    // check. Findings with equal keys keep the order they came in.
    std::stable_sort(Findings.begin(), Findings.end(), [](const Finding& a, const Finding& b) {
        if (a.Kind != b.Kind) return a.Kind < b.Kind;
        if (ListsNumbers(a.Kind)) return a.RefN < b.RefN;
        return a.Record < b.Record;
    });
}

std::string QualityReport::TotalsText() const {
    std::string text = StringPrintf("Totals: %d individual record%s", Totals.People,
                                    Totals.People == 1 ? "" : "s");
    // The part in brackets appears only when there is something to count: 3 people, 1 minimal and
    // 1 family give "Totals: 3 individual records (1 minimal), 1 family record".
    if (Totals.MinimalRecords > 0) text += StringPrintf(" (%d minimal)", Totals.MinimalRecords);
    text +=
        StringPrintf(", %d family record%s\n", Totals.Families, Totals.Families == 1 ? "" : "s");
    return text;
}

std::string QualityReport::Summary(bool* shortened) const {
    std::string text;
    // The caller may pass null when it does not need to know; otherwise the flag is cleared first,
    // so an old value cannot survive.
    if (shortened != nullptr) *shortened = false;
    // Each turn handles one run of equal kinds, from i up to end. The inner loop accepts at least
    // the finding at i, so end moves past i and the outer loop advances.
    for (std::size_t i = 0; i < Findings.size();) {
        FindingKind kind = Findings[i].Kind;
        bool numbers = ListsNumbers(kind);
        std::size_t end = i;
        std::vector<std::string> shown;
        std::size_t distinct = 0;
        for (; end < Findings.size() && Findings[end].Kind == kind; ++end) {
            int value = numbers ? Findings[end].RefN : Findings[end].Record;
            // Comparing with the neighbour alone is enough because the run is sorted by this
            // value. The test on end keeps the first finding from being compared with one of
            // another kind.
            if (end > i && value == (numbers ? Findings[end - 1].RefN : Findings[end - 1].Record)) {
                continue;  // two findings in one record name it once
            }
            // Counted even when the list is full, since the "and more" figure is worked out from
            // it.
            ++distinct;
            if (shown.size() < kShown) {
                // A repeat also names the record that holds the number.
                shown.push_back(kind == FindingKind::REPEATED_REFERENCE
                                    ? StringPrintf("%d: number %d of record %d", value,
                                                   Findings[end].RefN, Findings[end].Other)
                                    : std::to_string(value));
            }
        }
        // The count is of findings, while the list and the word before it go by distinct values:
        // findings in records 4, 4 and 9 give "3 (records 4, 9)".
        text += StringPrintf(".... %s: %zu (%s", Title(kind), end - i,
                             numbers ? (distinct == 1 ? "number" : "numbers")
                                     : (distinct == 1 ? "record" : "records"));
        for (std::size_t k = 0; k < shown.size(); ++k) {
            text += StringPrintf("%s %s", k == 0 ? "" : ",", shown[k].c_str());
        }
        // With 8 distinct values and 5 shown, this adds "and 3 more".
        if (distinct > shown.size()) {
            text += StringPrintf(" and %zu more", distinct - shown.size());
            if (shortened != nullptr) *shortened = true;
        }
        text += ")\n";
        if (kind == FindingKind::UNMAPPED_SEX) {
            text += UnmappedSexLines(std::span<const Finding>(&Findings[i], end - i), Texts,
                                     SexLine, "....   ", kShown, kShown);
        }
        i = end;
    }
    text += ".... " + TotalsText();
    return text;
}

// Only meaningful for kinds whose Other is an index into Texts. An index out of range gives an
// empty text; otherwise the pointer is into Texts and lasts only as long as that string is
// unchanged.
const char* QualityReport::TextOf(const Finding& f) const {
    return f.Other >= 0 && static_cast<std::size_t>(f.Other) < Texts.size()
               ? Texts[static_cast<std::size_t>(f.Other)].c_str()
               : "";
}

// Cuts at the first blank only, so blanks in the value survive: "A b c" gives Field "A" and Text
// "b c". A text without a blank is all value, with an empty Field.
QualityReport::FindingText QualityReport::SplitText(const Finding& f) const {
    std::string text = TextOf(f);
    std::size_t blank = text.find(' ');
    if (blank == std::string::npos) return FindingText{std::string(), text};
    return FindingText{text.substr(0, blank), text.substr(blank + 1)};
}

std::string QualityReport::Detail(const Finding& f) const {
    switch (f.Kind) {
        case FindingKind::NO_REFERENCE:
        case FindingKind::NO_FIELDS:
            return StringPrintf("record %d", f.Record);
        case FindingKind::REFERENCE_WITH_TEXT: {
            FindingText text = SplitText(f);
            // The number is not stored with the finding; it is read again from the text.
            return StringPrintf("record %d: %s \"%s\" read as %d", f.Record, text.Field.c_str(),
                                text.Text.c_str(), ReadReferenceNumber(text.Text.c_str()));
        }
        case FindingKind::PARENT_NOT_NUMBER: {
            FindingText text = SplitText(f);
            return StringPrintf("record %d: number %d, %s \"%s\"", f.Record, f.RefN,
                                text.Field.c_str(), text.Text.c_str());
        }
        case FindingKind::REPEATED_REFERENCE:
            return StringPrintf("record %d: number %d, held by record %d", f.Record, f.RefN,
                                f.Other);
        case FindingKind::OWN_PARENT:
            // Other is a code here: 3 for both parents, 2 for the mother, anything else for the
            // father.
            return StringPrintf("record %d: number %d as its own %s", f.Record, f.RefN,
                                f.Other == 3   ? "father and mother"
                                : f.Other == 2 ? "mother"
                                               : "father");
        case FindingKind::FATHER_AND_MOTHER: {
            FindingText text = SplitText(f);
            // The stored field names the link that was dropped, and the text is the person:
            // "FATHER 12" reads "12 as father and mother, father link left out".
            return StringPrintf("record %d: number %d, %s as father and mother, %s link left out",
                                f.Record, f.RefN, text.Text.c_str(),
                                text.Field == "FATHER" ? "father" : "mother");
        }
        case FindingKind::FEMALE_FATHER:
        case FindingKind::MALE_MOTHER:
        case FindingKind::CHILD_OF_SEVERAL:
        case FindingKind::UNMAPPED_SEX:
        case FindingKind::SLASH_IN_NAME:
            return StringPrintf("record %d: number %d", f.Record, f.RefN);
        case FindingKind::UNDECODABLE:
            return StringPrintf("line %d: %d byte%s", f.Record, f.Other, f.Other == 1 ? "" : "s");
        case FindingKind::IMPOSSIBLE_DATE:
        case FindingKind::UNREADABLE_DATE:
            // The string from VisibleText is a temporary that lives until the whole call is done,
            // so its c_str() can be passed on.
            return StringPrintf("record %d: number %d, %s", f.Record, f.RefN,
                                VisibleText(TextOf(f)).c_str());
        case FindingKind::SPOUSE_NOT_NUMBER:
        case FindingKind::FAMILY_EVENT_WITHOUT_SPOUSE:
        case FindingKind::CONFLICTING_FAMILY_EVENT:
        case FindingKind::NAME_NOT_FOUND:
        case FindingKind::NAME_AMBIGUOUS:
            return StringPrintf("record %d: number %d, %s", f.Record, f.RefN,
                                VisibleText(TextOf(f)).c_str());
        case FindingKind::SPOUSE_NOT_ALLOWED:
        case FindingKind::SPOUSE_ORDER:
        case FindingKind::SPOUSE_WITHOUT_LINE:
            return StringPrintf("record %d: number %d, spouse %d", f.Record, f.RefN, f.Other);
        case FindingKind::MINIMAL_RECORD:
            // Other set to 1 marks a person who does have a line, which the pass did not get to;
            // Record is then that line's record.
            if (f.Other == 1) {
                return StringPrintf("number %d: its line, record %d, was not reached", f.RefN,
                                    f.Record);
            }
            // Record 0 means there is no record to name, so the number stands alone.
            if (f.Record == 0) return StringPrintf("number %d", f.RefN);
            return StringPrintf("number %d: parent of the person on record %d", f.RefN, f.Record);
    }
    return std::string();
}

std::string QualityReport::FullText(const std::string& heading) const {
    std::string text = heading;
    text += "\n";
    // The loop below then does nothing, and the totals still follow.
    if (Findings.empty()) text += "Nothing to report.\n";
    for (std::size_t i = 0; i < Findings.size();) {
        FindingKind kind = Findings[i].Kind;
        std::size_t end = i;
        while (end < Findings.size() && Findings[end].Kind == kind) ++end;
        text += StringPrintf("%s: %zu\n", Title(kind), end - i);
        if (kind == FindingKind::UNMAPPED_SEX) {
            text += UnmappedSexLines(std::span<const Finding>(&Findings[i], end - i), Texts,
                                     SexLine, "  ", 0, 0);
            // Moving i to the end of the run keeps the loop below from adding a detail line for
            // each of these findings as well.
            i = end;
        }
        // This loop also carries i on to the next run, which the outer loop leaves to it.
        for (; i < end; ++i) text += "  " + Detail(Findings[i]) + "\n";
    }
    text += "\n" + TotalsText();
    return text;
}
