// Memory that runs out, at a point the test chooses (one allocation made to fail, see
// failing_new.h), on the thread that runs the conversion or on any of its helper threads: the
// run ends with status 1 and the memory message, the earlier output kept and no temporary file
// left; or, where the failure costs nothing but speed, it completes. Never std::terminate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "common/utility.h"
#include "failing_new.h"
#include "run/rowkin.h"
#include "test_util.h"

namespace {

constexpr const char* kLayout = "DEL=,\nREFN=1\nNAME=2,3,LFM\nSEX=4\nFATHER=5\nMOTHER=6\nEND\n";
const std::string kEarlier = "0 HEAD\r\n1 NOTE an earlier conversion\r\n0 TRLR\r\n";
const std::string kMemory = "\n\n*** ERROR: Memory Allocation Failure\n\n";

// Over 4 MiB of UTF-8: the character-set check reads it on threads of its own.
std::string People() {
    std::string text;
    for (int k = 1; text.size() < (std::size_t{5} << 20); ++k) {
        text += StringPrintf(
            "%d,S\xC3\xB6"
            "derlund %d,Hel\xC3\xA8ne,%s,%d,%d\n",
            k, k, k % 2 ? "F" : "M", k > 2 ? k / 2 : 0, k > 3 ? k / 2 + 1 : 0);
    }
    return text;
}

class OutOfMemory : public ::testing::Test {
protected:
    void SetUp() override {
        if (!FailingNewAvailable()) GTEST_SKIP() << "a sanitizer owns operator new";
        input = dir.Write("people.txt", People());
        descriptor = dir.Write("people.DSC", kLayout);
    }
    void TearDown() override { FailAllocation(-1); }

    // Runs a conversion with the failure armed as FailAllocation(n, otherThreads) and checks
    // the promise. Returns the exit status.
    int RunFailing(std::int64_t n, bool otherThreads) {
        dir.Write("people.GED", kEarlier);
        FakeConsole console;
        std::vector<std::string> args = {input, descriptor, "--threads=4"};
        FailAllocation(n, otherThreads);
        int status = -1;
        try {
            status = RunConversion(args, &console, kTestDate);
        } catch (const std::bad_alloc&) {
            ADD_FAILURE() << "std::bad_alloc escaped the run";
        }
        bool failed = AllocationFailed();
        FailAllocation(-1);
        std::string transcript = console.Transcript();
        std::string ged = ReadFile(dir / "people.GED");
        bool noOutput =
            transcript.find("conversion failed: no output file was written") != std::string::npos;
        if (status == 1 && ged != kEarlier) {
            // Memory ran out while the closing lines were shown: the finished file stays.
            EXPECT_TRUE(failed);
            EXPECT_NE(transcript.find(kMemory), std::string::npos) << transcript;
            EXPECT_FALSE(noOutput);
            EXPECT_EQ(ged.substr(ged.size() - 8), "0 TRLR\r\n");
        } else if (status == 1) {
            EXPECT_TRUE(failed);
            EXPECT_NE(transcript.find(kMemory), std::string::npos) << transcript;
            EXPECT_TRUE(noOutput) << transcript;
        } else {
            EXPECT_EQ(status, 0) << transcript;
            EXPECT_NE(ged, kEarlier);
            EXPECT_EQ(ged.substr(ged.size() - 8), "0 TRLR\r\n");
        }
        EXPECT_EQ(ListDir(dir.path()),
                  (std::vector<std::string>{"people.DSC", "people.GED", "people.txt"}));
        return status;
    }

    TempDir dir;
    std::string input, descriptor;
};

// The first allocation on a helper thread is the character-set check's buffer; a failure
// there was std::terminate (finding 4 of issue 14). Each of the first allocations off the
// calling thread in turn.
TEST_F(OutOfMemory, OnAHelperThread) {
    EXPECT_EQ(RunFailing(0, true), 1);
    for (std::int64_t n = 1; n < 40; ++n) {
        SCOPED_TRACE(n);
        RunFailing(n, true);
    }
}

// Allocations spread over a whole run, on whichever thread makes them.
TEST_F(OutOfMemory, AnywhereInTheRun) {
    FailAllocation(-1);
    dir.Write("people.GED", kEarlier);
    FakeConsole console;
    ASSERT_EQ(RunConversion({input, descriptor, "--threads=4"}, &console, kTestDate), 0);
    std::int64_t total = AllocationsCounted();
    ASSERT_GT(total, 100);
    // A hundred points spread over the run; ROWKIN_TEST_EVERY_ALLOCATION=1 (by hand, some ten
    // seconds) fails every allocation in turn, and some past the last.
    bool every = std::getenv("ROWKIN_TEST_EVERY_ALLOCATION") != nullptr;
    std::int64_t runs = every ? total + 20 : 100;
    int failedRuns = 0;
    for (std::int64_t i = 0; i < runs; ++i) {
        std::int64_t n = every ? i : total * i / 100;
        SCOPED_TRACE(n);
        failedRuns += RunFailing(n, false) == 1;
    }
    EXPECT_GT(failedRuns, 50);
}

}  // namespace
