#pragma once

#include "Zava/Graphics/Drawer/Symbols/MapProjection.h"
#include "flightplan/geodesy/LatLon.h"

class Map;

/// The one view of the moving map per process: centre, zoom, view size and
/// scale, with the conversions between positions and map-window pixels (x to
/// the right, y up, from the window's lower-left corner). The map manager
/// drives it and installs it as the map projection of the symbols and the
/// floating windows. GUI thread only, no lock.
class MapViewState final : public Zava::IMapProjection {
public:
    static constexpr double START_ZOOM = 6.0;
    static constexpr int START_SIZE = 100;

    static MapViewState& instance();
    /// Back to the start values, with no map view attached.
    static void reset();

    void latLonToScreen(double latitude, double longitude, double& x, double& y) const override;
    double getZoom() const override { return mZoom; }
    double getDegreesPerPixel() const override { return mScale; }
    double getDegreesPerScreenWidth(bool force) override { return degreesPerPixel(force); }
    int getScreenHeight() const override { return mHeight; }

    void screenToLatLon(double x, double y, double& latitude, double& longitude) const;
    void latLonToScreenAtMaxZoom(double latitude, double longitude, double& x, double& y) const;
    void screenToLatLonAtMaxZoom(double x, double y, double& latitude, double& longitude) const;
    /// Degrees of longitude per pixel, recomputed when the zoom changed since the last time or when forced.
    double degreesPerPixel(bool force);
    /// Forgets the cached degrees per pixel.
    void dropDegreesPerPixel();

    const LatLon& getCenter() const { return mCenter; }
    void setCenter(const LatLon& center) { mCenter = center; }
    void setZoom(double zoom) { mZoom = zoom; }
    int getWidth() const { return mWidth; }
    int getHeight() const { return mHeight; }
    double getHalfWidth() const { return mHalfWidth; }
    double getHalfHeight() const { return mHalfHeight; }
    /// Takes the view size; the halves are the whole-number halves.
    void setSize(int width, int height);
    double getScale() const { return mScale; }
    /// Degrees per pixel of a zoom at the current view width.
    double scaleAt(double zoom) const;
    void setScale(double scale) { mScale = scale; }

    /// The map view whose pole overshoot and visible box the state reports; none is allowed.
    void setView(const Map* view) { mView = view; }
    const Map* getView() const { return mView; }
    /// The view's pole overshoot, 0 without a view.
    double getPoleOvershoot() const;

private:
    void toScreen(double latitude, double longitude, double scale, double overshoot, double& x, double& y) const;
    void toLatLon(double x, double y, double scale, double& latitude, double& longitude) const;

    LatLon mCenter;
    double mZoom = START_ZOOM;
    int mWidth = START_SIZE;
    int mHeight = START_SIZE;
    double mHalfWidth = 0.0;
    double mHalfHeight = 0.0;
    double mScale = 0.0;
    double mCachedDegreesPerPixel = -1.0;
    double mCachedZoom = -1.0;
    const Map* mView = nullptr;
};
