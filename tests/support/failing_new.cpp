/*
 * Replaces the global allocation operators so that a chosen allocation throws std::bad_alloc. The
 * new operators go through Allocate, which first asks ShouldFail; that counts the call and steps
 * down the countdown FailAllocation has set. The state is shared by all threads, so a test arms
 * it, runs the code in question and then reads AllocationFailed. In a sanitizer build only the
 * control functions remain, and arming has no effect.
 */
#include "failing_new.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#if defined(_WIN32)
#include <malloc.h>
#endif
#include <new>
#include <thread>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ROWKIN_FAILING_NEW 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Asked in an #if of its own, since a preprocessor without __has_feature could not parse the call
// even behind a defined() test.
#define ROWKIN_FAILING_NEW 0
#endif
#endif
#ifndef ROWKIN_FAILING_NEW
#define ROWKIN_FAILING_NEW 1
#endif

namespace {

std::atomic<std::int64_t> countdown{-1};  // allocations left before the failure, -1: none
std::atomic<std::int64_t> counted{0};
std::atomic<bool> failed{false};
std::atomic<bool> onlyOthers{false};
std::thread::id asker;

}  // namespace

bool FailingNewAvailable() {
    return ROWKIN_FAILING_NEW != 0;
}

void FailAllocation(std::int64_t n, bool otherThreads) {
    // Disarmed first and armed last, so that an allocation on another thread during the reset uses
    // up neither the old countdown nor the new one.
    countdown = -1;
    asker = std::this_thread::get_id();
    onlyOthers = otherThreads;
    failed = false;
    counted = 0;
    countdown = n;
}

bool AllocationFailed() {
    return failed;
}

std::int64_t AllocationsCounted() {
    return counted;
}

#if ROWKIN_FAILING_NEW

namespace {

bool ShouldFail() {
    if (onlyOthers.load(std::memory_order_relaxed) && std::this_thread::get_id() == asker) {
        return false;
    }
    counted.fetch_add(1, std::memory_order_relaxed);
    std::int64_t left = countdown.load(std::memory_order_relaxed);
    while (left >= 0) {
        // The exchange lets only one thread take each step; a loser gets the fresh value in `left`
        // and tries again. With n = 2 two allocations succeed (2 to 1, 1 to 0) and the third finds
        // 0, leaves -1 and fails, so the failure disarms itself.
        if (countdown.compare_exchange_weak(left, left - 1)) {
            if (left != 0) return false;
            failed = true;
            return true;
        }
    }
    return false;
}

void* Allocate(std::size_t size, std::size_t align) {
    if (ShouldFail()) throw std::bad_alloc();
    // malloc(0) may return null, which would pass for lack of memory below.
    if (size == 0) size = 1;
    void* p = nullptr;
#if defined(_WIN32)
    // What _aligned_malloc gives back only _aligned_free takes (the aligned deletes below).
    p = align == 0 ? std::malloc(size) : _aligned_malloc(size, align);
#else
    // posix_memalign refuses alignments smaller than a pointer, and malloc already meets those up
    // to max_align_t; the 0 of the plain operators lands here too.
    if (align <= alignof(std::max_align_t)) {
        p = std::malloc(size);
    } else if (posix_memalign(&p, align, size) != 0) {
        p = nullptr;
    }
#endif
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void FreeAligned(void* p) {
#if defined(_WIN32)
    _aligned_free(p);
#else
    std::free(p);
#endif
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size, 0);
}
void* operator new[](std::size_t size) {
    return Allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return Allocate(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return Allocate(size, static_cast<std::size_t>(align));
}
// The exception has to be caught here: leaving a noexcept function with it would end the process.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    FreeAligned(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    FreeAligned(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    FreeAligned(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    FreeAligned(p);
}

#endif
