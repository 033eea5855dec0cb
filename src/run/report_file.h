// The file of the full data-quality report (--report FILE).
#pragma once

#include <string>

class ASCII_FILE;
class Console;

// The report may not replace the input, the descriptor or the GEDCOM file `output`, nor stand
// where a directory does. SUCCESS, or ERROR_FILE_OPEN after a message on `Con`.
int CheckReportName(const std::string& report, const ASCII_FILE& ascii, const std::string& output,
                    Console* Con);

// Writes `text` to `path` through a temporary file beside it, renamed into place once complete.
// False with the reason in *why when that fails; an earlier file then stays as it was.
bool WriteReportFile(const std::string& path, const std::string& text, std::string* why);
