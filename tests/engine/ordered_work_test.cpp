// The ordered work that the passes run on: results come back in task order whatever the
// threads, a task can end the work, and an exception in a task comes out of Next.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/ordered_work.h"

namespace {

struct Step {
    std::size_t Index = 0;
    std::uint64_t Value = 0;
    int Worker = -1;
    std::vector<int> Payload;  // storage that a reused slot hands to the next task
};

std::uint64_t ValueOf(std::size_t index) {
    return (static_cast<std::uint64_t>(index) + 1) * 0x9E3779B97F4A7C15ull;
}

void Fill(int worker, std::size_t index, Step& out) {
    out.Index = index;
    out.Value = ValueOf(index);
    out.Worker = worker;
    out.Payload.assign(index % 5, static_cast<int>(index));
}

}  // namespace

TEST(OrderedWork, ResultsComeBackInOrder) {
    struct Case {
        int threads;
        std::size_t window;
        std::size_t tasks;
    } cases[] = {{0, 1, 50}, {1, 1, 200}, {3, 2, 500}, {8, 3, 1000}, {4, 16, 10}, {2, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("threads " + std::to_string(c.threads) + ", window " +
                     std::to_string(c.window) + ", tasks " + std::to_string(c.tasks));
        std::vector<std::atomic<int>> runs(c.tasks);
        std::atomic<std::size_t> taken{0};  // results the consumer is done with
        std::atomic<bool> ahead{false};     // a task ran further ahead than the window
        OrderedWork<Step> work(c.threads, c.window, c.tasks,
                               [&](int worker, std::size_t index, Step& out) {
                                   if (index >= taken.load() + c.window) ahead = true;
                                   ++runs[index];
                                   Fill(worker, index, out);
                                   return true;
                               });
        EXPECT_EQ(work.Workers(), c.threads);
        std::size_t next = 0;
        while (Step* step = work.Next()) {
            ASSERT_LT(next, c.tasks);
            EXPECT_EQ(step->Index, next);
            EXPECT_EQ(step->Value, ValueOf(next));
            EXPECT_EQ(step->Payload, std::vector<int>(next % 5, static_cast<int>(next)));
            EXPECT_GE(step->Worker, 0);
            EXPECT_LT(step->Worker, std::max(1, work.Workers()));
            ++next;
            taken = next;
        }
        EXPECT_EQ(next, c.tasks);
        EXPECT_EQ(work.Next(), nullptr);
        EXPECT_FALSE(ahead);
        for (std::size_t i = 0; i < c.tasks; ++i) EXPECT_EQ(runs[i].load(), 1) << "task " << i;
    }
}

// A task that returns false is the last one handed out; tasks after it may have run, but no
// further ahead than the window (and none without workers).
TEST(OrderedWork, FalseEndsTheTasks) {
    constexpr std::size_t kLast = 37;
    for (int threads : {0, 1, 4}) {
        for (std::size_t window : {std::size_t{1}, std::size_t{3}, std::size_t{8}}) {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", window " +
                         std::to_string(window));
            std::atomic<std::size_t> furthest{0};
            OrderedWork<Step> work(
                threads, window, std::numeric_limits<std::size_t>::max(),
                [&](int worker, std::size_t index, Step& out) {
                    std::size_t seen = furthest.load();
                    while (index > seen && !furthest.compare_exchange_weak(seen, index)) {
                    }
                    Fill(worker, index, out);
                    return index != kLast;
                });
            std::vector<std::size_t> indexes;
            while (Step* step = work.Next()) {
                indexes.push_back(step->Index);
                if (indexes.size() > kLast + 100) break;
            }
            std::vector<std::size_t> expected;
            for (std::size_t i = 0; i <= kLast; ++i) expected.push_back(i);
            EXPECT_EQ(indexes, expected);
            EXPECT_EQ(work.Next(), nullptr);
            work.Stop();
            if (threads == 0) {
                EXPECT_EQ(furthest.load(), kLast);
            } else {
                EXPECT_LT(furthest.load(), kLast + window);
            }
        }
    }
}

TEST(OrderedWork, ExceptionInATaskComesOutOfNext) {
    for (int threads : {0, 1, 3}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        OrderedWork<Step> work(threads, 4, 100, [&](int worker, std::size_t index, Step& out) {
            if (index == 5) throw std::runtime_error("task 5 failed");
            Fill(worker, index, out);
            return true;
        });
        for (std::size_t i = 0; i < 5; ++i) {
            Step* step = work.Next();
            ASSERT_NE(step, nullptr);
            EXPECT_EQ(step->Index, i);
        }
        try {
            work.Next();
            ADD_FAILURE() << "no exception from task 5";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "task 5 failed");
        }
        // The failed task ends the sequence.
        EXPECT_EQ(work.Next(), nullptr);
    }
}
