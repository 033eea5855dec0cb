// Work split over threads after the passes: every item is done exactly once, in parts that
// never overlap, whatever the count of items and threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "engine/threads.h"

namespace {

TEST(RunInParts, EveryItemOnceNoPartEmptyNoneButTheLastBelowTheLeast) {
    struct Case {
        std::size_t Items;
        int Threads;
        std::size_t Least;
    };
    for (Case c :
         {Case{0, 8, 4}, Case{1, 8, 4}, Case{7, 8, 4}, Case{9, 8, 2}, Case{10, 8, 3},
          Case{100, 8, 4}, Case{100, 1, 4}, Case{100, 0, 4}, Case{101, 3, 0}, Case{5000, 64, 16}}) {
        SCOPED_TRACE(testing::Message() << c.Items << " items, " << c.Threads << " threads");
        std::vector<std::atomic<int>> done(c.Items);
        std::mutex mutex;
        std::vector<std::pair<std::size_t, std::size_t>> parts;
        std::set<std::thread::id> threads;
        RunInParts(c.Items, c.Threads, c.Least, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) ++done[i];
            std::lock_guard lock(mutex);
            parts.emplace_back(begin, end);
            threads.insert(std::this_thread::get_id());
        });
        for (std::size_t i = 0; i < c.Items; ++i) EXPECT_EQ(done[i].load(), 1) << "item " << i;
        EXPECT_LE(threads.size(), static_cast<std::size_t>(std::max(c.Threads, 1)));
        std::sort(parts.begin(), parts.end());
        for (std::size_t k = 0; k < parts.size(); ++k) {
            if (c.Items > 0) {
                EXPECT_LT(parts[k].first, parts[k].second) << "an empty part";
            }
            if (k + 1 < parts.size()) {
                EXPECT_GE(parts[k].second - parts[k].first, c.Least);
            }
        }
    }
}

// Memory that runs out in a part, on the calling thread or a helper: every other part still
// runs to its end, and the caller gets the exception once all have ended (not std::terminate).
TEST(RunInParts, AnExceptionOfAnyPartReachesTheCallerAfterAll) {
    for (std::size_t failing : {0u, 1u, 3u}) {
        SCOPED_TRACE(testing::Message() << "part " << failing << " fails");
        std::vector<std::atomic<int>> done(400);
        EXPECT_THROW(RunInParts(done.size(), 4, 100,
                                [&](std::size_t begin, std::size_t end) {
                                    if (begin == failing * 100) throw std::bad_alloc();
                                    for (std::size_t i = begin; i < end; ++i) ++done[i];
                                }),
                     std::bad_alloc);
        for (std::size_t i = 0; i < done.size(); ++i) {
            EXPECT_EQ(done[i].load(), i / 100 == failing ? 0 : 1) << "item " << i;
        }
    }
}

// The threads that take the parts are kept from one run to the next, and runs meet: a part
// that splits its own work in parts, and two threads that split theirs at once. Each run still
// does every item of its own once, and ends.
TEST(RunInParts, RunsInsideAPartAndSideBySideEachDoEveryItemOnce) {
    constexpr std::size_t kOuter = 64, kInner = 1000;
    std::vector<std::atomic<int>> inner(kOuter * kInner);
    RunInParts(kOuter, 8, 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) {
            RunInParts(kInner, 4, 10, [&](std::size_t first, std::size_t last) {
                for (std::size_t i = first; i < last; ++i) ++inner[k * kInner + i];
            });
        }
    });
    for (std::size_t i = 0; i < inner.size(); ++i) ASSERT_EQ(inner[i].load(), 1) << "item " << i;

    constexpr std::size_t kItems = 20000;
    std::vector<std::atomic<int>> left(kItems), right(kItems);
    auto runs = [](std::vector<std::atomic<int>>* done) {
        for (int round = 0; round < 50; ++round) {
            RunInParts(done->size(), 6, 100, [&](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) ++(*done)[i];
            });
        }
    };
    std::thread other(runs, &right);
    runs(&left);
    other.join();
    for (std::size_t i = 0; i < kItems; ++i) {
        ASSERT_EQ(left[i].load(), 50) << "item " << i;
        ASSERT_EQ(right[i].load(), 50) << "item " << i;
    }
}

}  // namespace
