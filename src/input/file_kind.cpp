/*
 * Compares the start of the input with fixed signatures, first the exact ones at byte 0, then
 * markup in lower case, and answers the first match with a phrase and advice.
 */
#include "input/file_kind.h"

#include <cctype>

namespace {

constexpr const char* kSaveAsCsv = "save it as \"CSV UTF-8\" (comma delimited) and give that file";

bool StartsWith(std::string_view text, std::string_view prefix) {
    // substr clamps the count, so a text shorter than the prefix compares unequal instead of being
    // read past its end.
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string NotDelimitedText(std::string_view head) {
    const std::string inProgram =
        std::string(": open it in its spreadsheet program, ") + kSaveAsCsv;
    if (StartsWith(head, "PK\x03\x04"))
        return "a ZIP archive, as .xlsx and .ods workbooks are saved" + inProgram;
    if (StartsWith(head, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return "an old Excel workbook (.xls, an OLE compound file)" + inProgram;
    if (StartsWith(head, "%PDF-")) {
        return std::string("a PDF document: copy its list into a spreadsheet program, ") +
               kSaveAsCsv;
    }
    // A web page or XML, after a byte-order mark and blanks.
    std::string_view rest = head;
    if (StartsWith(rest, "\xEF\xBB\xBF")) rest.remove_prefix(3);
    // The cast matters: isspace is undefined for negative values, which bytes from 0x80 up give
    // where char is signed.
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front())))
        rest.remove_prefix(1);
    std::string start;
    // 14 is the length of "<!doctype html", the longest prefix tested below; a longer one needs a
    // larger count.
    for (char c : rest.substr(0, 14))
        start += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (StartsWith(start, "<!doctype html") || StartsWith(start, "<html"))
        return "an HTML page, not a delimited list" + inProgram;
    if (StartsWith(start, "<?xml"))
        return "an XML file (such as an Excel 2003 XML workbook), not a delimited list" + inProgram;
    return "";
}
