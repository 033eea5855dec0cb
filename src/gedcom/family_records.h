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

// Writes a minimal record (number, sex as the person's role gives it, family links) for each
// person of `graph` who has no record yet but belongs to a family, marks them in `written`,
// and puts a finding for each into `findings`. Returns how many were written.
int WriteMinimalRecords(const FamilyGraph& graph, PeopleWritten* written, GedcomWriter* out,
                        std::vector<Finding>* findings);

// Puts the family records of the families from `first` to `end` of `graph` into `out`. Only
// reads the graph, so that several threads can make family records at once.
void FormatFamilies(const FamilyGraph& graph, std::size_t first, std::size_t end,
                    GedcomWriter* out);
