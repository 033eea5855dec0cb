#include "big_table.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "pipeline.h"

namespace {

std::size_t RoundUp(std::size_t bytes) {
    return (bytes + kLargeBlock - 1) / kLargeBlock * kLargeBlock;
}

}  // namespace

void* MapLargeBlock(std::size_t bytes) {
    std::size_t size = RoundUp(bytes);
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
    munmap(block, RoundUp(bytes));
}

PageWarmer::PageWarmer(std::size_t ahead) : Ahead(ahead) {
#if defined(MADV_POPULATE_WRITE)
    try {
        SignalsHeldBack held;
        Thread = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
        // The tables fault their pages in themselves, then.
    }
#endif
}

PageWarmer::~PageWarmer() {
    {
        std::lock_guard lock(Mutex);
        Stopping = true;
    }
    Wake.notify_one();
    if (Thread.joinable()) Thread.join();
}

void PageWarmer::Grown(const std::array<Table, kTables>& tables) {
    if (!Thread.joinable()) return;
    {
        std::lock_guard lock(Mutex);
        Latest = tables;
        Fresh = true;
    }
    Wake.notify_one();
}

void PageWarmer::Settle() {
    if (!Thread.joinable()) return;
    std::unique_lock lock(Mutex);
    Idle.wait(lock, [&] { return !Fresh && !Busy; });
}

void PageWarmer::Work() {
#if defined(MADV_POPULATE_WRITE)
    struct Warmed {
        const void* Base = nullptr;
        std::size_t End = 0;  // bytes from Base known to be mapped
    };
    std::array<Warmed, kTables> warmed{};
    std::unique_lock lock(Mutex);
    for (;;) {
        Wake.wait(lock, [&] { return Stopping || Fresh; });
        if (Stopping) return;
        std::array<Table, kTables> tables = Latest;
        Fresh = false;
        Busy = true;
        lock.unlock();
        for (std::size_t i = 0; i < kTables; ++i) {
            const Table& t = tables[i];
            Warmed& w = warmed[i];
            if (t.Base != w.Base) {
                // A new block: what is in use was mapped by its owner.
                w.Base = t.Base;
                w.End = t.Used / kLargeBlock * kLargeBlock;
            }
            // Only the large blocks, which begin on a page boundary and end on one.
            if (t.Base == nullptr || t.Capacity < kLargeBlock) continue;
            std::size_t capacity = RoundUp(t.Capacity);
            std::size_t want = std::min(capacity, RoundUp(t.Used + Ahead));
            if (want <= w.End) continue;
            auto* from = static_cast<char*>(const_cast<void*>(t.Base)) + w.End;
            // A block that went away meanwhile gives ENOMEM; one mapped anew in its place only
            // has pages faulted in. Either way nothing is changed.
            madvise(from, want - w.End, MADV_POPULATE_WRITE);
            w.End = want;
        }
        lock.lock();
        Busy = false;
        Idle.notify_all();
    }
#endif
}
