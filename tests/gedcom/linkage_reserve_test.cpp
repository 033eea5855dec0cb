// The family linkage's reservation is an estimate that only reserves: one far beyond what
// memory holds is left out, and the tables grow as the lines come (finding 5 of issue 14).
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <vector>

#include "gedcom/linkage.h"

namespace {

TEST(LinkageReserve, AnEstimateBeyondMemoryIsLeftOut) {
    for (std::size_t lines :
         {std::numeric_limits<std::size_t>::max() / 16, std::size_t{1} << 40, std::size_t{0}}) {
        SCOPED_TRACE(lines);
        FindingLog findings;
        FamilyLinkage linkage(&findings);
        EXPECT_NO_THROW(linkage.ReserveFor(lines));
        for (int k = 1; k <= 5000; ++k) {
            LinkInput line;
            line.RefN = k;
            line.Father = k > 2 ? k / 2 : 0;
            line.Sex = 'M';
            linkage.LinkPerson(k, line);
        }
        FamilyGraph graph = linkage.Finish();
        EXPECT_EQ(graph.PersonCount(), 5000u);
    }
}

}  // namespace
