// Giving the memory of large tables back to the system at once, on several threads.
#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

#include "engine/big_table.h"
#include "engine/threads.h"

// The large blocks of tables that are done with. Each table is emptied as it is added; Drop
// then gives the pages of all of them back, in parts on up to `threads` threads at once. Freeing
// a hundred megabytes of pages takes milliseconds, most of them in the system, and parts of
// blocks free alongside one another; the tables' owners then free blocks that hold no pages.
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
