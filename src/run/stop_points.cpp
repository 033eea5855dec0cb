/*
 * Keeps one plan of stop points for the whole process, with the action that carries out a stop. A
 * plan text is parsed completely before it replaces the installed plan, and installing one also
 * sets the flag that the inline check in the header tests. When the run reports a point and the
 * plan names it, the console is flushed first and then the action, or SIGSTOP where none is set,
 * holds the program.
 */
#include "run/stop_points.h"

#include <signal.h>

#include <charconv>
#include <cstdlib>

#include "console/console.h"
#if !defined(_WIN32)
#include "console/console_posix.h"
#endif

namespace stop_points_detail {
bool Armed = false;
}  // namespace stop_points_detail

namespace {

// Read without a lock, while the renaming point is reached on another thread, so install a plan
// before a run starts and not during it.
StopPlan plan;
StopAction action;

bool ParseRecord(std::string_view text, int* record) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a positive number: "12x" stops at the x, a number too large for an
    // int sets `ec`, and 0 is refused because it means "not held" in the plan.
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0) return false;
    *record = value;
    return true;
}

void Hold(std::string_view point, Console* con) {
    if (con != nullptr) con->Flush();
    if (action) {
        action(point);
    } else {
#if defined(SIGSTOP)
        InterruptsHere here;
        raise(SIGSTOP);
#endif
    }
}

}  // namespace

bool ParseStopPlan(std::string_view text, StopPlan* result, std::string* why) {
    StopPlan parsed;
    while (!text.empty()) {
        std::size_t comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        // One comma at the end is accepted, since "report," leaves nothing to read. In
        // "report,,renaming" the second item is empty and is refused.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        bool ok = true;
        if (item == "between-passes") {
            parsed.BetweenPasses = true;
        } else if (item == "before-rename") {
            parsed.BeforeRename = true;
        } else if (item == "renaming") {
            parsed.Renaming = true;
        } else if (item == "report") {
            parsed.Report = true;
        } else if (item.substr(0, 6) == "pass1:") {
            ok = ParseRecord(item.substr(6), &parsed.PassOneRecord);
        } else if (item.substr(0, 6) == "pass2:") {
            ok = ParseRecord(item.substr(6), &parsed.PassTwoRecord);
        } else if (item.substr(0, 9) == "families:") {
            ok = ParseRecord(item.substr(9), &parsed.FamilyPart);
        } else {
            ok = false;
        }
        if (!ok) {
            *why = "unknown stop point '" + std::string(item) + "'";
            return false;
        }
    }
    *result = parsed;
    return true;
}

void SetStopPlan(const StopPlan& newPlan, StopAction newAction) {
    plan = newPlan;
    action = std::move(newAction);
    stop_points_detail::Armed = plan.Any();
}

bool LoadStopPlanFromEnvironment(std::string* why) {
    const char* text = std::getenv("ROWKIN_TEST_STOP");
    StopPlan loaded;
    if (text != nullptr && !ParseStopPlan(text, &loaded, why)) return false;
#if !defined(SIGSTOP)
    // A program can only be held from outside where it can stop itself.
    if (loaded.Any()) {
        *why = "this system cannot stop a program (no SIGSTOP); the stop points work on POSIX only";
        return false;
    }
#endif
    // An unset variable arrives here with an empty plan, which still replaces an earlier plan and
    // clears its action.
    SetStopPlan(loaded);
    return true;
}

void stop_points_detail::Reach(StopPoint point, int record, Console* con) {
    switch (point) {
        case StopPoint::PASS_ONE_RECORD:
            // A number left out of the plan is 0, which matches no record counted from 1.
            if (record == plan.PassOneRecord) Hold("pass1", con);
            break;
        case StopPoint::PASS_TWO_RECORD:
            if (record == plan.PassTwoRecord) Hold("pass2", con);
            break;
        case StopPoint::BETWEEN_PASSES:
            if (plan.BetweenPasses) Hold("between-passes", con);
            break;
        case StopPoint::FAMILY_RECORDS:
            if (record == plan.FamilyPart) Hold("families", con);
            break;
        case StopPoint::BEFORE_RENAME:
            if (plan.BeforeRename) Hold("before-rename", con);
            break;
        case StopPoint::RENAMING:
            if (plan.Renaming) Hold("renaming", con);
            break;
        case StopPoint::REPORT:
            if (plan.Report) Hold("report", con);
            break;
    }
}
