// The data-quality report: what the conversion found worth telling about the input. Findings
// are kept compactly while the passes run (a kind and a few numbers each) and told at the end:
// on the console a count per kind with the first few records, in a file the whole list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class FindingKind : std::uint8_t {
    NO_REFERENCE,        // Record has no usable reference number and is skipped
    REPEATED_REFERENCE,  // Record repeats number RefN, held by record Other; skipped
    OWN_PARENT,          // Record names its own number RefN as father (Other 1), mother (2)
                         // or both (3); that link is left out
    FEMALE_FATHER,       // RefN, whose line is Record, is named as a father; its sex says female
    MALE_MOTHER,         // RefN, whose line is Record, is named as a mother; its sex says male
    CHILD_OF_SEVERAL,    // Record would make RefN a child of a second family; it stays in one
    LONE_PARENT,         // family Other has one parent, RefN of record Record, and no child
    IMPOSSIBLE_DATE,     // Record (RefN) holds a date that no calendar has; Other indexes the
                         // finding texts ("BIRT 31/02/1850")
    MINIMAL_RECORD,      // RefN gets a minimal record: with Other 0 it has no line and is a
                         // parent of the person on record Record (0 for none); with Other 1
                         // its line, Record, was not reached before an abort
};

struct Finding {
    FindingKind Kind;
    int Record;
    int RefN;
    int Other;
};

struct ReportTotals {
    int People = 0;  // individual records written, the minimal ones included
    int Families = 0;
    int MinimalRecords = 0;
};

class QualityReport {
public:
    // `texts` holds the texts that findings point to (see IMPOSSIBLE_DATE).
    QualityReport(std::vector<Finding> findings, std::vector<std::string> texts,
                  const ReportTotals& totals);

    // The console lines, each beginning with "....": per kind found, its count and the first
    // few records; then the totals. *shortened (when given) tells whether records were left
    // out.
    std::string Summary(bool* shortened = nullptr) const;
    // The whole list: `heading` (lines ending in '\n'), then every finding, then the totals.
    std::string FullText(const std::string& heading) const;

    // How many record numbers Summary shows per kind.
    static constexpr std::size_t kShown = 5;

private:
    std::string Detail(const Finding& finding) const;
    std::string TotalsText() const;

    std::vector<Finding> Findings;  // sorted by kind, then record
    std::vector<std::string> Texts;
    ReportTotals Totals;
};

// Writes `text` to `path` through a temporary file beside it, renamed into place once complete.
// False with the reason in *why when that fails; an earlier file then stays as it was.
bool WriteReportFile(const std::string& path, const std::string& text, std::string* why);
