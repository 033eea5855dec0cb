#include "engine/page_warmer.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "engine/page_drops.h"

namespace {

// Whether the page holding byte `offset` of `base` is in memory.
bool Resident(const void* base, std::size_t offset) {
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    auto address = reinterpret_cast<std::uintptr_t>(base) + offset;
    unsigned char in = 0;
    if (mincore(reinterpret_cast<void*>(address / page * page), page, &in) != 0) return false;
    return (in & 1) != 0;
}

bool SystemMapsAhead() {
#if defined(MADV_POPULATE_WRITE)
    void* probe = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED) return false;
    bool ok = madvise(probe, 4096, MADV_POPULATE_WRITE) == 0;
    munmap(probe, 4096);
    return ok;
#else
    return false;
#endif
}

PageWarmer::Table TableOf(const BigVector<int>& v) {
    return PageWarmer::Table{v.data(), v.capacity() * sizeof(int), v.size() * sizeof(int)};
}

}  // namespace

// The warmer maps the pages a little past a table's use, up to its capacity and no further,
// follows a table to a new block, and leaves what the table holds as it was.
TEST(PageWarmer, MapsAheadOfUseWithoutChangingTheTable) {
    if (!SystemMapsAhead()) GTEST_SKIP() << "the system cannot map pages ahead";
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    BigVector<int> table;
    table.reserve(16 * kMiB / sizeof(int));
    for (int i = 0; i < 1000; ++i) table.push_back(i * 7);
    BigVector<int> other;
    other.reserve(8 * kMiB / sizeof(int));
    other.push_back(5);

    PageWarmer warmer(2 * kMiB);
    const char* base = reinterpret_cast<const char*>(table.data());
    ASSERT_FALSE(Resident(base, 6 * kMiB));
    warmer.Grown({TableOf(table), TableOf(other), PageWarmer::Table{}, PageWarmer::Table{}});
    warmer.Settle();
    EXPECT_TRUE(Resident(base, 2 * kMiB + 4096));
    EXPECT_TRUE(Resident(other.data(), 2 * kMiB + 4096));

    // The owner writes on meanwhile; the warmer's mapping takes nothing of it away.
    table.resize(3 * kMiB / sizeof(int), 9);
    warmer.Grown({TableOf(table), TableOf(other), PageWarmer::Table{}, PageWarmer::Table{}});
    warmer.Settle();
    EXPECT_TRUE(Resident(base, 5 * kMiB));
    EXPECT_FALSE(Resident(base, 10 * kMiB));  // well past the use and the distance ahead

    // The table moves to a block of its own: the new one is followed, to its end at most.
    BigVector<int> moved(table.begin(), table.end());
    moved.reserve(6 * kMiB / sizeof(int));
    const char* movedBase = reinterpret_cast<const char*>(moved.data());
    std::size_t movedCapacity = moved.capacity() * sizeof(int);
    warmer.Grown({TableOf(moved), TableOf(other), PageWarmer::Table{}, PageWarmer::Table{}});
    warmer.Settle();
    EXPECT_TRUE(Resident(movedBase, movedCapacity - 1));

    for (int i = 0; i < 1000; ++i) ASSERT_EQ(table[static_cast<std::size_t>(i)], i * 7);
    for (std::size_t i = 1000; i < table.size(); ++i) ASSERT_EQ(table[i], 9);
    EXPECT_EQ(other[0], 5);
    EXPECT_EQ(moved, table);
}

// Past the end of a table that grows no more, the pages mapped ahead go back whole large blocks
// at a time; the blocks that hold entries stay as they were.
TEST(PageWarmer, PagesAheadOfAFinishedTableGoBack) {
    if (!SystemMapsAhead()) GTEST_SKIP() << "the system cannot map pages ahead";
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    BigVector<int> table;
    table.reserve(16 * kMiB / sizeof(int));
    table.resize(3 * kMiB / sizeof(int) + 5, 4);  // into the second large block
    {
        PageWarmer warmer(6 * kMiB);
        warmer.Grown({TableOf(table), PageWarmer::Table{}, PageWarmer::Table{}});
        warmer.Settle();
    }
    const char* base = reinterpret_cast<const char*>(table.data());
    ASSERT_TRUE(Resident(base, 8 * kMiB));

    PageDrops drops;
    drops.AddTail(table);
    drops.Drop(3);
    EXPECT_FALSE(Resident(base, 4 * kMiB));
    EXPECT_FALSE(Resident(base, 8 * kMiB));
    EXPECT_TRUE(Resident(base, 4 * kMiB - 1));
    ASSERT_EQ(table.size(), 3 * kMiB / sizeof(int) + 5);
    for (int entry : table) ASSERT_EQ(entry, 4);
    // A table that grows again after all finds its pages anew.
    table.resize(6 * kMiB / sizeof(int), 8);
    EXPECT_EQ(table.back(), 8);
    EXPECT_EQ(table[3 * kMiB / sizeof(int)], 4);
}
