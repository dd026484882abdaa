#pragma once

#include "PeltoCore/PeltoSer/DataPool/include/IDataPoolDataRef.h"

#include <memory>

namespace zuz {
class DpConsumer;
class IDataPool;
}  // namespace zuz

namespace Zava {

/// The own-ship position as the GUI reads it: the data-pool consumer "Position"
/// of the three values that the built-in GPS locator publishes.
class Position {
public:
    static constexpr const char* kLatitudeId = "latitude.LocatorGpsBuildIn";
    static constexpr const char* kLongitudeId = "longitude.LocatorGpsBuildIn";
    static constexpr const char* kAltitudeId = "altitude.LocatorGpsBuildIn";

    /// Registers the consumer with the pool; a refused registration is logged
    /// and leaves every read false.
    explicit Position(zuz::IDataPool* pool);
    ~Position();
    Position(const Position&) = delete;
    Position& operator=(const Position&) = delete;

    /// Refreshes the three values; true, with them, only when all three are valid.
    bool read(double& latitude, double& longitude, double& altitudeFt);

private:
    std::unique_ptr<zuz::DpConsumer> mConsumer;
    std::shared_ptr<zuz::DpPairDoubleBool> mLatitude;
    std::shared_ptr<zuz::DpPairDoubleBool> mLongitude;
    std::shared_ptr<zuz::DpPairDoubleBool> mAltitude;
};

}  // namespace Zava
