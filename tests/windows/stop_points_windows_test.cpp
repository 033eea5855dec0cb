// Windows cannot hold a program with SIGSTOP: a plan of stop points is refused, not ignored.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "run/stop_points.h"

TEST(WindowsStopPoints, APlanIsRefusedWithItsReason) {
    std::string why;
    ASSERT_EQ(_putenv("ROWKIN_TEST_STOP=pass1:10"), 0);
    EXPECT_FALSE(LoadStopPlanFromEnvironment(&why));
    EXPECT_EQ(why,
              "this system cannot stop a program (no SIGSTOP); the stop points work on POSIX only");
    ASSERT_EQ(_putenv("ROWKIN_TEST_STOP="), 0);  // removes it
    EXPECT_TRUE(LoadStopPlanFromEnvironment(&why));
    // In the test's own process an action holds the run instead, as on POSIX.
    StopPlan plan;
    plan.BetweenPasses = true;
    std::string reached;
    SetStopPlan(plan, [&](std::string_view point) { reached = point; });
    ReachStopPoint(StopPoint::BETWEEN_PASSES);
    EXPECT_EQ(reached, "between-passes");
    SetStopPlan(StopPlan());
}
