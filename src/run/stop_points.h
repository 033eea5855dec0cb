// Points in a run where a test can hold the program, so that whatever it does to the running
// program (a key, a signal, a change to the input, a hang-up) lands at a moment the program has
// reached for certain. Nothing is held unless a plan names the point: the program takes its plan
// from the environment variable ROWKIN_TEST_STOP, a list of points separated by commas:
//
//   pass1:N          after record N of the first pass, before the keyboard is looked at
//   pass2:N          the same in the second pass
//   between-passes   after the first pass, before the input is rewound
//   families:N       after part N of the family records (4,096 families each, the minimal
//                    records before them) is handed to the file
//   before-rename    the finished output file written and closed, before it is put in place
//   renaming         the rename under way: its thread holds before it asks the system, while
//                    the main thread waits for it (taking the signals that come)
//   report           before the report file is written
//
// The program then stops itself with SIGSTOP at each point named, once; a test waits for the
// stop (waitpid with WUNTRACED), acts, and sends SIGCONT. Tests in the same process install an
// action of their own instead.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class Console;

enum class StopPoint {
    PASS_ONE_RECORD,
    PASS_TWO_RECORD,
    BETWEEN_PASSES,
    FAMILY_RECORDS,
    BEFORE_RENAME,
    RENAMING,
    REPORT
};

struct StopPlan {
    int PassOneRecord = 0;  // 0: not held in the pass
    int PassTwoRecord = 0;
    bool BetweenPasses = false;
    bool BeforeRename = false;
    bool Report = false;
    int FamilyPart = 0;  // 0: not held in the family records
    bool Renaming = false;

    bool Any() const {
        return PassOneRecord > 0 || PassTwoRecord > 0 || BetweenPasses || BeforeRename ||
               Renaming || Report || FamilyPart > 0;
    }
};

// Reads a plan in the form above. False, with `why` set, for a text it cannot read.
bool ParseStopPlan(std::string_view text, StopPlan* plan, std::string* why);

// What is done at a point of the plan; the text is the point's name as the plan writes it.
using StopAction = std::function<void(std::string_view point)>;

// Installs `plan`, held by `action` (SIGSTOP when none is given). A plan applies to every run
// that follows until it is replaced; an empty plan holds nothing.
void SetStopPlan(const StopPlan& plan, StopAction action = nullptr);
// Installs the plan of ROWKIN_TEST_STOP, or an empty one when it is unset. False, with `why`
// set, when it is set to a text that is no plan.
bool LoadStopPlanFromEnvironment(std::string* why);

namespace stop_points_detail {
extern bool Armed;  // some point is named: the checks below are worth making
void Reach(StopPoint point, int record, Console* con);
}  // namespace stop_points_detail

// True while a plan names some point: a pass then takes its records one at a time.
inline bool StopPointsArmed() {
    return stop_points_detail::Armed;
}

// Called by the run at each point; `record` counts the records of a pass, or the parts of the
// family records. What `con` holds is
// shown before the program is held. Costs one test of a flag when no plan is installed.
inline void ReachStopPoint(StopPoint point, int record = 0, Console* con = nullptr) {
    if (stop_points_detail::Armed) stop_points_detail::Reach(point, record, con);
}
