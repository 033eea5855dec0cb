// Helpers for the output tests: runs with other file names or in a child process, and readers
// that take a converted GEDCOM text apart again.
#pragma once

#include <string>
#include <vector>

#include "fake_console.h"
#include "gedcom/gedcom_file.h"
#include "test_util.h"

// Runs a conversion with `args` while `dir` is the working directory, so that relative names
// resolve inside it. `console` may be null for a plain fake console.
RunResult RunIn(const std::string& dir, const std::vector<std::string>& args,
                FakeConsole* console = nullptr, const LocalDate& date = kTestDate);

// Runs the rowkin binary in `dir` with stdin from /dev/null (or `input`). A `fileSizeLimit` of 0 or
// more (bytes) caps the size of every file it writes, with SIGXFSZ ignored so that writes fail
// instead of killing it. Returns the exit status (-1 when it did not exit normally) and
// everything it printed.
struct ProcessResult {
    int status = -1;
    std::string output;
};
// `input` names the file standard input reads (relative to `dir`).
ProcessResult RunBinary(const std::string& dir, const std::vector<std::string>& args,
                        long fileSizeLimit = -1, const std::string& input = "/dev/null");

// The lines of a GEDCOM text without their CR LF. A last piece without CR LF is returned
// too, so that comparisons show it.
std::vector<std::string> GedLines(const std::string& ged);

// The record whose first line is "0 <xref> ...", with that line, CR LF kept; empty when the
// file has none.
std::string Record(const std::string& ged, const std::string& xref);

// One string per family record, in file order: the family number, then H, W and C with the
// person numbers of its HUSB, WIFE and CHIL lines ("1: H11 W12 C13"). Any other line of a
// family record is added as it stands, so nothing goes unseen.
std::vector<std::string> FamilySummary(const std::string& ged);

// What a reader would complain about in the links: a pointer without its target record, a
// HUSB, WIFE, CHIL, FAMS or FAMC link that its target does not answer, a record defined twice.
std::vector<std::string> LinkProblems(const std::string& ged);

// The lines with their CONC continuations joined onto them ("1 NOTE <whole value>").
std::vector<std::string> Unfolded(const std::string& ged);

// `text` with every "@@" turned back into "@".
std::string Unescape(const std::string& text);
