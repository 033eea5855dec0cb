#include "engine/big_table.h"

#include <sys/mman.h>

#include <atomic>
#include <chrono>
#include <cstdint>

namespace {

// Huge pages are asked for while the page warmer maps them at least this fast (bytes a second).
// Memory just freed maps at 13 to 26 GB/s in huge pages here, and 2 GB/s in small ones; but in
// a virtual machine whose host takes free memory back, a huge page fresh from the host came at
// 0.3 to 0.5 GB/s, seven times slower than its 512 small pages, and the tables of ten million
// people spent seconds on it. Once they come that slowly, the rest of the run uses small pages.
// (Unused where the system has no MADV_POPULATE_WRITE, as in the page for the browser.)
[[maybe_unused]] constexpr double kSlowestHugePages = 1e9;
std::atomic<bool> gHugePages{true};

}  // namespace

void* MapLargeBlock(std::size_t bytes) {
    std::size_t size = RoundToLargeBlocks(bytes);
    if (size < bytes || size > std::numeric_limits<std::size_t>::max() - kLargeBlock) {
        throw std::bad_alloc();
    }
    // Mapped with room to spare, then cut to a block that begins on a 2 MiB boundary, where
    // huge pages can back it.
    void* mapped = mmap(nullptr, size + kLargeBlock, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    auto start = reinterpret_cast<std::uintptr_t>(mapped);
    std::uintptr_t aligned = (start + kLargeBlock - 1) / kLargeBlock * kLargeBlock;
    if (aligned > start) munmap(mapped, aligned - start);
    std::size_t tail = start + size + kLargeBlock - (aligned + size);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* block = reinterpret_cast<void*>(aligned);
#if defined(MADV_HUGEPAGE)
    // A hint only: without huge pages all still works.
    if (gHugePages.load(std::memory_order_relaxed)) madvise(block, size, MADV_HUGEPAGE);
#endif
    return block;
}

void UnmapLargeBlock(void* block, std::size_t bytes) {
    munmap(block, RoundToLargeBlocks(bytes));
}

void DropPages(void* from, std::size_t bytes) {
#if defined(MADV_DONTNEED)
    madvise(from, bytes, MADV_DONTNEED);
#else
    (void)from;
    (void)bytes;
#endif
}

bool CanPrefaultPages() {
#if defined(MADV_POPULATE_WRITE)
    return true;
#else
    return false;
#endif
}

void PrefaultPages(void* from, std::size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
    // A block that went away meanwhile gives ENOMEM; one mapped anew in its place only has
    // pages faulted in. Either way nothing is changed.
    const bool huge = gHugePages.load(std::memory_order_relaxed);
#if defined(MADV_NOHUGEPAGE)
    if (!huge) madvise(from, bytes, MADV_NOHUGEPAGE);
#endif
    auto begin = std::chrono::steady_clock::now();
    madvise(from, bytes, MADV_POPULATE_WRITE);
    if (huge && bytes >= kLargeBlock) {
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        if (took.count() * kSlowestHugePages > static_cast<double>(bytes)) {
            gHugePages.store(false, std::memory_order_relaxed);
        }
    }
#else
    (void)from;
    (void)bytes;
#endif
}
