// Starting the program's helper threads: with every signal held back from them, and with a way
// back when the system gives no thread.
#pragma once

#if !defined(_WIN32)
#include <signal.h>
#endif

#include <algorithm>
#include <cstddef>
#include <exception>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

// While it lives, the calling thread blocks every signal, so that threads started meanwhile
// inherit a mask that keeps signals away from them: an interrupt must reach the thread that
// keeps the console (and may be waiting in a read for a key).
#if defined(_WIN32)
// Windows has no signals to hold back: the console's control events come on a thread of their
// own.
class SignalsHeldBack {
public:
    SignalsHeldBack() {}
};
#else
class SignalsHeldBack {
public:
    SignalsHeldBack() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &Saved);
    }
    ~SignalsHeldBack() { pthread_sigmask(SIG_SETMASK, &Saved, nullptr); }
    SignalsHeldBack(const SignalsHeldBack&) = delete;
    SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;

private:
    sigset_t Saved;
};
#endif

// Runs `body` on a new thread, put into *thread, that receives no signals. False when the
// system could start no thread, or had no memory for one: the caller then does the work
// itself. The body must let no exception out (an escaped one ends the program).
template <typename Body>
bool StartHelperThread(std::thread* thread, Body&& body) {
    try {
        SignalsHeldBack held;
        *thread = std::thread(std::forward<Body>(body));
        return true;
    } catch (const std::system_error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The processors this process may run on: where the system tells (Linux), those it is allowed,
// so that a run confined to a few (taskset, a container's CPU set) starts no more threads than
// it has; elsewhere all of the machine's. At least 1.
int UsableProcessors();

// Adds one to *count, to which other threads may add at the same time; returns what it was.
// (A builtin: the standard library of the page for the browser has no std::atomic_ref.)
inline int AddOneShared(int* count) {
    return __atomic_fetch_add(count, 1, __ATOMIC_RELAXED);
}

// Runs part(context, k) for every k in [0, parts), on the calling thread and on up to
// `threads` - 1 threads kept for it, and returns when all have ended. The kept threads are
// started as they are first needed and then wait for more parts until the program ends:
// starting a thread costs a tenth of a millisecond or more, and the work after the passes is
// split some dozen times. Where no thread can be started, the caller runs every part. `part`
// must let no exception out; nothing here throws.
void RunOnKeptThreads(std::size_t parts, int threads, void (*part)(void*, std::size_t),
                      void* context);

// Calls body(begin, end) for parts of [0, n) that together cover it, on up to `threads` threads
// at once (the calling thread among them), and returns when all are done. Each part but the
// last holds at least `least` items; a part that no other thread takes is done by the caller.
// Parts must not depend on each other. An exception out of a part (memory that ran out, on
// whichever thread) is thrown again on the calling thread once every part has ended; the
// first part's is the one thrown where several fail.
template <typename Body>
void RunInParts(std::size_t n, int threads, std::size_t least, Body body) {
    std::size_t parts = std::min(static_cast<std::size_t>(std::max(threads, 1)),
                                 std::max<std::size_t>(n / std::max<std::size_t>(least, 1), 1));
    std::size_t each = std::max<std::size_t>((n + parts - 1) / parts, 1);
    parts = std::max<std::size_t>((n + each - 1) / each, 1);  // no part left empty
    if (parts == 1) return body(std::size_t{0}, n);
    std::vector<std::exception_ptr> failures;
    try {
        failures.resize(parts);
    } catch (const std::bad_alloc&) {
        // No room to keep what the parts let out: one part, whose exception goes out directly.
        return body(std::size_t{0}, n);
    }
    // Each part keeps what it let out in a place of its own.
    auto run = [&](std::size_t k) {
        try {
            body(k * each, std::min(n, (k + 1) * each));
        } catch (...) {
            failures[k] = std::current_exception();
        }
    };
    RunOnKeptThreads(
        parts, threads,
        [](void* context, std::size_t k) { (*static_cast<decltype(run)*>(context))(k); }, &run);
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
}
