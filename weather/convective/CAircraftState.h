#pragma once

/// The own aircraft's position and altitude as the main view keeps them for the map.
class CAircraftState {
public:
    virtual ~CAircraftState() = default;

    double getLatitude() const { return mLatitude; }
    double getLongitude() const { return mLongitude; }
    double getAltitude() const { return mAltitude; }
    void setLatitude(double latitude) { mLatitude = latitude; }
    void setLongitude(double longitude) { mLongitude = longitude; }
    /// Feet.
    void setAltitude(double altitude) { mAltitude = altitude; }
    void set(double latitude, double longitude, double altitude) {
        mLatitude = latitude;
        mLongitude = longitude;
        mAltitude = altitude;
    }

private:
    double mLatitude = 0.0;
    double mLongitude = 0.0;
    double mAltitude = 36000.0;
};
