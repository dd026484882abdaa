/*
 * Judges where a moment lies in a cycle's validity, and turns the states of both databases into
 * the worker's next sleep and step. The functions read no clock and keep no state: the result
 * depends on the arguments alone.
 */
#include "navdata/airac/AiracCycleRules.h"

namespace nav {

CurrentDatabaseState currentStateAt(const AiracValidity& validity, AiracTime now) {
    return now >= validity.getValidTo() ? kCurrentExpired : kCurrentValid;
}

NextDatabaseState nextStateAt(const AiracValidity& validity, AiracTime now) {
    if (validity.getValidFrom() < now && now < validity.getValidTo()) {
        return kNextInForce;
    }
    if (now < validity.getValidFrom()) {
        return kNextPending;
    }
    return kNextExpired;
}

CycleWait computeCycleWait(const CycleWaitInput& input) {
    using std::chrono::duration_cast;
    using std::chrono::seconds;
    CycleWait result{input.period, kCheckForNextCycle};
    if (input.currentState == kCurrentValid && input.nextState == kNextPending) {
        result.nextAction = kSwitchAtCycleEnd;
        // With a flight plan loaded the wait stays at the ordinary period, though the next step is
        // still the switch.
        if (!input.flightPlanLoaded) {
            result.wait = duration_cast<seconds>(input.currentValidTo - input.now);
        }
        return result;
    }
    if (input.currentState == kCurrentValid && input.beforeLeadWindow) {
        const AiracTime threshold = input.currentValidTo - input.leadTime;
        // Ten days before valid-to with a lead of 168 hours, the wait is three days, 259200
        // seconds.
        if (input.now < threshold) {
            result.wait = duration_cast<seconds>(threshold - input.now);
        }
    }
    return result;
}

}  // namespace nav
