// The points where a test holds a run, and what the run does when its files change under it at
// those points: the input between the passes or during the second one, the output's place just
// before the finished file is put there.
#include "run/stop_points.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/utility.h"
#include "test_util.h"

namespace {

TEST(StopPlan, ReadsEveryPointAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool ok;
        StopPlan want;
    } cases[] = {
        {"", true, {}},
        {"pass1:500", true, {500, 0, false, false, false}},
        {"pass2:7,between-passes", true, {0, 7, true, false, false}},
        {"before-rename,report,pass1:1", true, {1, 0, false, true, true}},
        {"pass1:0", false, {}},
        {"pass1:", false, {}},
        {"pass2:12x", false, {}},
        {"pass3:5", false, {}},
        {"between-passes,", true, {0, 0, true, false, false}},
        {"Report", false, {}},
        {"families:3,before-rename", true, {0, 0, false, true, false, 3}},
        {"families:0", false, {}},
        {"renaming,report", true, {0, 0, false, false, true, 0, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        StopPlan plan;
        plan.PassOneRecord = -1;  // left as it is on a refusal
        std::string why;
        ASSERT_EQ(ParseStopPlan(c.text, &plan, &why), c.ok) << why;
        if (!c.ok) {
            EXPECT_EQ(plan.PassOneRecord, -1);
            EXPECT_NE(why.find("unknown stop point"), std::string::npos) << why;
            continue;
        }
        EXPECT_EQ(plan.PassOneRecord, c.want.PassOneRecord);
        EXPECT_EQ(plan.PassTwoRecord, c.want.PassTwoRecord);
        EXPECT_EQ(plan.BetweenPasses, c.want.BetweenPasses);
        EXPECT_EQ(plan.BeforeRename, c.want.BeforeRename);
        EXPECT_EQ(plan.Report, c.want.Report);
        EXPECT_EQ(plan.FamilyPart, c.want.FamilyPart);
        EXPECT_EQ(plan.Renaming, c.want.Renaming);
    }
}

// Installs a plan for one test and takes it away afterwards.
class HeldRun : public ::testing::Test {
protected:
    void Hold(const char* plan, std::function<void(std::string_view)> action) {
        StopPlan parsed;
        std::string why;
        ASSERT_TRUE(ParseStopPlan(plan, &parsed, &why)) << why;
        SetStopPlan(parsed, [this, action](std::string_view point) {
            reached.emplace_back(point);
            action(point);
        });
    }
    void TearDown() override { SetStopPlan(StopPlan{}); }

    TempDir dir;
    std::vector<std::string> reached;
};

constexpr const char* kLayout = "DEL=,\nREFN=1\nNAME=2\nFATHER=3\nMOTHER=4\nEND\n";

std::string People(int count) {
    std::string text;
    for (int k = 1; k <= count; ++k) text += StringPrintf("%d,Name %d,%d,%d\n", k, k, k + 1000, 0);
    return text;
}

// The run is held at the points the plan names, once each and in the order of the run; the
// console shows what was printed before each of them.
TEST_F(HeldRun, HoldsAtEachPointNamedInTheOrderOfTheRun) {
    std::vector<std::string> screens;
    Hold("report,before-rename,pass2:3,between-passes,pass1:2,families:1",
         [&](std::string_view) {});
    RunResult run = Convert(dir, People(5), kLayout, {"--report=" + dir / "people.report"});
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_EQ(reached, (std::vector<std::string>{"pass1", "between-passes", "pass2", "families",
                                                 "before-rename", "report"}));
}

// The input is changed, removed or replaced while the run is held. A change of the open file is
// found and fails the run, with the earlier output kept; a file removed or replaced by another
// name leaves the open one, which is converted whole.
// Long for its table of changes, one row per way the input can change while the run is held.
TEST_F(HeldRun, InputChangedWhileHeld) {
    const std::string earlier = "0 HEAD\r\n1 NOTE an earlier conversion\r\n0 TRLR\r\n";
    const std::string changed =
        "\n*** The input file " + dir / "people.txt" + " changed during the conversion\n";
    auto inputName = [&] { return dir / "people.txt"; };
    auto truncate = [&] { ASSERT_EQ(::truncate(inputName().c_str(), 40), 0); };
    auto append = [&] {
        int fd = open(inputName().c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, "99,Late,1,2\n", 12), 12);
        close(fd);
    };
    // The same size and the same line ends, other text: only the file's time tells. It is
    // set a second on, as an edit by hand would be at least.
    auto sameSize = [&] {
        struct stat st;
        ASSERT_EQ(stat(inputName().c_str(), &st), 0);
        int fd = open(inputName().c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(pwrite(fd, "9", 1, 0), 1);
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        times[1].tv_sec += 1;
        ASSERT_EQ(futimens(fd, times), 0);
        close(fd);
    };
    auto unlinkInput = [&] { ASSERT_EQ(unlink(inputName().c_str()), 0); };
    auto renameOver = [&] {
        dir.Write("other.txt", "1,Other,,\n");
        ASSERT_EQ(rename((dir / "other.txt").c_str(), inputName().c_str()), 0);
    };
    struct Case {
        const char* what;
        const char* plan;
        std::function<void()> change;
        int status;
    } cases[] = {
        {"truncated between the passes", "between-passes", truncate, 1},
        {"appended to between the passes", "between-passes", append, 1},
        {"same size between the passes", "between-passes", sameSize, 1},
        {"appended to during the second pass", "pass2:1", append, 1},
        {"truncated during the second pass", "pass2:1", truncate, 1},
        {"unlinked between the passes", "between-passes", unlinkInput, 0},
        {"renamed over between the passes", "between-passes", renameOver, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reached.clear();
        dir.Write("people.GED", earlier);
        Hold(c.plan, [&](std::string_view) { c.change(); });
        RunResult run = Convert(dir, People(300), kLayout, {"--threads=1"});
        EXPECT_EQ(reached.size(), 1u);
        EXPECT_EQ(run.status, c.status) << run.transcript;
        if (c.status == 1) {
            EXPECT_NE(run.transcript.find(changed), std::string::npos) << run.transcript;
            EXPECT_EQ(run.ged, earlier);
        } else {
            EXPECT_EQ(run.transcript.find(changed), std::string::npos) << run.transcript;
            EXPECT_NE(run.ged.find("0 @I300@ INDI\r\n1 NAME Name 300//\r\n"), std::string::npos);
        }
        for (const std::string& name : ListDir(dir.path())) {
            EXPECT_NE(name.substr(0, 8), ".rowkin-") << "a temporary file is left";
        }
    }
}

// The output's place is taken by a directory just before the finished file would be put there:
// the run fails with the reason, and its temporary file is removed.
TEST_F(HeldRun, OutputPlaceTakenBeforeTheRename) {
    Hold("before-rename", [&](std::string_view) {
        ASSERT_EQ(mkdir((dir / "people.GED").c_str(), 0700), 0);
        dir.Write("people.GED/keep", "x");
    });
    RunResult run = Convert(dir, People(3), kLayout);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.transcript.find("\n*** Error renaming the finished Output file " +
                                  dir / "people.GED" + "\n    (Is a directory)\n"),
              std::string::npos)
        << run.transcript;
    EXPECT_NE(run.transcript.find("conversion failed"), std::string::npos);
    EXPECT_EQ(ListDir(dir.path()),
              (std::vector<std::string>{"people.DSC", "people.GED", "people.txt"}));
}

}  // namespace
