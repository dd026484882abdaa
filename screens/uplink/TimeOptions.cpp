/*
 * Supplies the fixed lists of times offered for update interval, forecast and observation, each
 * text paired with its minutes by position.
 */
#include "screens/uplink/TimeOptions.h"

#include <utility>

// Both lists must have the same length and order; nothing checks this.
TimeOptions::TimeOptions(std::vector<std::string> labels, std::vector<int> minutes)
    : mLabels(std::move(labels)), mMinutes(std::move(minutes)) {}

int TimeOptions::firstMinutes() const {
    return mMinutes.empty() ? -1 : mMinutes.front();
}

int TimeOptions::lastMinutes() const {
    return mMinutes.empty() ? -1 : mMinutes.back();
}

TimeOptions makeUpdateIntervalOptions() {
    return {{"5 min", "15 min", "30 min", "1 hr", "2 hrs", "3 hrs"}, {5, 15, 30, 60, 120, 180}};
}

TimeOptions makeForecastTimeOptions() {
    return {{"Current", "+3 hrs", "+6 hrs", "+9 hrs", "+12 hrs", "+15 hrs", "+18 hrs", "+21 hrs"},
            {0, 180, 360, 540, 720, 900, 1080, 1260}};
}

// Values fall from 0, so lastMinutes gives -180, the smallest value.
TimeOptions makeObservationTimeOptions() {
    return {{"Latest", "-5 min", "-15 min", "-30 min", "-1 hr", "-2 hrs", "-3 hrs"}, {0, -5, -15, -30, -60, -120, -180}};
}
