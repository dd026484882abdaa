#pragma once

#include <cstdint>
#include <string>

struct AirportWxRecord;
class WxConditionCodes;

namespace Gui {

/// An airport's weather as one row of the related-airports list shows it.
struct AirportWxSummary {
    std::string text = "Not available";
    /// 0 VMC, 1 IMC, 2 LIMC, 3 unknown.
    std::int32_t condition = 3;
    /// 0 clear, 1 few, 2 scattered, 3 broken, 4 overcast, 5 unknown.
    std::int32_t cloudCover = 5;
    bool noData = false;
};

/// The summary of the newest report; the defaults without one. Texts outside the
/// condition and cloud-cover codes keep the unknown index.
AirportWxSummary buildSummary(const AirportWxRecord& weather, const WxConditionCodes& codes);

}  // namespace Gui
