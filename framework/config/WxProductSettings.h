#pragma once

#include <cstdint>

/// One weather product's download settings as kept in the `WxProducts` table of the
/// application state. The four numbers belong to the weather download; they are only stored here.
struct WxProductSettings {
    /// The source type of the weather product catalogue (0-18).
    std::int32_t productId = 0;
    bool isActive = false;
    std::int32_t minToDownload = 0;
    std::int32_t sampleDuration = 0;
    std::int32_t sampleValidity = 0;
    std::int32_t expirationWarningInterval = 0;

    bool operator==(const WxProductSettings&) const = default;
};

/// The name the weather download uses for the same record.
using WxProductSetting = WxProductSettings;
