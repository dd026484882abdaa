#pragma once

class LatLon;

/// A source of the own aircraft's position.
class ILocatorGps {
public:
    virtual ~ILocatorGps() = default;
    /// True when a valid fix exists; the outputs are filled only then.
    virtual bool getLocation(LatLon& position, double& altitudeFt) = 0;
    /// True when the source is configured and running.
    virtual bool isActive() = 0;
};
