#pragma once

/// A product that ages its content by the clock (SIGMETs, PIREPs, airport weather,
/// ConRad icons); the weather data manager calls it from its periodic update.
class IWxPeriodicProduct {
public:
    virtual ~IWxPeriodicProduct() = default;
    virtual void periodicUpdate() = 0;
};

/// The SIGMET product's choice to keep expired SIGMETs, set once at start.
class IWxKeepExpired {
public:
    virtual ~IWxKeepExpired() = default;
    virtual void SetKeepExpired(bool keep) = 0;
};
