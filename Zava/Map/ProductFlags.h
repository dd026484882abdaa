#pragma once

#include <cstdint>

/// Product ids shared by the whole program.
enum ProductId : unsigned {
    PRODUCT_RADAR = 0,
    PRODUCT_SATELLITE = 1,
    PRODUCT_LIGHTNING = 2,
    PRODUCT_CONRAD = 3,
    PRODUCT_SIGMETS = 4,
    PRODUCT_AIRPORT_WEATHER = 5,
    PRODUCT_WINDS = 6,
    PRODUCT_CB_TOPS = 7,
    PRODUCT_TURBULENCE = 8,
    PRODUCT_ICING = 9,
    PRODUCT_PIREPS = 10,
    PRODUCT_NOWCAST = 11,
    /// Ids 12 and 13 are reserved and always off.
    PRODUCT_ID_COUNT = 14
};

/// The layer groups whose shown state the map keeps beside the products.
enum LayerGroupFlag : unsigned {
    GROUP_AIRPORTS_SHOWN = 0,
    GROUP_NAVAIDS_SHOWN = 1,
    GROUP_WAYPOINTS_SHOWN = 2,
    /// SIGMETs and PIREPs are both on and share one layer.
    GROUP_COMBINED = 3,
    /// The route holds more than one point.
    GROUP_ROUTE_PRESENT = 4,
    GROUP_FLAG_COUNT = 5
};

/// The process-wide on/off state of the weather products 0-11 and of the
/// layer groups, all off at start. The map manager writes it; GUI thread only,
/// no lock.
class ProductFlags {
public:
    static constexpr unsigned FLAG_COUNT = 12;

    /// False for ids outside 0-11.
    static bool get(unsigned id);
    /// Ignores ids outside 0-11.
    static void set(unsigned id, bool on);
    static bool getGroup(LayerGroupFlag flag);
    static void setGroup(LayerGroupFlag flag, bool on);
    /// Every product and group off.
    static void reset();
    /// Rises at every set, setGroup and reset: layers read the switches while they draw.
    static std::uint64_t generation();
};
