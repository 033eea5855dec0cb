// Files that are no delimited text, told by their first bytes: a workbook, a PDF, a web page.
#pragma once

#include <string>
#include <string_view>

// What the file whose first bytes are `head` is and what to do with it ("a ZIP archive, as
// .xlsx and .ods workbooks are saved: open it in its spreadsheet program and save it as CSV
// UTF-8"), or empty for a file that may be delimited text.
std::string NotDelimitedText(std::string_view head);
