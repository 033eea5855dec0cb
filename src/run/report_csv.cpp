// The data-quality report as CSV, for a spreadsheet.
#include <string>
#include <string_view>

#include "gedcom/findings.h"
#include "run/report.h"

namespace {

// One CSV value (RFC 4180): quoted when it holds a comma, a quote or a line break, its quotes
// doubled. A value that a spreadsheet would take for a formula (=, +, - or @ first, or a tab
// or CR, which a spreadsheet passes over before them) begins with a ' instead.
std::string CsvValue(std::string value) {
    if (!value.empty() && std::string_view("=+-@\t\r").find(value[0]) != std::string_view::npos) {
        value.insert(value.begin(), '\'');
    }
    if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

const char* OwnParentField(int which) {
    return which == 3 ? "FATHER and MOTHER" : which == 2 ? "MOTHER" : "FATHER";
}

}  // namespace

std::string QualityReport::CsvText() const {
    std::string csv = "kind,record,number,field,text\r\n";
    for (const Finding& f : Findings) {
        std::string field;
        std::string text;
        if (FindingHasText(f.Kind)) {
            FindingText split = SplitText(f);
            field = split.Field;
            text = split.Text;
        } else if (f.Kind == FindingKind::OWN_PARENT) {
            field = OwnParentField(f.Other);
        } else if (f.Kind == FindingKind::SPOUSE_NOT_ALLOWED ||
                   f.Kind == FindingKind::SPOUSE_ORDER ||
                   f.Kind == FindingKind::SPOUSE_WITHOUT_LINE) {
            field = "SPOUSE";
            text = std::to_string(f.Other);
        } else if (f.Kind != FindingKind::NO_REFERENCE && f.Kind != FindingKind::NO_FIELDS) {
            text = Detail(f);
        }
        std::string record = f.Record != 0 ? std::to_string(f.Record) : std::string();
        std::string number = f.RefN != 0 ? std::to_string(f.RefN) : std::string();
        csv += CsvValue(FindingTitle(f.Kind)) + "," + CsvValue(record) + "," + CsvValue(number) +
               "," + CsvValue(field) + "," + CsvValue(text) + "\r\n";
    }
    return csv;
}
