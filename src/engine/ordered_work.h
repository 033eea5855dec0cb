// Work done ahead on worker threads and taken back in order: task 0, 1, 2 ... are run by the
// workers into a ring of result slots, and the one consumer takes the results one after the
// other. A worker runs at most `Window` tasks ahead of the consumer, so memory stays bounded
// whatever the input's size. Without workers (none asked for, or none could be started) the
// consumer runs each task itself when it asks for its result.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/threads.h"

template <typename Result>
class OrderedWork {
public:
    // Runs task `index` into `out` (a slot that may hold an earlier task's result, to reuse its
    // storage) on worker `worker` (0 to Workers() - 1; 0 when the consumer runs it). Returns
    // false when no task after this one is needed.
    using Task = std::function<bool(int worker, std::size_t index, Result& out)>;

    // Tasks from 0 to at most `tasks` - 1.
    OrderedWork(int threads, std::size_t window, std::size_t tasks, Task task)
        : Run(std::move(task)), Slots(window < 1 ? 1 : window), Limit(tasks) {
        // Room for every worker first: a thread once started must be kept, to be joined.
        Threads.reserve(static_cast<std::size_t>(threads > 0 ? threads : 0));
        for (int i = 0; i < threads; ++i) {
            std::thread worker;
            // Fewer workers, or none: the consumer does the rest.
            if (!StartHelperThread(&worker, [this, i] { Work(i); })) break;
            Threads.push_back(std::move(worker));
        }
    }
    ~OrderedWork() { Stop(); }
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    // How many workers run; a task's `worker` is below max(1, Workers()).
    int Workers() const { return static_cast<int>(Threads.size()); }

    // The result of the next task in order, null after the last one. It stays valid until
    // Next() is called again. An exception thrown by the task is thrown here.
    Result* Next() {
        std::unique_lock lock(Mutex);
        if (Current) {
            // The slot taken last is free again, for one more task ahead.
            Slots[Taken % Slots.size()].Ready = false;
            ++Taken;
            Current = false;
        }
        if (Taken >= Limit) return nullptr;
        Slot& slot = Slots[Taken % Slots.size()];
        // Each wake-up costs the waker a switch into the kernel, and the consumer's time is the
        // pass's: it wakes one worker when half the window is free again, or when it is about to
        // wait for a task nobody runs, and each worker woken wakes the next while tasks are left.
        if (IdleWorkers > 0 && !Threads.empty() &&
            (Issued <= Taken || Taken + Slots.size() - Issued >= WakeAt) && Issued < Limit) {
            // Woken after the lock is let go: else the worker wakes only to wait for it.
            lock.unlock();
            WorkerWake.notify_one();
            lock.lock();
        }
        if (Threads.empty()) {
            lock.unlock();
            RunInto(0, Taken, slot);
            lock.lock();
            if (slot.Final) Limit = Taken + 1;
        } else {
            ConsumerWaits = true;
            ConsumerWake.wait(lock, [&] { return slot.Ready; });
            ConsumerWaits = false;
        }
        Current = true;
        if (slot.Failure) std::rethrow_exception(slot.Failure);
        return &slot.Value;
    }

    // Lets the workers end after the tasks they are running, and waits for them.
    void Stop() {
        {
            std::lock_guard lock(Mutex);
            Stopping = true;
        }
        WorkerWake.notify_all();
        for (std::thread& t : Threads) t.join();
        Threads.clear();
    }

private:
    // On cache lines of its own, as a worker writes its result while others write theirs.
    struct alignas(64) Slot {
        Result Value;
        bool Ready = false;
        bool Final = false;
        std::exception_ptr Failure;
    };

    void RunInto(int worker, std::size_t index, Slot& slot) {
        slot.Failure = nullptr;
        slot.Final = false;
        try {
            slot.Final = !Run(worker, index, slot.Value);
        } catch (...) {
            slot.Failure = std::current_exception();
            slot.Final = true;
        }
    }

    void Work(int worker) {
        std::unique_lock lock(Mutex);
        for (;;) {
            ++IdleWorkers;
            WorkerWake.wait(lock, [&] {
                return Stopping || (Issued < Limit && Issued < Taken + Slots.size());
            });
            --IdleWorkers;
            if (Stopping) return;
            std::size_t index = Issued++;
            Slot& slot = Slots[index % Slots.size()];
            const bool wakeNext =
                IdleWorkers > 0 && Issued < Limit && Issued < Taken + Slots.size();
            lock.unlock();
            if (wakeNext) WorkerWake.notify_one();
            RunInto(worker, index, slot);
            lock.lock();
            slot.Ready = true;
            if (slot.Final && index + 1 < Limit) Limit = index + 1;
            // Each wake-up costs a switch, so only the one who waits for this result is woken,
            // once the lock is let go.
            if (ConsumerWaits && index == Taken) {
                lock.unlock();
                ConsumerWake.notify_one();
                lock.lock();
            }
        }
    }

    Task Run;
    std::vector<Slot> Slots;
    const std::size_t WakeAt = std::max<std::size_t>(Slots.size() / 2, 1);
    std::mutex Mutex;
    std::condition_variable WorkerWake;    // a task may be taken
    std::condition_variable ConsumerWake;  // the result the consumer waits for is ready
    std::size_t Limit;                     // tasks from this one on are not run
    std::size_t Issued = 0;                // the next task a worker takes
    std::size_t Taken = 0;                 // the next result the consumer takes
    bool Current = false;                  // the consumer holds result Taken
    bool Stopping = false;
    bool ConsumerWaits = false;
    int IdleWorkers = 0;
    std::vector<std::thread> Threads;
};
