#include <windows.h>

#include "engine/big_table.h"

void* MapLargeBlock(std::size_t bytes) {
    std::size_t size = RoundToLargeBlocks(bytes);
    if (size < bytes) throw std::bad_alloc();
    // Committed memory comes zero-filled; Windows gives large pages only to processes with
    // the privilege to lock memory, so the block has ordinary pages.
    void* block = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void UnmapLargeBlock(void* block, std::size_t) {
    VirtualFree(block, 0, MEM_RELEASE);
}

void DropPages(void* from, std::size_t bytes) {
    // Decommitted pages go back at once; the reservation goes with the block.
    VirtualFree(from, bytes, MEM_DECOMMIT);
}

bool CanPrefaultPages() {
    return false;
}

void PrefaultPages(void*, std::size_t) {}
