#pragma once

#include <optional>
#include <string>

/// Where usage events would leave the program. The analytics service is not
/// set up on this platform, so every event is discarded: nothing leaves the
/// machine. count is set for counted events only.
void sendAnalyticsEvent(int level, const std::string& name, const std::string& detail, std::optional<double> count);
