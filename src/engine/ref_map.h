// A map for reference numbers that mostly lie close together.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "engine/big_table.h"
#include "engine/int_map.h"
#include "engine/page_drops.h"

// A map from non-zero reference numbers to ints, for numbers that mostly lie close together, as
// a register's numbers do: they are kept in pages of 1024 consecutive numbers, so that a run of
// numbers shares a page and a lookup touches memory that the last one touched. Should the
// numbers be so spread out that most of the pages would stand empty, the map turns into an
// IntMap, which takes any numbers in about 16 bytes each. Where a page is found is a table
// indexed by the page number for the numbers below 2^26 (at most 256 KB, some kilobytes for a
// register), so that finding a number costs an index and a load, however far it lies from the
// last one; the pages of higher numbers are found through a hash map.
class RefMap {
public:
    // The value stored under `key`, or -1.
    int Find(std::int32_t key) const {
        if (Spread) return Sparse.Find(key);
        int base = PageBase(Page(key));
        return base < 0 ? -1 : Slots[static_cast<std::size_t>(base) + Offset(key)];
    }
    // Find without the cache of the last page, for lookups from several threads at once (while
    // nothing is inserted).
    int FindShared(std::int32_t key) const {
        if (Spread) return Sparse.Find(key);
        std::uint32_t page = Page(key);
        int base = page < kNearPages ? NearBase(page)
                                     : PageIndex.Find(static_cast<std::int32_t>(page + 1));
        return base < 0 ? -1 : Slots[static_cast<std::size_t>(base) + Offset(key)];
    }
    // Stores `value` (not negative) under `key` unless the key is present; returns the value
    // now stored. Small enough to be inlined where each line calls it; a new page is made apart.
    int Insert(std::int32_t key, int value) {
        if (Spread) return Sparse.Insert(key, value);
        int base = PageBase(Page(key));
        if (base < 0) return InsertOnNewPage(key, value);
        int& slot = Slots[static_cast<std::size_t>(base) + Offset(key)];
        if (slot < 0) {
            slot = value;
            ++Used;
        }
        return slot;
    }
    std::size_t Size() const { return Spread ? Sparse.Size() : Used; }
    // About `n` numbers are to come. How many pages they need depends on how close together
    // they lie, which the first page's worth of them tells: once that many are in, the pages
    // grow at once to what all of them need, so that the table is not copied again and again
    // while it grows.
    void Reserve(std::size_t n) { Expected = n; }
    // The pages, for mapping their memory ahead.
    const BigVector<int>& Storage() const { return Slots; }
    // Empties the map, its pages into *drops to be given back.
    void DropInto(PageDrops* drops) {
        drops->Add(&Slots);
        Sparse.DropInto(drops);
        PageIndex.Clear();
        NearPages = std::vector<int>();
        Pages = Used = 0;
        CachedPage = std::numeric_limits<std::uint32_t>::max();
        CachedBase = -1;
    }

private:
    static constexpr std::size_t kPageSize = 1024;
    static constexpr std::size_t kMaxSpread = 8;          // slots per number before it turns
    static constexpr std::size_t kFreeSlots = 1 << 16;    // what a few numbers may spread over
    static constexpr std::uint32_t kNearPages = 1 << 16;  // the pages NearPages can hold
    static std::uint32_t Page(std::int32_t key) { return static_cast<std::uint32_t>(key) >> 10; }
    static std::size_t Offset(std::int32_t key) {
        return static_cast<std::uint32_t>(key) & (kPageSize - 1);
    }
    int NearBase(std::uint32_t page) const {
        return page < NearPages.size() ? NearPages[page] : -1;
    }
    int PageBase(std::uint32_t page) const {
        if (page < kNearPages) return NearBase(page);
        if (page != CachedPage) {
            // Page numbers are below 2^22, so page + 1 is a valid IntMap key.
            CachedBase = PageIndex.Find(static_cast<std::int32_t>(page + 1));
            CachedPage = page;
        }
        return CachedBase;
    }
    // Insert for a key whose page is not there yet.
    [[gnu::noinline]] int InsertOnNewPage(std::int32_t key, int value) {
        if ((Pages + 1) * kPageSize > kMaxSpread * (Used + 1) + kFreeSlots) {
            SpreadOut();
            return Sparse.Insert(key, value);
        }
        std::uint32_t page = Page(key);
        int base = static_cast<int>(Slots.size());
        if (Slots.size() + kPageSize > Slots.capacity()) GrowSlots();
        Slots.resize(Slots.size() + kPageSize, -1);
        if (page < kNearPages) {
            if (page >= NearPages.size()) NearPages.resize(page + 1, -1);
            NearPages[page] = base;
        } else {
            PageIndex.Insert(static_cast<std::int32_t>(page + 1), base);
            CachedPage = page;
            CachedBase = base;
        }
        ++Pages;
        Slots[static_cast<std::size_t>(base) + Offset(key)] = value;
        ++Used;
        return value;
    }
    void GrowSlots() {
        std::size_t want = std::max(Slots.size() + kPageSize, 2 * Slots.capacity());
        if (Expected > Used && Used >= kPageSize) {
            // The numbers still to come, at as many slots per number as so far; never more
            // than the map holds before it turns.
            double perNumber = static_cast<double>(Slots.size()) / static_cast<double>(Used);
            double all = static_cast<double>(Slots.size()) +
                         perNumber * static_cast<double>(Expected - Used) + kPageSize;
            double most = static_cast<double>(kMaxSpread) * static_cast<double>(Expected) +
                          kFreeSlots + kPageSize;
            auto estimate = static_cast<std::size_t>(std::min(all, most));
            if (estimate > want) {
                try {
                    Slots.reserve(estimate);
                    return;
                } catch (const std::bad_alloc&) {
                    // The estimate was too much to ask for: grow as a vector does.
                }
            }
        }
        Slots.reserve(want);
    }
    void SpreadOut() {
        Spread = true;
        auto movePage = [&](std::uint32_t page, int base) {
            std::uint32_t first = page << 10;
            for (std::size_t k = 0; k < kPageSize; ++k) {
                int v = Slots[static_cast<std::size_t>(base) + k];
                if (v >= 0) Sparse.Insert(static_cast<std::int32_t>(first + k), v);
            }
        };
        for (std::size_t page = 0; page < NearPages.size(); ++page) {
            if (NearPages[page] >= 0) movePage(static_cast<std::uint32_t>(page), NearPages[page]);
        }
        PageIndex.ForEach([&](std::int32_t pagePlusOne, int base) {
            movePage(static_cast<std::uint32_t>(pagePlusOne - 1), base);
        });
        Slots.clear();
        Slots.shrink_to_fit();
        NearPages.clear();
        NearPages.shrink_to_fit();
        PageIndex.Clear();
        Pages = 0;
        Used = 0;
    }

    BigVector<int> Slots;            // the pages, one after the other; -1 for a free slot
    std::vector<int> NearPages;      // page number (below kNearPages) to its first slot, or -1
    IntMap<std::int32_t> PageIndex;  // the higher pages: page number + 1 to the first slot
    std::size_t Pages = 0;
    std::size_t Used = 0;
    std::size_t Expected = 0;  // numbers that Reserve announced
    mutable std::uint32_t CachedPage = std::numeric_limits<std::uint32_t>::max();
    mutable int CachedBase = -1;
    bool Spread = false;
    IntMap<std::int32_t> Sparse;
};
