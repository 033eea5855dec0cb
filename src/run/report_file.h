// The file of the full data-quality report (--report FILE).
#pragma once

#include <string>

class ASCII_FILE;
class AtomicFile;
class Console;

// The report may not replace the input, the descriptor or the GEDCOM file `output`, nor stand
// where a directory does. SUCCESS, or ERROR_FILE_OPEN after a message on `Con`.
int CheckReportName(const std::string& report, const ASCII_FILE& ascii, const std::string& output,
                    Console* Con);

// Writes `text` to `file`, created (its temporary file beside the report's place) before the
// conversion began, and puts it in place. False with the reason in *why when that fails; an
// earlier file then stays as it was.
bool WriteReportFile(AtomicFile* file, const std::string& text, std::string* why);
