// Storage for the large tables (a slot per person or per family): blocks of 2 MiB and more
// come straight from the system, aligned to 2 MiB and marked for huge pages where the system
// offers them, so that filling a table of a million entries costs some hundred page faults
// instead of tens of thousands. Smaller blocks come from the usual allocator.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

// A block of at least `bytes` bytes (a multiple of 2 MiB), zero-filled; throws std::bad_alloc.
void* MapLargeBlock(std::size_t bytes);
void UnmapLargeBlock(void* block, std::size_t bytes);
constexpr std::size_t kLargeBlock = std::size_t{2} << 20;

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
    static constexpr std::size_t kTables = 5;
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
    bool Fresh = false;
    bool Stopping = false;
    std::thread Thread;
};
