#include "gedcom/header.h"

#include "common/utility.h"
#include "gedcom/dates.h"
#include "gedcom/line_writer.h"

void WriteHeader(const ProgramInfo& program, const HeaderFacts& facts, GedcomWriter* out) {
    out->WriteLine(0, "HEAD");
    out->WriteLine(1, "SOUR", program.Name);
    out->WriteLine(2, "VERS", program.Version);
    out->WriteLine(2, "NAME", program.Description);
    out->WriteLine(2, "CORP", program.Author);
    out->WriteLine(3, "ADDR", program.AuthorAddress1);
    out->WriteLine(4, "CONT", program.AuthorAddress2);
    out->WriteLine(3, "PHON", program.AuthorPhone);
    out->WriteLine(1, "DEST", "FTW");
    const LocalDate& today = facts.Today;
    out->WriteLine(1, "DATE",
                   StringPrintf("%d %s %d", today.Day, MonthAbbreviation(today.Month), today.Year));
    out->WriteLine(1, "CHAR", facts.Utf8 ? "UTF-8" : "ANSI");
    out->WriteLine(1, "FILE", facts.FileName);
    out->WriteLine(1, "GEDC");
    out->WriteLine(2, "VERS", "5.5");
}
