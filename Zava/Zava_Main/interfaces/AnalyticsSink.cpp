/*
 * The empty body drops all four arguments, so a call has no effect.
 */
#include "Zava/Zava_Main/interfaces/AnalyticsSink.h"

void sendAnalyticsEvent([[maybe_unused]] int level, [[maybe_unused]] const std::string& name,
                        [[maybe_unused]] const std::string& detail, [[maybe_unused]] std::optional<double> count) {}
