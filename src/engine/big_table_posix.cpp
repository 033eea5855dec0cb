#include "engine/big_table.h"

#include <sys/mman.h>

void* MapLargeBlock(std::size_t bytes) {
    std::size_t size = RoundToLargeBlocks(bytes);
    if (size < bytes) throw std::bad_alloc();
    // Ordinary pages, not huge ones: in a virtual machine whose host takes free memory back, a
    // huge page fresh from the host cost some seven times what its 512 small pages cost
    // (0.3 against 2 GB/s here), and the tables of ten million people spent seconds on it.
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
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
