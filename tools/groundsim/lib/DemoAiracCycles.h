#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"
#include "tools/groundsim/lib/AmqpGroundService.h"

#include <chrono>
#include <string>

namespace groundsim {

class AiracCycleResponder;

/// One AIRAC cycle: its number (two digits of the year, then its ordinal in the
/// year) and its 28 days, the last included, as "YYYY-MM-DD".
struct AiracCycleDates {
    int number = 0;
    std::string validFrom;
    std::string validTo;
};

/// The cycle that holds the day, counted in steps of 28 days from cycle 2401 (25 January 2024).
AiracCycleDates airacCycleAt(std::chrono::sys_days day);

/// Where the client's navigation-data requests go when the demo ground service
/// answers them apart from the other requests.
std::string airacRoutingKey(const BrokerSettings& broker);

/// The client's adapter property file for the broker: plain TCP, the message-type
/// table with navigation-data requests on their own key.
zuz::ServiceProperties demoClientConfiguration(const BrokerSettings& broker);

/// Sets the responder's replies: nothing new on a check, the cycle valid on the day
/// on a request for the current one, the cycle after it on a request for the next.
/// The databases are generated in the folder and removed once read.
void serveGeneratedCycles(AiracCycleResponder& responder, std::chrono::sys_days day, const std::string& folder);

}  // namespace groundsim
