// Storage for the large tables (a slot per person or per family): blocks of 2 MiB and more
// come straight from the system, aligned to 2 MiB and marked for huge pages where the system
// offers them, so that filling a table of a million entries costs some hundred page faults
// instead of tens of thousands; where the page warmer finds huge pages slower than small ones
// would be, the rest of the run uses small pages. Smaller blocks come from the usual allocator.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <vector>

// A block of at least `bytes` bytes (a multiple of 2 MiB), zero-filled; throws std::bad_alloc.
void* MapLargeBlock(std::size_t bytes);
void UnmapLargeBlock(void* block, std::size_t bytes);
// True when the system can map a range of pages ahead of their first use (PrefaultPages).
bool CanPrefaultPages();
// Maps the pages of [from, from + bytes), which lie in a large block, without changing their
// contents; a range that is no longer mapped is left alone. Times what it maps, to give up
// huge pages that come slowly.
void PrefaultPages(void* from, std::size_t bytes);
// Gives the pages of [from, from + bytes), whole large blocks of one block, back to the system;
// nothing in them is read or written again before the block is unmapped. Where the system
// cannot, the pages go with the block.
void DropPages(void* from, std::size_t bytes);
constexpr std::size_t kLargeBlock = std::size_t{2} << 20;
// `bytes` rounded up to a whole number of large blocks.
constexpr std::size_t RoundToLargeBlocks(std::size_t bytes) {
    return (bytes + kLargeBlock - 1) / kLargeBlock * kLargeBlock;
}

template <typename T>
class BigTableAllocator {
public:
    using value_type = T;

    BigTableAllocator() = default;
    template <typename U>
    BigTableAllocator(const BigTableAllocator<U>&) {}

    T* allocate(std::size_t n) {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_alloc();
        if (n * sizeof(T) < kLargeBlock) return std::allocator<T>().allocate(n);
        return static_cast<T*>(MapLargeBlock(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) {
        if (n * sizeof(T) < kLargeBlock) {
            std::allocator<T>().deallocate(p, n);
        } else {
            UnmapLargeBlock(p, n * sizeof(T));
        }
    }

    friend bool operator==(const BigTableAllocator&, const BigTableAllocator&) { return true; }
};

template <typename T>
using BigVector = std::vector<T, BigTableAllocator<T>>;
