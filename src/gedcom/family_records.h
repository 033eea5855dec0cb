// The records after pass two: a minimal individual record for everyone a family names who has
// none yet, then one family record per family.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gedcom/findings.h"
#include "gedcom/line_writer.h"

class FamilyGraph;

// Which people have a record in the output: a bit per person, apart from the family graph so
// that marking a person touches a small table that stays in the cache.
class PeopleWritten {
public:
    bool Has(std::size_t pid) const {
        return pid / 64 < Bits.size() && ((Bits[pid / 64] >> (pid % 64)) & 1) != 0;
    }
    // Marks `pid` of `people` people.
    void Add(std::size_t pid, std::size_t people) {
        if (pid / 64 >= Bits.size()) Bits.resize(people / 64 + 1, 0);
        Bits[pid / 64] |= std::uint64_t{1} << (pid % 64);
    }
    void Reserve(std::size_t people) {
        if (Bits.size() < people / 64 + 1) Bits.resize(people / 64 + 1, 0);
    }

private:
    std::vector<std::uint64_t> Bits;
};

// The minimal records (number, sex as the person's role gives it, family links) of the people
// from `first` to `end` of `graph` (by their index) who have no record in `written` yet but
// belong to a family: their text into `out`, and, in the same order, the people they are for
// and a finding for each. Only reads the graph and `written`, so that several threads can make
// the records of different people at once; the caller then marks them written.
struct MinimalRecords {
    std::vector<int> People;
    std::vector<Finding> Findings;
};
void FormatMinimalRecords(const FamilyGraph& graph, const PeopleWritten& written, std::size_t first,
                          std::size_t end, GedcomWriter* out, MinimalRecords* made);

// Puts the family records of the families from `first` to `end` of `graph` into `out`. Only
// reads the graph, so that several threads can make family records at once.
void FormatFamilies(const FamilyGraph& graph, std::size_t first, std::size_t end,
                    GedcomWriter* out);
