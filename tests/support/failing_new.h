// A replacement of the global operator new for the test binary that can make one chosen
// allocation fail with std::bad_alloc, on any thread or only on threads other than the one
// that asked: running out of memory at a point of the test's choosing, without a limit on the
// whole process. Off unless armed; not built into sanitizer builds, whose runtime owns new.
#pragma once

#include <cstdint>

// False in a build where the replacement is left out (the tests that need it then skip).
bool FailingNewAvailable();
// Makes the allocation `n` allocations from now (0: the next one) fail, once; -1 disarms.
// With `otherThreads` only allocations on threads other than the caller's count.
void FailAllocation(std::int64_t n, bool otherThreads = false);
// Whether the armed failure has happened since the last FailAllocation.
bool AllocationFailed();
// Allocations counted since the last FailAllocation (also while disarmed, as -1 counts on).
std::int64_t AllocationsCounted();
