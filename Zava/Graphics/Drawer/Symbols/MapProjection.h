#pragma once

namespace Zava {

/// The few map operations the shapes and symbols need; the map engine puts its
/// own view behind this, tests use a FixedMapProjection.
class IMapProjection {
public:
    virtual ~IMapProjection() = default;
    /// Screen pixels of a geographic position (longitude wrapped around the view centre).
    virtual void latLonToScreen(double latitude, double longitude, double& x, double& y) const = 0;
    virtual double getZoom() const = 0;
    /// Degrees of arc per screen pixel.
    virtual double getDegreesPerPixel() const = 0;
    /// Degrees of longitude per screen pixel; recomputed only on a zoom change or when forced.
    virtual double getDegreesPerScreenWidth(bool force) = 0;
    /// Height of the map view in pixels.
    virtual int getScreenHeight() const = 0;
};

/// The number of map zoom levels.
constexpr int ZOOM_LEVEL_COUNT = 13;

/// The projection in use: the one set last, otherwise a fixed projection
/// centred on (0, 0) at screen (0, 0) with one degree per pixel.
IMapProjection& mapProjection();
/// Not owned; nullptr returns to the fixed default.
void setMapProjection(IMapProjection* projection);

/// A plain linear projection around a view centre, for tests and for use before the map exists.
class FixedMapProjection : public IMapProjection {
public:
    FixedMapProjection() = default;
    FixedMapProjection(double centreLat, double centreLon, double centreX, double centreY, double degreesPerPixel);
    void latLonToScreen(double latitude, double longitude, double& x, double& y) const override;
    double getZoom() const override { return zoom; }
    double getDegreesPerPixel() const override { return degreesPerPixel; }
    double getDegreesPerScreenWidth(bool force) override;
    int getScreenHeight() const override { return screenHeight; }

    void setZoom(double value) { zoom = value; }
    void setScreenHeight(int value) { screenHeight = value; }
    void setDegreesPerPixel(double value) { degreesPerPixel = value; }
    void setCentre(double latitude, double longitude) {
        centreLat = latitude;
        centreLon = longitude;
    }

private:
    double centreLat = 0.0;
    double centreLon = 0.0;
    double centreX = 0.0;
    double centreY = 0.0;
    double degreesPerPixel = 1.0;
    double zoom = 6.0;
    int screenHeight = 100;
};

/// Difference of two longitudes wrapped into -180..180.
double wrapLongitude(double degrees);

}  // namespace Zava
