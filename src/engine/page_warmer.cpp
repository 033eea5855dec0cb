#include "engine/page_warmer.h"

#include <algorithm>

#include "engine/threads.h"

PageWarmer::PageWarmer(std::size_t ahead) : Ahead(ahead) {
    // Without a thread the tables fault their pages in themselves.
    if (CanPrefaultPages()) StartHelperThread(&Thread, [this] { Work(); });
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
    // The thread is woken only when a table has moved or reached another large block: it maps
    // whole blocks, so nothing in between would give it work, and each wake-up costs a switch.
    bool news = false;
    for (std::size_t i = 0; i < kTables; ++i) {
        news = news || tables[i].Base != Told[i].Base ||
               tables[i].Used / kLargeBlock != Told[i].Used / kLargeBlock;
    }
    if (!news) return;
    Told = tables;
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
            std::size_t capacity = RoundToLargeBlocks(t.Capacity);
            std::size_t want = std::min(capacity, RoundToLargeBlocks(t.Used + Ahead));
            if (want <= w.End) continue;
            auto* from = static_cast<char*>(const_cast<void*>(t.Base)) + w.End;
            PrefaultPages(from, want - w.End);
            w.End = want;
        }
        lock.lock();
        Busy = false;
        Idle.notify_all();
    }
}
