// The individual record of a line in pass two: the person's name, sex, occupation, events and
// pass-through values, and the links to the families the person belongs to.
#pragma once

#include <string_view>
#include <vector>

#include "gedcom/findings.h"
#include "gedcom/line_writer.h"
#include "gedcom/output_settings.h"

class FamilyGraph;
class LineFields;
class RecordLayout;

class IndividualRecords {
public:
    // Records of lines split by `layout`, for the people of the finished `graph`, written as
    // `settings` say. All three must stay in place while records are made.
    IndividualRecords(const RecordLayout& layout, const FamilyGraph& graph,
                      const OutputSettings& settings);

    // Puts the individual record of `line`, record number `record`, into `out` and its
    // findings into `log`; returns the person it is for (-1 when the line gives none: no
    // number, or a number whose line came earlier). Only reads, so that several threads can
    // make records at once, each into a writer of its own.
    int Format(const LineFields& line, int record, GedcomWriter* out, FindingLog* log) const;

private:
    void WriteSex(const LineFields& line, int record, int RefN, GedcomWriter* out,
                  FindingLog* log) const;
    // True when a name part held a '/'.
    bool WriteName(const LineFields& line, bool plain, GedcomWriter* out) const;
    bool WriteMendedName(std::string_view first, std::string_view middle, std::string_view last,
                         GedcomWriter* out, std::string_view suffix = {}) const;
    void WriteEvent(int slot, const LineFields& line, int record, int RefN, bool plain,
                    GedcomWriter* out, FindingLog* log) const;
    void WriteDate(int record, int RefN, std::string_view label, std::string_view date, bool plain,
                   GedcomWriter* out, FindingLog* log) const;

    const RecordLayout& Layout;
    const FamilyGraph& Graph;
    const OutputSettings& Settings;
    std::vector<LineHead> EventLines;   // "1 BIRT" per event slot
    std::vector<LineHead> GedcomHeads;  // "1 NOTE " per pass-through slot
};

// The lines that link person `pid` of `graph` to its families: FAMS for each family in which
// it is a parent, FAMC for the one in which it is a child.
void WriteFamilyLinks(const FamilyGraph& graph, int pid, GedcomWriter* out);
