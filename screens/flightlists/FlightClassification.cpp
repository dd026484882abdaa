/*
 * Sorts a flight into a list group by comparing its parsed block-out and block-in times with the
 * given time.
 */
#include "screens/flightlists/FlightClassification.h"

#include "flightplan/records/TFlightPlanElements.h"
#include "framework/logger/Logger.h"
#include "framework/time/DateTimeText.h"

namespace Gui {

std::int64_t blockOutTime(const TFlightPlanElements& plan) {
    return parseIsoDateTime(plan.outTime, true);
}

std::int64_t blockInTime(const TFlightPlanElements& plan) {
    return parseIsoDateTime(plan.inTime, true);
}

int classifyFlight(const TFlightPlanElements& plan, std::int64_t now) {
    const std::int64_t out = blockOutTime(plan);
    const std::int64_t in = blockInTime(plan);
    if (out == 0 || in == 0) {
        ZUZ_LOG(zuz::LOG_WARN, zuz::moduleId("DRAW"),
                "fpln.outTime or fpln.inTime set to 0 => flight won't be visible in list.");
    }
    // The limits differ: with now at 100000, a block-out of 110799 is FUTURE and 110800 is
    // OUT_OF_RANGE, while a block-in of 89200 is still PAST.
    if (out > now) {
        return out < now + FLIGHT_LIST_RANGE_SECONDS ? FUTURE : OUT_OF_RANGE;
    }
    if (in >= now) {
        return ACTIVE;
    }
    return in >= now - FLIGHT_LIST_RANGE_SECONDS ? PAST : OUT_OF_RANGE;
}

}  // namespace Gui
