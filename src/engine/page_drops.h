// Giving the memory of large tables back to the system at once, on several threads.
#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

#include "engine/big_table.h"
#include "engine/threads.h"

// The large blocks of tables that are done with, or the unused ends of tables that are. Each
// table is emptied as it is added whole; Drop then gives the pages of all of them back, in parts on
// up to `threads` threads at once. Freeing a hundred megabytes of pages takes milliseconds, most of
// them in the system, and parts of blocks free alongside one another; the tables' owners then free
// blocks that hold no pages.
class PageDrops {
public:
    // Neither throws: without memory to note a block in, its pages go with the block.
    template <typename T>
    void Add(BigVector<T>* table) {
        table->clear();
        const std::size_t bytes = table->capacity() * sizeof(T);
        // A smaller table comes from the usual allocator, not a block of its own.
        if (bytes < kLargeBlock) return;
        try {
            Blocks.emplace_back(table->data(), RoundToLargeBlocks(bytes));
        } catch (const std::bad_alloc&) {
        }
    }
    // The whole large blocks of `table`'s block past its last entry, in a table that grows no
    // more; the table keeps its entries. Only a warmer maps pages a table does not use yet: where
    // none runs, nothing is noted.
    template <typename T>
    void AddTail(const BigVector<T>& table) {
        const std::size_t bytes = table.capacity() * sizeof(T);
        if (bytes < kLargeBlock || !CanPrefaultPages()) return;
        const std::size_t used = RoundToLargeBlocks(table.size() * sizeof(T));
        const std::size_t end = RoundToLargeBlocks(bytes);
        if (used >= end) return;
        try {
            Blocks.emplace_back(reinterpret_cast<char*>(const_cast<T*>(table.data())) + used,
                                end - used);
        } catch (const std::bad_alloc&) {
        }
    }
    void Drop(int threads) {
        std::vector<std::pair<void*, std::size_t>> pieces;
        try {
            for (const auto& [block, bytes] : Blocks) {
                for (std::size_t at = 0; at < bytes; at += kPiece) {
                    pieces.emplace_back(static_cast<char*>(block) + at,
                                        std::min(kPiece, bytes - at));
                }
            }
        } catch (const std::bad_alloc&) {
            for (const auto& [block, bytes] : Blocks) DropPages(block, bytes);
            Blocks.clear();
            return;
        }
        RunOnKeptThreads(
            pieces.size(), threads,
            [](void* context, std::size_t i) {
                const auto& piece = (*static_cast<decltype(pieces)*>(context))[i];
                DropPages(piece.first, piece.second);
            },
            &pieces);
        Blocks.clear();
    }

private:
    static constexpr std::size_t kPiece = 4 * kLargeBlock;
    std::vector<std::pair<void*, std::size_t>> Blocks;
};
