#pragma once

#include <array>
#include <cstdint>

/// The products the legend covers: on input which are switched on, after
/// sampling a position which showed a value there and that value.
struct LegendEnabledProducts {
    /// Flag and value order, as the legend window logs them.
    enum Entry {
        RADAR,
        CONRAD_RADAR,
        CONRAD_ICON,
        CONRAD_TURB,
        SATELLITE,
        LIGHTNING,
        CB_TOPS,
        WIND,
        CA_TURB,
        ICING,
        CB_NOWCAST,
        ENTRY_COUNT
    };

    std::array<bool, ENTRY_COUNT> enabled{};
    std::array<std::uint8_t, ENTRY_COUNT> values{};
    std::array<int, 3> extra{};
};
