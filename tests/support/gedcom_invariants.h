// The properties every GEDCOM file that rowkin writes must have, checked on the file's bytes:
// shared by the fuzz targets, the end-to-end fault tests and the load tests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct GedcomCheck {
    std::vector<std::string> Violations;  // at most the limit given, each naming its line
    std::size_t ViolationCount = 0;       // all of them, also those not kept
    std::size_t Individuals = 0;          // INDI records
    std::size_t Families = 0;             // FAM records
    bool ok() const { return ViolationCount == 0; }
};

// Checks `text`, a whole GEDCOM file:
// - every line is a level, an optional @pointer@ (on level 0 only), a tag and an optional value,
//   separated by single blanks, ended by CR LF and at most 255 bytes long, CR LF included;
//   levels start at 0 and rise by at most one from line to line; no control character but tab;
// - "0 HEAD" first, "0 TRLR" last, each once; every other level-0 line opens a record under a
//   pointer that no other record has;
// - an '@' inside a value is written "@@", but for the pointers of FAMS, FAMC (in INDI records)
//   and HUSB, WIFE, CHIL (in FAM records), which must resolve to one record of the right kind;
// - FAMS and FAMC agree with HUSB, WIFE and CHIL both ways, with no link given twice, and no
//   person is both HUSB and WIFE of one family;
// - under "1 CHAR UTF-8" every line is valid UTF-8 on its own (no character split by CONC).
GedcomCheck CheckGedcomInvariants(std::string_view text, std::size_t limit = 50);
