#include "engine/big_table.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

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
    madvise(block, size, MADV_HUGEPAGE);  // a hint only: without huge pages all still works
#endif
    return block;
}

void UnmapLargeBlock(void* block, std::size_t bytes) {
    munmap(block, RoundToLargeBlocks(bytes));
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
    madvise(from, bytes, MADV_POPULATE_WRITE);
#else
    (void)from;
    (void)bytes;
#endif
}
