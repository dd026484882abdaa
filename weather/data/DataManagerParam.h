#pragma once

#include <cstdint>
#include <map>
#include <string>

/// Start-up settings of the weather data manager.
struct DataManagerParam {
    /// Root of the stored products; must not be empty.
    std::string dataFolder;
    /// Default maximum age handed to the descriptor manager, seconds.
    std::int32_t maxAge = -1;
    std::map<std::string, std::int64_t> maxAgeByProduct;
    /// Seconds between periodic updates; not above 0: no periodic update thread.
    std::int32_t updatePeriod = -1;
    std::int32_t keepExpiredSigmets = 0;
};
