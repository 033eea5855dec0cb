// The data-quality report: what the conversion found worth telling about the input. Findings
// are kept compactly while the passes run (a kind and a few numbers each) and told at the end:
// on the console a count per kind with the first few records, in a file the whole list.
#pragma once

#include <string>
#include <vector>

#include "gedcom/findings.h"

struct ReportTotals {
    int People = 0;  // individual records written, the minimal ones included
    int Families = 0;
    int MinimalRecords = 0;
};

// The line that names a kind of finding ("No usable reference number, record skipped").
const char* FindingTitle(FindingKind kind);

class QualityReport {
public:
    // `texts` holds the texts that findings point to (see HasText); `sexLine` is the
    // descriptor's SEX value, for the lines that would map a sex text.
    QualityReport(std::vector<Finding> findings, std::vector<std::string> texts,
                  const ReportTotals& totals, std::string sexLine = std::string());

    // The console lines, each beginning with "....": per kind found, its count and the first
    // few records; then the totals. *shortened (when given) tells whether records were left
    // out.
    std::string Summary(bool* shortened = nullptr) const;
    // The whole list: `heading` (lines ending in '\n'), then every finding, then the totals.
    std::string FullText(const std::string& heading) const;

    // The whole list as CSV (RFC 4180): a row per finding with its kind, record, number,
    // field and text (report_csv.cpp).
    std::string CsvText() const;

    // How many record numbers Summary shows per kind.
    static constexpr std::size_t kShown = 5;

private:
    // A finding text as the field it names and that field's text.
    struct FindingText {
        std::string Field;
        std::string Text;
    };
    FindingText SplitText(const Finding& finding) const;
    std::string Detail(const Finding& finding) const;
    // The finding text of a kind that has one (see FindingHasText).
    const char* TextOf(const Finding& finding) const;
    std::string TotalsText() const;

    std::vector<Finding> Findings;  // sorted by kind, then record
    std::vector<std::string> Texts;
    ReportTotals Totals;
    std::string SexLine;
};
