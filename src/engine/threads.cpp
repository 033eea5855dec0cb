#include "engine/threads.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>

namespace {

// The threads kept for RunOnKeptThreads, and the runs of parts they take from: each run is
// held by its caller, which waits until all of its parts have ended before it lets it go.
class KeptThreads {
public:
    static KeptThreads& Shared() {
        // Never destroyed: its threads wait for parts until the program ends.
        static KeptThreads* kept = new KeptThreads;
        return *kept;
    }

    void Run(std::size_t parts, int threads, void (*part)(void*, std::size_t), void* context) {
        Job job{part, context, parts};
        std::unique_lock lock(Mutex);
        try {
            Jobs.push_back(&job);
        } catch (const std::bad_alloc&) {
            // No room to tell the kept threads: the caller runs every part.
            lock.unlock();
            for (std::size_t k = 0; k < parts; ++k) part(context, k);
            return;
        }
        // A part is a share of the work: one thread for each part but the caller's.
        std::size_t wanted = std::min(parts, static_cast<std::size_t>(threads)) - 1;
        while (Threads.size() < wanted && Start()) {
        }
        lock.unlock();
        Wake.notify_all();
        lock.lock();
        // The caller takes parts too, so that its run ends even while every kept thread is busy
        // elsewhere (or none could be started).
        while (job.Next < job.Parts) RunOne(&job, lock);
        Finished.wait(lock, [&] { return job.Done == job.Parts; });
    }

private:
    struct Job {
        void (*Part)(void*, std::size_t);
        void* Context;
        std::size_t Parts;
        std::size_t Next = 0;  // the next part to take
        std::size_t Done = 0;  // parts that have ended
    };

    bool Start() {
        try {
            Threads.reserve(Threads.size() + 1);
        } catch (const std::bad_alloc&) {
            return false;
        }
        std::thread thread;
        if (!StartHelperThread(&thread, [this] { Work(); })) return false;
        Threads.push_back(std::move(thread));
        return true;
    }

    // Takes the next part of `job` (a run leaves the list once its last part is taken) and runs
    // it without the lock.
    void RunOne(Job* job, std::unique_lock<std::mutex>& lock) {
        std::size_t k = job->Next++;
        if (job->Next == job->Parts) {
            for (auto it = Jobs.begin(); it != Jobs.end(); ++it) {
                if (*it == job) {
                    Jobs.erase(it);
                    break;
                }
            }
        }
        lock.unlock();
        job->Part(job->Context, k);
        lock.lock();
        if (++job->Done == job->Parts) Finished.notify_all();
    }

    void Work() {
        std::unique_lock lock(Mutex);
        for (;;) {
            Wake.wait(lock, [&] { return !Jobs.empty(); });
            RunOne(Jobs.front(), lock);
        }
    }

    std::mutex Mutex;
    std::condition_variable Wake;      // a run with parts left was added
    std::condition_variable Finished;  // a run's last part ended
    std::deque<Job*> Jobs;             // runs with parts still to take, oldest first
    std::vector<std::thread> Threads;
};

}  // namespace

void RunOnKeptThreads(std::size_t parts, int threads, void (*part)(void*, std::size_t),
                      void* context) {
    if (parts <= 1 || threads <= 1) {
        for (std::size_t k = 0; k < parts; ++k) part(context, k);
        return;
    }
    KeptThreads::Shared().Run(parts, threads, part, context);
}

int UsableProcessors() {
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) {
        int count = CPU_COUNT(&allowed);
        if (count > 0) return count;
    }
#endif
    return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}
