#pragma once

#include "navdata/airac/AiracValidity.h"

#include <chrono>

namespace nav {

enum CurrentDatabaseState : int { kCurrentMissing = 0, kCurrentExpired = 1, kCurrentValid = 2 };
enum NextDatabaseState : int { kNextMissing = 0, kNextExpired = 1, kNextInForce = 2, kNextPending = 3 };
/// What the worker does when a wait ends without a task.
enum NextAction : int { kSwitchAtCycleEnd = 0, kCheckForNextCycle = 1 };

using AiracTime = AiracValidity::TimePoint;

/// Expired at and after valid-to, valid before it.
CurrentDatabaseState currentStateAt(const AiracValidity& validity, AiracTime now);
/// In force inside its period, pending before it, expired otherwise.
NextDatabaseState nextStateAt(const AiracValidity& validity, AiracTime now);

struct CycleWaitInput {
    int currentState = kCurrentMissing;
    int nextState = kNextMissing;
    bool flightPlanLoaded = false;
    /// Valid-to minus the lead time was at or after the evaluation time.
    bool beforeLeadWindow = true;
    AiracTime currentValidTo{};
    AiracTime now{};
    std::chrono::seconds period{std::chrono::minutes(180)};
    std::chrono::seconds leadTime{std::chrono::hours(168)};
};

struct CycleWait {
    /// Zero or less ends at once.
    std::chrono::seconds wait{0};
    NextAction nextAction = kCheckForNextCycle;
};

/// How long the worker sleeps before its next step, and which step that is.
CycleWait computeCycleWait(const CycleWaitInput& input);

}  // namespace nav
