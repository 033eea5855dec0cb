// Mapping the memory of growing tables ahead of the thread that fills them.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#include "engine/big_table.h"

// Maps the memory of growing tables on a thread of its own, a little ahead of where the tables
// have grown to, so that the thread that fills them finds it mapped. Where memory comes back
// to the system slowly (as it often does in a virtual machine, for memory the guest gave back
// to its host), a page fault can cost as much as filling the whole page, and the thread that
// fills the tables is the one the run waits for. Mapping ahead only faults pages in; it reads
// and writes nothing, so the tables' owner needs no lock against it.
class PageWarmer {
public:
    // One table: `used` of its `capacity` bytes at `base` are in use.
    struct Table {
        const void* Base = nullptr;
        std::size_t Capacity = 0;
        std::size_t Used = 0;
    };
    static constexpr std::size_t kTables = 12;
    // Pages up to `ahead` bytes past each table's use are mapped.
    explicit PageWarmer(std::size_t ahead = kLargeBlock);
    ~PageWarmer();
    PageWarmer(const PageWarmer&) = delete;
    PageWarmer& operator=(const PageWarmer&) = delete;

    // Tells where the tables stand now (a table may have moved); cheap enough to call often.
    void Grown(const std::array<Table, kTables>& tables);
    // Waits until what the last Grown told has been mapped.
    void Settle();

private:
    void Work();

    std::size_t Ahead;
    std::mutex Mutex;
    std::condition_variable Wake;
    std::condition_variable Idle;
    bool Busy = false;
    std::array<Table, kTables> Latest{};
    std::array<Table, kTables> Told{};  // what Grown last passed on; its caller's only
    bool Fresh = false;
    bool Stopping = false;
    std::thread Thread;
};
